#pragma once

#include <cstdint>

#include "foundation/byte_buffer.h"

namespace kvt {

/// compressBuffer: the source or the target holds no unread bytes.
inline constexpr int32_t kErrCompressEmptyBuffer = -15001;
/// compressBuffer: the source holds at least as many unread bytes as the target.
inline constexpr int32_t kErrCompressSourceTooLong = -15002;
/// compressBuffer: zlib failed before writing anything.
inline constexpr int32_t kErrCompressFailed = -15003;
/// uncompressBuffer: the source holds no unread bytes.
inline constexpr int32_t kErrUncompressEmptySource = -15004;
/// uncompressBuffer: the source is not shorter than the room of the target.
inline constexpr int32_t kErrUncompressNoRoom = -15005;
/// uncompressBuffer: zlib failed before writing anything.
inline constexpr int32_t kErrUncompressFailed = -15006;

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
