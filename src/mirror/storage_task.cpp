/*
 * Fills a storage task's own copies of a record and its error record, and passes a received packet
 * on to its handler.
 */
#include "mirror/storage_task.h"

#include <cstring>
#include <new>
#include <utility>

#include "foundation/log.h"

namespace kvt {

KvtStorageTask::KvtStorageTask() : KvtStorageTask(kReservedRecordBytes) {}

KvtStorageTask::KvtStorageTask(uint64_t reservedBytes) : Task(TaskType::Storage) {
  if (reservedBytes > 0) buffer_.setCapacity(reservedBytes);
}

void KvtStorageTask::setData(const uint8_t* data, uint64_t length) {
  // Cleared first, so that each early return below leaves the task without a record and not with a
  // pointer to old bytes.
  data_ = nullptr;
  length_ = 0;
  buffer_.clear();
  if (data == nullptr || length == 0) return;
  if (buffer_.capacity() < length && buffer_.setCapacity(length) != 0) return;
  if (buffer_.append(data, length) != static_cast<int64_t>(length)) return;
  data_ = buffer_.data();
  length_ = length;
}

void KvtStorageTask::setErrorInfo(const FtdRspInfo* info) {
  if (info == nullptr) {
    // A borrowing fill may have left errorInfo_ on the producer's record; this points it back at
    // the task's own copy, or at null if none was made.
    errorInfo_ = errorCopy_.get();
    return;
  }
  if (!errorCopy_) {
    errorCopy_.reset(new (std::nothrow) FtdRspInfo);
    if (!errorCopy_) {
      KVT_LOG_ERROR("malloc error info failed.");
      return;
    }
  }
  std::memcpy(errorCopy_.get(), info, sizeof(FtdRspInfo));
  errorInfo_ = errorCopy_.get();
}

KvtFtdPacketTask::KvtFtdPacketTask(FtdPacketHandler* session, std::unique_ptr<FtdPacket> packet)
    : Task(TaskType::FtdPacket), session_(session), packet_(std::move(packet)) {}

int KvtFtdPacketTask::doTask() {
  if (session_ == nullptr || !packet_) return -1;
  session_->handleFtdPacket(packet_.get());
  return 0;
}

}  // namespace kvt
