#include "mirror/trade_logger.h"

#include <ctime>
#include <utility>

#include "foundation/task_service.h"
#include "mirror/trade_log_line.h"

namespace kvt {

namespace {

class TaskServiceQueue final : public TradeLogQueue {
 public:
  void post(std::unique_ptr<Task> task) override {
    TaskService::getInstance()->postTask(std::move(task));
  }
};

/// A file name has at most 31 characters.
constexpr size_t kFileNameRoom = 32;

std::string fileNameAtConstruction() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char name[kFileNameRoom];
  if (strftime(name, sizeof name, KvtTradeLogger::kDefaultFileNamePattern, &local) == 0) {
    name[0] = '\0';
  }
  return name;
}

}  // namespace

TradeLogQueue& TradeLogQueue::taskService() {
  static TaskServiceQueue* const queue = new TaskServiceQueue;
  return *queue;
}

KvtTradeLogger::KvtTradeLogger(const char* directory, const char* fileName, TradeLogQueue* queue)
    : directory_(directory != nullptr ? directory : kDefaultDirectory),
      fileName_(fileName != nullptr ? fileName : fileNameAtConstruction()),
      file_(std::make_shared<LogFile>(directory_, fileName_)),
      queue_(queue != nullptr ? *queue : TradeLogQueue::taskService()) {}

void KvtTradeLogger::post(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length,
                          const FtdRspInfo* errorInfo) {
  auto task = std::make_unique<KvtTradeLogTask>(file_);
  task->setEventID(eventID);
  task->setRequestID(requestID);
  task->setData(static_cast<const uint8_t*>(data), length);
  task->setErrorInfo(errorInfo);
  queue_.post(std::move(task));
}

template <class Record>
int KvtTradeLogger::logRecord(uint32_t eventID, uint32_t requestID, const Record& record) {
  if (!isEnabled()) return 0;
  post(eventID, requestID, &record, sizeof record, nullptr);
  return 0;
}

int KvtTradeLogger::logEvent(const KvtStorageEvent& event) {
  if (!isEnabled()) return 0;
  post(event.eventID, event.requestID, event.data, event.length, event.errorInfo);
  return 0;
}

// The requests are copied only once the log is known to be on.

int KvtTradeLogger::logInputOrder(uint32_t requestID, const KVTOrderRequest& request) {
  if (!isEnabled()) return 0;
  return logRecord(storage_event::kInputOrder, requestID, makeTradeLogRequest(request));
}
int KvtTradeLogger::logInputCombPosition(uint32_t requestID,
                                         const KVTCombPositionRequest& request) {
  if (!isEnabled()) return 0;
  return logRecord(storage_event::kInputCombPosition, requestID, makeTradeLogRequest(request));
}
int KvtTradeLogger::logExecOrder(uint32_t requestID, const KVTExecOrderRequest& request) {
  if (!isEnabled()) return 0;
  return logRecord(storage_event::kExecOrder, requestID, makeTradeLogRequest(request));
}
int KvtTradeLogger::logInputQuote(uint32_t requestID, const KVTQuoteRequest& request) {
  if (!isEnabled()) return 0;
  return logRecord(storage_event::kInputQuote, requestID, makeTradeLogRequest(request));
}
int KvtTradeLogger::logInputQuoteDemand(uint32_t requestID, const KVTQuoteDemand& request) {
  if (!isEnabled()) return 0;
  return logRecord(storage_event::kInputQuoteDemand, requestID, makeTradeLogRequest(request));
}

int KvtTradeLogger::logOrderInsert(const KvtOrderInsertMessage& message) {
  return logRecord(storage_event::kOrderInsertMessage, message.head.requestID, message);
}
int KvtTradeLogger::logOrderAction(const KvtOrderActionMessage& message) {
  return logRecord(storage_event::kOrderActionMessage, message.head.requestID, message);
}
int KvtTradeLogger::logCombPositionInsert(const KvtCombPositionInsertMessage& message) {
  return logRecord(storage_event::kCombPositionInsertMessage, message.head.requestID, message);
}
int KvtTradeLogger::logExecOrderInsert(const KvtExecOrderInsertMessage& message) {
  return logRecord(storage_event::kExecOrderInsertMessage, message.head.requestID, message);
}
int KvtTradeLogger::logExecOrderAction(const KvtExecOrderActionMessage& message) {
  return logRecord(storage_event::kExecOrderActionMessage, message.head.requestID, message);
}
int KvtTradeLogger::logQuoteInsert(const KvtQuoteInsertMessage& message) {
  return logRecord(storage_event::kQuoteInsertMessage, message.head.requestID, message);
}
int KvtTradeLogger::logQuoteInsertEx(const KvtQuoteInsertExMessage& message) {
  return logRecord(storage_event::kQuoteInsertExMessage, message.head.requestID, message);
}
int KvtTradeLogger::logQuoteAction(const KvtQuoteActionMessage& message) {
  return logRecord(storage_event::kQuoteActionMessage, message.head.requestID, message);
}
int KvtTradeLogger::logQuoteDemand(const KvtQuoteDemandMessage& message) {
  return logRecord(storage_event::kQuoteDemandMessage, message.head.requestID, message);
}

int KvtTradeLogTask::doTask() {
  if (!file_) {
    KVT_LOG_ERROR("trade logger is nullptr.");
    return -1;
  }
  char line[kTradeLogLineSize + 1];
  const TradeLogEntry entry{eventID(), requestID(), data(), length(), errorInfo()};
  const size_t length = buildTradeLogLine(entry, getLogTimeString(), line);
  if (length > 0) file_->write(line, length);
  return 0;
}

}  // namespace kvt
