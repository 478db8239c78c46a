/*
 * Rebuilds a compressed stream from its packets: a header opens it and fixes the inflated size,
 * bodies are appended in arrival order, and the packet marked kChainLast starts the inflation. The
 * result waits in raw_ until takeInflated moves it out. handling_ links these steps: while set, it
 * bars a second header and holds back takeInflated; while clear, it makes a lone body an error.
 */
#include "wire/zip_stream.h"

#include <new>
#include <utility>

#include "foundation/buffer_compression.h"
#include "foundation/log.h"

namespace kvt {

namespace {

/// When a field comes more than once in a stream packet, the last one counts.
const FtdField* lastField(const FtdPacket& packet, uint16_t fieldID) {
  const FtdField* found = nullptr;
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField* field = packet.getField(i);
    if (field->fieldID == fieldID) found = field;
  }
  return found;
}

}  // namespace

void KvtZipStream::reset() {
  raw_.clear();
  zip_.clear();
  // lastSeqNo_ and rawSize_ may keep old values, because the next header sets both before anything
  // reads them.
  handling_ = false;
}

int32_t KvtZipStream::abandon(int32_t code) {
  reset();
  return code;
}

int32_t KvtZipStream::handleFtdPacket(const FtdPacket& packet) {
  const FtdcHeader* ftdc = packet.getFtdcHeader();
  if (ftdc == nullptr || packet.fieldCount() == 0) return 0;
  const FtdField* header = lastField(packet, kFieldZipStreamHeader);
  const FtdField* body = lastField(packet, kFieldZipStreamBody);

  if (header != nullptr) {
    if (handling_) {
      KVT_LOG_ERROR("can't handle new zip stream while stream is handling.");
      return kErrZipStreamBusy;
    }
    if (header->fieldLen < minimumFieldLength(kFieldZipStreamHeader)) {
      KVT_LOG_ERROR("zip stream header too short: %u bytes.", unsigned{header->fieldLen});
      return abandon(kErrTaskNoData);
    }
    const auto sizes = readField<FtdZipStreamHeader>(*header);
    if (sizes.rawSize > kMaxStreamSize || sizes.zipSize > kMaxStreamSize) {
      KVT_LOG_ERROR("zip stream too large: raw size %lu, zip size %lu.",
                    static_cast<unsigned long>(sizes.rawSize),
                    static_cast<unsigned long>(sizes.zipSize));
      return abandon(kErrBufferTooLarge);
    }
    // The buffers grow as the data comes: a header alone claims no memory.
    raw_.clear();
    zip_.clear();
    rawSize_ = sizes.rawSize;
    handling_ = true;
    // Needed for a header that comes without a body: the next packet's number is compared with
    // this one, not with the last of an earlier stream.
    lastSeqNo_ = ftdc->seqNo;
    if (body == nullptr) return 0;
  } else {
    if (body == nullptr) return 0;
    if (!handling_) {
      KVT_LOG_ERROR("can't handle zip stream body without header.");
      return kErrZipBodyWithoutHeader;
    }
    // The sum is unsigned 32-bit, so after 4294967295 the number 0 counts as continuous.
    if (ftdc->seqNo != lastSeqNo_ + 1) {
      // A gap is left to the inflation to judge.
      KVT_LOG_ERROR("zip stream sequence number is not continuous: last=%u, now=%u", lastSeqNo_,
                    ftdc->seqNo);
    }
  }

  lastSeqNo_ = ftdc->seqNo;
  // Preset to a failure, so that a bad_alloc takes the same path below as a negative result of
  // append.
  int64_t appended = kErrBufferTooLarge;
  try {
    appended = zip_.append(body->data, body->fieldLen);
  } catch (const std::bad_alloc&) {
  }
  if (appended < 0) {
    KVT_LOG_ERROR("zip stream body dropped: no room for %lu bytes.",
                  static_cast<unsigned long>(zip_.length() + body->fieldLen));
    return abandon(kErrBufferTooLarge);
  }
  if (ftdc->chain != kChainLast) return 0;
  // Cleared before inflating: takeInflated can then deliver the result, and after a failed
  // inflation a new header is accepted.
  handling_ = false;
  return inflate(body->fieldLen);
}

int32_t KvtZipStream::inflate(uint16_t lastPieceLength) {
  // Grows raw_ only when needed; storage from an earlier stream is used again.
  if (raw_.capacity() < rawSize_) {
    int32_t sized = kErrBufferTooLarge;
    try {
      sized = raw_.setCapacity(rawSize_);
    } catch (const std::bad_alloc&) {
    }
    if (sized != 0) {
      KVT_LOG_ERROR("zip stream dropped: no room for its %lu inflated bytes.",
                    static_cast<unsigned long>(rawSize_));
      return abandon(kErrBufferTooLarge);
    }
  }
  const int32_t result = uncompressBuffer(zip_, raw_);
  if (result == 0) return 0;
  KVT_LOG_ERROR(
      "unzip stream failed, error-code: %d, stream body size: %lu. zip buffer capacity: %lu, raw "
      "buffer capacity: %lu.",
      result, static_cast<unsigned long>(lastPieceLength),
      static_cast<unsigned long>(zip_.capacity()), static_cast<unsigned long>(raw_.capacity()));
  raw_.clear();  // what a failed inflation left is never fed
  return result;
}

bool KvtZipStream::takeInflated(ByteBuffer& into) {
  if (handling_ || raw_.empty()) return false;
  into.clear();
  // `into` was emptied first, so raw_ comes back empty and a second call returns false.
  std::swap(raw_, into);
  return true;
}

}  // namespace kvt
