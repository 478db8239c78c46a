#include "foundation/byte_buffer.h"

#include <cstring>
#include <utility>

namespace kvt {

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : storage_(std::move(other.storage_)),
      readOffset_(std::exchange(other.readOffset_, 0)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    storage_ = std::move(other.storage_);
    readOffset_ = std::exchange(other.readOffset_, 0);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void ByteBuffer::reallocate(uint64_t n) {
  auto fresh = std::make_unique_for_overwrite<uint8_t[]>(n);
  if (length_ != 0) std::memcpy(fresh.get(), storage_.get() + readOffset_, length_);
  storage_ = std::move(fresh);
  readOffset_ = 0;
  capacity_ = n;
}

int32_t ByteBuffer::setCapacity(uint64_t n) {
  if (n > kMaxCapacity || (n != 0 && n < length_)) return kErrBufferTooLarge;
  if (n == capacity_ && storage_ != nullptr) return 0;
  if (n == 0) {
    storage_.reset();
    readOffset_ = 0;
    length_ = 0;
    capacity_ = 0;
    return 0;
  }
  reallocate(n);
  return 0;
}

int64_t ByteBuffer::append(const void* src, uint64_t n) {
  // length_ never passes kMaxCapacity, so neither the sum nor the doubling below can wrap.
  if (n > kMaxCapacity - length_) return kErrBufferTooLarge;
  const uint64_t needed = length_ + n;
  if (capacity_ < needed) {
    uint64_t grown = capacity_ == 0 ? kInitialCapacity : capacity_;
    while (grown < needed) grown *= 2;
    if (grown > kMaxCapacity) return kErrBufferTooLarge;
    reallocate(grown);
  }
  if (capacity_ - (readOffset_ + length_) < n) {
    if (length_ != 0) std::memmove(storage_.get(), storage_.get() + readOffset_, length_);
    readOffset_ = 0;
  }
  if (n != 0) std::memcpy(storage_.get() + readOffset_ + length_, src, n);
  length_ += n;
  return static_cast<int64_t>(n);
}

uint64_t ByteBuffer::consume(uint64_t n) {
  if (n < length_) {
    readOffset_ += n;
    length_ -= n;
    return n;
  }
  const uint64_t consumed = length_;
  clear();
  return consumed;
}

}  // namespace kvt
