/*
 * Turns trade events into log file lines without formatting or writing on the thread that reports
 * them. A log call copies its record into a slot of a bounded ring and wakes a writer task through
 * the queue; the task drains the ring in order, builds the lines and writes them. The ring exists
 * only from the first setEnabled(true), so the log calls check the enabled flag before touching
 * it. When the ring is full the caller yields for a limited time, after which lines are counted as
 * lost and the writer reports the count.
 */
#include "mirror/trade_logger.h"

#include <cstring>
#include <ctime>
#include <new>
#include <thread>
#include <utility>

#include "foundation/clock.h"
#include "foundation/task_service.h"
#include "mirror/trade_log_line.h"

namespace kvt {

namespace {

class TaskServiceQueue final : public TradeLogQueue {
 public:
  // An order wakes the writer: no lock, no wait.
  void post(std::unique_ptr<Task> task) override {
    TaskService::getInstance()->postTaskWithoutLock(std::move(task));
  }
  bool waitCanEnd() override { return TaskService::getInstance()->waitForServiceCanEnd(); }
};

/// A file name has at most 31 characters.
constexpr size_t kFileNameRoom = 32;

std::string fileNameAtConstruction() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char name[kFileNameRoom];
  // strftime returns 0 when the name and its terminator do not fit, and leaves the buffer's
  // contents unspecified, hence the reset to an empty string.
  if (strftime(name, sizeof name, KvtTradeLogger::kDefaultFileNamePattern, &local) == 0) {
    name[0] = '\0';
  }
  return name;
}

}  // namespace

TradeLogQueue& TradeLogQueue::taskService() {
  // Never deleted, so a logger that still posts while statics are being destroyed finds the queue
  // alive.
  static TaskServiceQueue* const queue = new TaskServiceQueue;
  return *queue;
}

// A queue passed in is not owned and must outlive the logger and its ring. file_ is built from
// directory_ and fileName_, so both must be declared before it.
KvtTradeLogger::KvtTradeLogger(const char* directory, const char* fileName, TradeLogQueue* queue)
    : directory_(directory != nullptr ? directory : kDefaultDirectory),
      fileName_(fileName != nullptr ? fileName : fileNameAtConstruction()),
      file_(std::make_shared<LogFile>(directory_, fileName_)),
      queue_(queue != nullptr ? *queue : TradeLogQueue::taskService()) {}

TradeLogRing::TradeLogRing(std::shared_ptr<LogFile> file, TradeLogQueue& queue)
    : file_(std::move(file)), queue_(queue), slots_(std::make_unique<Slot[]>(kSlots)) {
  // A slot's sequence says whose turn it is. Slot 5 starts at 5, free for the producer at position
  // 5; push stores 6, ready for the writer; write stores 5 + kSlots, free for the producer one lap
  // later.
  for (uint64_t i = 0; i < kSlots; ++i) slots_[i].sequence.store(i, std::memory_order_relaxed);
  prepareWriter();
}

TradeLogRing::~TradeLogRing() {
  // Only the unposted spare is left to free: a posted task belongs to the queue and holds a
  // reference that keeps the ring alive.
  delete spareWriter_.exchange(nullptr);
}

void TradeLogRing::prepareWriter() {
  auto* writer = new (std::nothrow) KvtTradeLogTask(file_, this);
  if (writer == nullptr) KVT_LOG_ERROR("malloc trade log task failed.");
  delete spareWriter_.exchange(writer, std::memory_order_acq_rel);
}

bool TradeLogRing::push(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length,
                        const FtdRspInfo* errorInfo) {
  // A refused record still wakes the writer, so that the loss gets reported.
  if (length > kRecordRoom || (data == nullptr && length > 0)) {
    lost_.fetch_add(1, std::memory_order_relaxed);
    wake();
    return false;
  }
  // Each producer claims the slot at the head; a slot still holding an unwritten line means
  // the ring is full.
  uint64_t position = head_.load(std::memory_order_relaxed);
  uint64_t waitingSince = 0;
  Slot* slot = nullptr;
  for (;;) {
    slot = &slots_[position & kIndexMask];
    const uint64_t sequence = slot->sequence.load(std::memory_order_acquire);
    const auto ahead = static_cast<int64_t>(sequence - position);
    if (ahead == 0) {
      if (head_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) break;
    } else if (ahead < 0) {
      // Full: the line waits for the writer, unless no writer could ever come.
      if (!mayWaitForRoom(waitingSince)) {
        lost_.fetch_add(1, std::memory_order_relaxed);
        return false;
      }
      std::this_thread::yield();
      position = head_.load(std::memory_order_relaxed);
    } else {
      position = head_.load(std::memory_order_relaxed);
    }
  }
  slot->eventID = eventID;
  slot->requestID = requestID;
  slot->length = length;
  if (length > 0) std::memcpy(slot->record, data, length);
  slot->hasErrorInfo = errorInfo != nullptr;
  if (errorInfo != nullptr) std::memcpy(&slot->errorInfo, errorInfo, sizeof slot->errorInfo);
  // Publishes the slot. The fields must be filled before this store, because the writer reads them
  // as soon as it sees position + 1.
  slot->sequence.store(position + 1, std::memory_order_release);
  wake();
  return true;
}

