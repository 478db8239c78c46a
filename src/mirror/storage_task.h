#pragma once

#include <cstdint>
#include <memory>

#include "foundation/byte_buffer.h"
#include "foundation/result_codes.h"
#include "foundation/task.h"
#include "wire/ftd_fields.h"
#include "wire/packet_codec.h"
#include "wire/storage_event.h"

namespace kvt {

class KvtSessionStorage;

/// One storage event as the mirror applies it: a private copy of the event's record and of the
/// response's error record, the event's identification, and the calculation switches and run
/// mode its executor reads. The storage fills a task from an event and either runs it at once
/// (a cached task, refilled for every event on the TCP worker) or posts it to a ring, which runs
/// it once and deletes it. One thread uses a task at a time.
class KvtStorageTask : public Task {
 public:
  /// Room reserved for the record copy when the task is made; larger records grow it.
  static constexpr uint64_t kReservedRecordBytes = 1024;

  KvtStorageTask();
  KvtStorageTask(const KvtStorageTask&) = delete;
  KvtStorageTask& operator=(const KvtStorageTask&) = delete;

  /// A task made for one record only reserves nothing: its copy takes just the room it needs.
  explicit KvtStorageTask(uint64_t reservedBytes);

  /// How a filled task holds the event's record and error record: copies of its own, for a
  /// task that runs after the producer returned, or the producer's bytes, for one that runs
  /// before it returns.
  enum class RecordHold : uint8_t { Copy, Borrow };

  /// Fills the task from an event: its ids, its record and error record (held as `hold` says),
  /// its sequence numbers and replay count, and the mirror it applies to. A borrowing fill
  /// without an error record leaves the task without one.
  void fillFromEvent(const KvtStorageEvent& event, KvtSessionStorage* storage,
                     RecordHold hold = RecordHold::Copy) {
    requestID_ = event.requestID;
    eventID_ = event.eventID;
    if (hold == RecordHold::Copy) {
      setData(event.data, event.length);
      setErrorInfo(event.errorInfo);
    } else {
      const bool some = event.data != nullptr && event.length != 0;
      data_ = some ? event.data : nullptr;
      length_ = some ? event.length : 0;
      errorInfo_ = event.errorInfo;
    }
    seqSeries_ = event.seqSeries;
    seqNo_ = event.seqNo;
    storage_ = storage;
    replayCount_ = event.replayCount;
  }

  /// Copies `length` bytes of `data`. A null pointer, a length of 0, or a record too large for
  /// the buffer to hold leaves the task without a record. The buffer never shrinks, so a cached
  /// task stops allocating once it has seen the largest record.
  void setData(const uint8_t* data, uint64_t length);
  /// Copies the error record, allocating its room on the first one. A null record leaves the
  /// previous copy in place: reports carry none and do not read it.
  void setErrorInfo(const FtdRspInfo* info);

  void setRequestID(uint32_t requestID) { requestID_ = requestID; }
  void setEventID(uint32_t eventID) { eventID_ = eventID; }
  void setPositionCalcEnabled(uint8_t enabled) { positionCalcEnabled_ = enabled; }
  void setMoneyCalcEnabled(uint8_t enabled) { moneyCalcEnabled_ = enabled; }
  void setHistoryOnlyCalcEnabled(uint8_t enabled) { historyOnlyCalcEnabled_ = enabled; }
  void setRunMode(uint32_t runMode) { runMode_ = runMode; }

  uint32_t requestID() const { return requestID_; }
  uint32_t eventID() const { return eventID_; }
  /// The record, or null when the event had none; valid until the next fill.
  const uint8_t* data() const { return data_; }
  uint64_t length() const { return length_; }
  uint32_t seqSeries() const { return seqSeries_; }
  uint32_t seqNo() const { return seqNo_; }
  uint32_t replayCount() const { return replayCount_; }
  KvtSessionStorage* storage() const { return storage_; }
  /// The error record: the copy of the last one given, or the one borrowed; null when none.
  const FtdRspInfo* errorInfo() const { return errorInfo_; }
  uint8_t positionCalcEnabled() const { return positionCalcEnabled_; }
  uint8_t moneyCalcEnabled() const { return moneyCalcEnabled_; }
  uint8_t historyOnlyCalcEnabled() const { return historyOnlyCalcEnabled_; }
  uint32_t runMode() const { return runMode_; }
  /// How many bytes the record copy may take before the buffer grows.
  uint64_t capacity() const { return buffer_.capacity(); }

 private:
  uint32_t requestID_ = 0;
  uint32_t eventID_ = 0;
  const uint8_t* data_ = nullptr;
  uint64_t length_ = 0;
  uint32_t seqSeries_ = 0;
  uint32_t seqNo_ = 0;
  uint32_t replayCount_ = 0;
  KvtSessionStorage* storage_ = nullptr;
  const FtdRspInfo* errorInfo_ = nullptr;  // errorCopy_, or the producer's
  std::unique_ptr<FtdRspInfo> errorCopy_;
  uint8_t positionCalcEnabled_ = 0;
  uint8_t moneyCalcEnabled_ = 0;
  uint8_t historyOnlyCalcEnabled_ = 0;
  uint32_t runMode_ = 0;
  ByteBuffer buffer_;
};

/// Whoever handles a received packet away from the thread that received it: the trade session.
class FtdPacketHandler {
 public:
  virtual ~FtdPacketHandler() = default;
  virtual void handleFtdPacket(FtdPacket* packet) = 0;
};

/// Carries one received packet to the task-service thread, where its handler takes it.
class KvtFtdPacketTask : public Task {
 public:
  /// The handler is borrowed and must outlive the task; the packet is the task's.
  KvtFtdPacketTask(FtdPacketHandler* session, std::unique_ptr<FtdPacket> packet);

  /// Hands the packet to the handler: 0, or -1 with nothing done when either is missing.
  int doTask() override;

 private:
  FtdPacketHandler* session_;
  std::unique_ptr<FtdPacket> packet_;
};

}  // namespace kvt
