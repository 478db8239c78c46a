#pragma once

#include <cstdint>
#include <memory>

#include "foundation/result_codes.h"

namespace kvt {

/// A growable byte queue: bytes are appended at the tail and consumed from the head. The unread
/// bytes move to the front only when the tail lacks room, so a receive buffer that is drained
/// regularly settles at a fixed capacity and stops allocating. One owner at a time, no locks.
class ByteBuffer {
 public:
  /// The capacity a buffer starts at and doubles from, and the largest it may reach (1 GiB).
  static constexpr uint64_t kInitialCapacity = 64;
  static constexpr uint64_t kMaxCapacity = uint64_t{1} << 30;

  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer() = default;

  /// Resizes the storage to exactly `n` bytes, keeping the unread bytes at its front; 0 releases
  /// it and empties the buffer. Returns 0, or kErrBufferTooLarge with nothing changed when `n`
  /// passes kMaxCapacity or would not hold the unread bytes.
  int32_t setCapacity(uint64_t n);

  /// Copies `n` bytes from `src` (which must not point into this buffer) behind the unread
  /// bytes, doubling the capacity from 64 as needed. Returns `n`, or kErrBufferTooLarge with
  /// nothing changed when the capacity would pass kMaxCapacity.
  int64_t append(const void* src, uint64_t n);

  /// Drops up to `n` unread bytes from the head and returns how many were dropped; a buffer
  /// read to the end starts again at the front of its storage.
  uint64_t consume(uint64_t n);

  /// Forgets the unread bytes; the storage is kept.
  void clear() {
    readOffset_ = 0;
    length_ = 0;
  }

  /// The first unread byte, or null when there is none; valid until the next append,
  /// setCapacity or move.
  const uint8_t* data() const { return length_ == 0 ? nullptr : storage_.get() + readOffset_; }

  uint64_t length() const { return length_; }
  uint64_t readOffset() const { return readOffset_; }
  uint64_t capacity() const { return capacity_; }
  bool empty() const { return length_ == 0; }

 private:
  // The zlib helpers fill the storage from its start and then set what is unread.
  friend int32_t compressBuffer(const ByteBuffer& source, ByteBuffer& target);
  friend int32_t uncompressBuffer(const ByteBuffer& source, ByteBuffer& target);

  /// Moves the unread bytes to the start of fresh storage of `n` bytes.
  void reallocate(uint64_t n);

  std::unique_ptr<uint8_t[]> storage_;
  uint64_t readOffset_ = 0;
  uint64_t length_ = 0;
  uint64_t capacity_ = 0;
};

}  // namespace kvt
