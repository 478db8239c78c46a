#pragma once

#include <atomic>
#include <chrono>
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
  /// Takes the task; it is run once on the queue's thread and then deleted. Called on the
  /// order path: it takes no lock, waits for nothing and allocates nothing.
  virtual void post(std::unique_ptr<Task> task) = 0;
  /// Whether the calling thread may wait for a posted task to run: never on the queue's own
  /// thread, nor on one that thread is waiting for.
  virtual bool waitCanEnd() = 0;
  /// The longest a line waits for room before the queue's thread is taken to be held up (by a
  /// thread that itself waits for the line's thread, say).
  virtual std::chrono::nanoseconds longestWaitForRoom() const { return std::chrono::seconds(2); }

  /// The process's task service (TaskService::getInstance).
  static TradeLogQueue& taskService();
};

class KvtTradeLogTask;

/// The lines a logger has queued and not yet written: a ring of fixed slots made when the log
/// is first switched on, so that logging on the order path allocates nothing. Any thread puts
/// a line in a slot of its own; one write task on the queue's thread takes them out in order.
/// A line that finds the ring full waits for the write task to free a slot, so that the record
/// of the day loses nothing. Only where that wait could never end (on the queue's own thread,
/// or one it is waiting for) is the line counted as lost, and the next write says how many.
/// A wait that outlasts the queue's longest wait for room is given up the same way, and until
/// the write task runs again the lines that find the ring full are counted at once: the queue's
/// thread may be held up by the very thread that waits, and the order path never hangs on it.
class TradeLogRing : public std::enable_shared_from_this<TradeLogRing> {
 public:
  static constexpr size_t kSlots = 8192;
  /// Room for the largest record a line is made from.
  static constexpr uint64_t kRecordRoom = [] {
    uint64_t largest = 0;
    for (const storage_event::Carried& row : storage_event::kCarried) {
      largest = row.size > largest ? row.size : largest;
    }
    return largest;
  }();

  TradeLogRing(std::shared_ptr<LogFile> file, TradeLogQueue& queue);
  ~TradeLogRing();
  TradeLogRing(const TradeLogRing&) = delete;
  TradeLogRing& operator=(const TradeLogRing&) = delete;

  /// Queues one line and makes sure a write task is on its way, waiting while the ring is full;
  /// false, counted, when the wait could never end or the record is larger than a slot.
  bool push(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length,
            const FtdRspInfo* errorInfo);
  /// Writes every line queued, oldest first, then the count of lines lost since the last
  /// write. The write task's thread only.
  void write();
  /// Lines lost to a full ring and not yet reported.
  uint64_t lostCount() const { return lost_.load(std::memory_order_relaxed); }

 private:
  struct Slot {
    std::atomic<uint64_t> sequence{0};
    uint32_t eventID = 0;
    uint32_t requestID = 0;
    uint64_t length = 0;
    bool hasErrorInfo = false;
    FtdRspInfo errorInfo{};
    uint8_t record[kRecordRoom]{};
  };
  static constexpr uint64_t kIndexMask = kSlots - 1;
  static_assert((kSlots & kIndexMask) == 0, "a power of two");

  /// Hands the prepared write task to the queue unless one is on its way; false when none is
  /// and none could be made.
  bool wake();
  /// Whether a line that found the ring full may wait on; `since` holds when its wait began,
  /// 0 before the first look.
  bool mayWaitForRoom(uint64_t& since);
  /// A write task for the next wake, made here, off the order path.
  void prepareWriter();

  std::shared_ptr<LogFile> file_;
  TradeLogQueue& queue_;
  std::unique_ptr<Slot[]> slots_;
  alignas(64) std::atomic<uint64_t> head_{0};  // next slot a producer claims
  alignas(64) uint64_t tail_ = 0;              // next slot the write task takes
  std::atomic<uint64_t> lost_{0};
  std::atomic<bool> writerQueued_{false};
  // Set when a wait for room was given up; the write task clears it.
  std::atomic<bool> heldUp_{false};
  // Owned by the ring until a wake hands it to the queue.
  std::atomic<KvtTradeLogTask*> spareWriter_{nullptr};
};

/// The trade log of one session: when enabled, one line per order-entry request, fast-path
/// message, response and report. The calling thread only copies the record into a slot of the
/// logger's ring, waiting for room when the ring is full; a write task on the task-service thread
/// formats the lines and appends them to the file, so lines appear in the order they were logged.
/// With the log off a call costs one flag test; with it on, nothing is allocated where the line is
/// logged.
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
  /// The first switch on makes the ring. Not called while another thread logs.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_.load(std::memory_order_acquire); }
  /// Lines lost to a full ring and not yet reported; 0 before the log was on.
  uint64_t lostCount() const { return ring_ ? ring_->lostCount() : 0; }
  const std::string& directory() const { return directory_; }
  const std::string& fileName() const { return fileName_; }

  /// A response or report, logged by the storage (TCP worker) before it is applied, with the
  /// event's own requestID and error record. Every event is queued; those without a line
  /// write nothing.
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
  std::shared_ptr<TradeLogRing> ring_;
};

/// The write of a logger's queued lines on the queue's thread. It keeps the ring, and through
/// it the file, even when its logger is gone by the time the lines are written.
class KvtTradeLogTask : public KvtStorageTask {
 public:
  explicit KvtTradeLogTask(std::shared_ptr<LogFile> file, TradeLogRing* ring = nullptr)
      : KvtStorageTask(0), file_(std::move(file)), ring_(ring) {}

  /// The ring is kept from the moment the task is queued.
  void keep(std::shared_ptr<TradeLogRing> ring) { kept_ = std::move(ring); }

  /// Writes the lines queued (task-service thread). 0, or -1 with an error in the process log
  /// when the task has no file.
  int doTask() override;

 private:
  std::shared_ptr<LogFile> file_;
  TradeLogRing* ring_;
  std::shared_ptr<TradeLogRing> kept_;
};

}  // namespace kvt