// `since` is 0 until the first wait starts the clock. Once one producer has waited too long,
// heldUp_ makes the others give up at once instead of each waiting the full time, until a writer
// runs and clears it. longestWaitForRoom must count in nanoseconds.
bool TradeLogRing::mayWaitForRoom(uint64_t& since) {
  if (heldUp_.load(std::memory_order_relaxed) || !wake() || !queue_.waitCanEnd()) return false;
  const uint64_t now = Clock::system().monotonicNs();
  if (since == 0) {
    since = now;
  } else if (now - since > static_cast<uint64_t>(queue_.longestWaitForRoom().count())) {
    heldUp_.store(true, std::memory_order_relaxed);
    return false;
  }
  return true;
}

bool TradeLogRing::wake() {
  // Only the caller that turns the flag from false to true posts a task; three pushes before the
  // writer starts queue one task.
  if (writerQueued_.exchange(true, std::memory_order_acq_rel)) return true;
  KvtTradeLogTask* writer = spareWriter_.exchange(nullptr, std::memory_order_acq_rel);
  if (writer == nullptr) {
    // No task could be made: the lines wait for a later wake.
    writerQueued_.store(false, std::memory_order_release);
    return false;
  }
  // The reference is handed over only on posting. A spare that held one would form a cycle with
  // the ring that owns it, and neither would be freed.
  writer->keep(shared_from_this());
  queue_.post(std::unique_ptr<Task>(writer));
  return true;
}

void TradeLogRing::write() {
  // The next wake needs a task of its own; a line queued from here on wakes it.
  prepareWriter();
  // Must come after prepareWriter, so the next wake finds a spare, and before the drain: cleared
  // afterwards, a line published just after the last check would wake nobody.
  writerQueued_.store(false, std::memory_order_release);
  heldUp_.store(false, std::memory_order_relaxed);
  char line[kTradeLogLineSize + 1];
  for (;;) {
    Slot& slot = slots_[tail_ & kIndexMask];
    // Stops at the first unpublished slot, even if later ones are ready. If position 6 is
    // published before 5, both wait until the producer of 5 publishes and wakes the writer.
    if (slot.sequence.load(std::memory_order_acquire) != tail_ + 1) break;
    const TradeLogEntry entry{slot.eventID, slot.requestID, slot.record, slot.length,
                              slot.hasErrorInfo ? &slot.errorInfo : nullptr};
    // The time is asked for here, not in push, so a line that waited in the ring does not show
    // when it was queued.
    const size_t length = buildTradeLogLine(entry, getLogTimeString(), line);
    if (length > 0) file_->write(line, length);
    // Frees the slot for reuse, so it must follow the last use of entry, which points into the
    // slot.
    slot.sequence.store(tail_ + kSlots, std::memory_order_release);
    ++tail_;
  }
  if (const uint64_t lost = lost_.exchange(0, std::memory_order_relaxed); lost > 0) {
    KVT_LOG_WARN("trade log queue full: %llu lines not written.",
                 static_cast<unsigned long long>(lost));
  }
}

void KvtTradeLogger::setEnabled(bool enabled) {
  // The ring is created before the flag's release store, so a thread that sees the log enabled
  // also sees the ring. Disabling keeps the ring, and lines already queued are still written.
  if (enabled && !ring_) ring_ = std::make_shared<TradeLogRing>(file_, queue_);
  enabled_.store(enabled, std::memory_order_release);
}

void KvtTradeLogger::post(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length,
                          const FtdRspInfo* errorInfo) {
  // Requires an earlier isEnabled() check, as ring_ is null before the first enable. A dropped
  // line shows only in the lost count, not to the caller.
  ring_->push(eventID, requestID, data, length, errorInfo);
}

// The record is copied as raw bytes, so Record must be trivially copyable and fit kRecordRoom, or
// push refuses it.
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
  // The temporary lives until logRecord returns, which is long enough because push copies it into
  // the slot.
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

// Fast-path messages are stored whole, with the requestID taken from their own head; logRecord
// makes the enabled check.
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
  // One run drains whatever is ready, so a task queued meanwhile may find the ring already empty
  // and write nothing.
  if (ring_ != nullptr) ring_->write();
  return 0;
}

}  // namespace kvt
