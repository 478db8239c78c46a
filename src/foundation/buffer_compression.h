#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"
#include "foundation/result_codes.h"

namespace kvt {

/// Compresses the source's unread bytes (zlib format) over the target, growing the target to
/// zlib's bound first. Returns 0 with the target holding the compressed bytes; a code of the
/// list above; zlib's own negative code when it failed after writing (target's length kept);
/// or kErrBufferTooLarge when the target cannot grow to the bound.
int32_t compressBuffer(const ByteBuffer& source, ByteBuffer& target);

/// Inflates the source's unread bytes (zlib format) into the target's storage, which the
/// caller sizes beforehand: the target's capacity is all the room there is. Returns 0 with the
/// target holding the plain bytes; a code of the list above; or zlib's own negative code when
/// it failed after writing (target's length kept).
int32_t uncompressBuffer(const ByteBuffer& source, ByteBuffer& target);

}  // namespace kvt
