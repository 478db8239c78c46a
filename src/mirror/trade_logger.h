#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <kvt/kvt_requests.h>

#include "foundation/log.h"
#include "mirror/storage_task.h"
#include "wire/fast_messages.h"
#include "wire/storage_event.h"

namespace kvt {

/// Where a trade logger sends its lines to be written. The library's queue is the process's
/// task service; tests hand in their own and run the tasks themselves.
class TradeLogQueue {
 public:
  virtual ~TradeLogQueue() = default;
  /// Takes the task; it is run once on the queue's thread and then deleted.
  virtual void post(std::unique_ptr<Task> task) = 0;

  /// The process's task service (TaskService::getInstance).
  static TradeLogQueue& taskService();
};

/// The trade log of one session: when enabled, one line per order-entry request, fast-path
/// message, response and report. The calling thread only copies the record into a task and
/// queues it; the task-service thread formats the line and appends it to the file, so lines
/// appear in the order they were logged. With the log off a call costs one flag test.
///
/// The file is made, with its directory, at the first line written, and opened for appending:
/// two sessions made in the same second share one file name and write to one file, line by
/// line, losing nothing. When the directory cannot be made, or its name is taken by something
/// that is no directory, the file goes to the working directory. Lines that cannot be written
/// are dropped without a word to the caller.
///
/// Every log call may come from any thread: the API object's on the user's threads, logEvent on
/// the session's TCP worker. Each returns 0.
class KvtTradeLogger {
 public:
  static constexpr const char* kDefaultDirectory = "kvt-api-log/";
  /// Formatted with the local time when the logger is made.
  static constexpr const char* kDefaultFileNamePattern = "kvt-trade-%Y%m%d%H%M%S.log";

  /// Null arguments select the defaults; the session's storage passes none. A null queue is
  /// the process's task service. The file is not opened here.
  explicit KvtTradeLogger(const char* directory = nullptr, const char* fileName = nullptr,
                          TradeLogQueue* queue = nullptr);
  /// Lines still queued are written all the same: their tasks share the file with the logger.
  ~KvtTradeLogger() = default;
  KvtTradeLogger(const KvtTradeLogger&) = delete;
  KvtTradeLogger& operator=(const KvtTradeLogger&) = delete;

  /// Set by the trade session from TRADE_LOG_ENABLED when it is initialised; off until then.
  void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
  bool isEnabled() const { return enabled_.load(std::memory_order_relaxed); }
  const std::string& directory() const { return directory_; }
  const std::string& fileName() const { return fileName_; }

  /// A response or report, logged by the storage (TCP worker) before it is applied, with the
  /// event's own requestID and error record. Every event is queued; those without a line are
  /// run and write nothing.
  int logEvent(const KvtStorageEvent& event);

  // The API object's requests (user's thread), with the requestID of the message built for
  // them. The line keeps a copy of the instrument's ID, never the instrument itself.
  int logInputOrder(uint32_t requestID, const KVTOrderRequest& request);
  int logInputCombPosition(uint32_t requestID, const KVTCombPositionRequest& request);
  int logExecOrder(uint32_t requestID, const KVTExecOrderRequest& request);
  int logInputQuote(uint32_t requestID, const KVTQuoteRequest& request);
  int logInputQuoteDemand(uint32_t requestID, const KVTQuoteDemand& request);

  // The fast-path messages as sent (user's thread); the line shows the message's requestID.
  int logOrderInsert(const KvtOrderInsertMessage& message);
  int logOrderAction(const KvtOrderActionMessage& message);
  int logCombPositionInsert(const KvtCombPositionInsertMessage& message);
  int logExecOrderInsert(const KvtExecOrderInsertMessage& message);
  int logExecOrderAction(const KvtExecOrderActionMessage& message);
  int logQuoteInsert(const KvtQuoteInsertMessage& message);
  int logQuoteInsertEx(const KvtQuoteInsertExMessage& message);
  int logQuoteAction(const KvtQuoteActionMessage& message);
  int logQuoteDemand(const KvtQuoteDemandMessage& message);

 private:
  template <class Record>
  int logRecord(uint32_t eventID, uint32_t requestID, const Record& record);
  void post(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length,
            const FtdRspInfo* errorInfo);

  std::atomic<bool> enabled_{false};
  std::string directory_;
  std::string fileName_;
  std::shared_ptr<LogFile> file_;
  TradeLogQueue& queue_;
};

/// One queued trade-log line: the record's copy and the file it goes to, which it keeps open
/// even when its logger is gone by the time the line is written.
class KvtTradeLogTask : public KvtStorageTask {
 public:
  explicit KvtTradeLogTask(std::shared_ptr<LogFile> file)
      : KvtStorageTask(0), file_(std::move(file)) {}

  /// Writes the line of the event (task-service thread); an event without a line writes
  /// nothing. 0, or -1 with an error in the process log when the task has no file.
  int doTask() override;

 private:
  std::shared_ptr<LogFile> file_;
};

}  // namespace kvt
