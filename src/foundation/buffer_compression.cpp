#include "foundation/buffer_compression.h"

#include <zlib.h>

namespace kvt {

int32_t compressBuffer(const ByteBuffer& source, ByteBuffer& target) {
  if (source.empty() || target.empty()) return kErrCompressEmptyBuffer;
  if (source.length() >= target.length()) return kErrCompressSourceTooLong;
  const uLong bound = compressBound(source.length());
  if (target.capacity() < bound) {
    if (const int32_t result = target.setCapacity(bound); result != 0) return result;
  }
  uLongf written = target.capacity();
  const int result = compress(target.storage_.get(), &written, source.data(), source.length());
  if (result == Z_OK) {
    target.readOffset_ = 0;
    target.length_ = written;
    return 0;
  }
  if (written != 0) return result;
  target.clear();
  return kErrCompressFailed;
}

int32_t uncompressBuffer(const ByteBuffer& source, ByteBuffer& target) {
  if (source.empty()) return kErrUncompressEmptySource;
  if (source.length() >= target.capacity()) return kErrUncompressNoRoom;
  uLongf written = target.capacity();
  const int result = uncompress(target.storage_.get(), &written, source.data(), source.length());
  if (result == Z_OK) {
    target.readOffset_ = 0;
    target.length_ = written;
    return 0;
  }
  if (written != 0) return result;
  target.clear();
  return kErrUncompressFailed;
}

}  // namespace kvt
