#include "foundation/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace kvt {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

/// Bytes 0, 1, 2, ... so that a misplaced byte shows.
std::vector<uint8_t> counting(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

std::vector<uint8_t> unread(const ByteBuffer& buffer) {
  if (buffer.empty()) return {};
  return {buffer.data(), buffer.data() + buffer.length()};
}

TEST(ByteBuffer, CapacityDoublesFrom64AndKeepsTheBytes) {
  ByteBuffer buffer;
  EXPECT_EQ(buffer.capacity(), 0u);
  EXPECT_EQ(buffer.data(), nullptr);
  const auto first = counting(10);
  const auto second = counting(60, 10);
  EXPECT_EQ(buffer.append(first.data(), first.size()), 10);
  EXPECT_EQ(buffer.capacity(), 64u);
  EXPECT_EQ(buffer.append(second.data(), second.size()), 60);
  EXPECT_EQ(buffer.capacity(), 128u);
  EXPECT_EQ(unread(buffer), counting(70));
  EXPECT_EQ(buffer.append(nullptr, 0), 0);
  EXPECT_EQ(buffer.length(), 70u);
}

TEST(ByteBuffer, AppendThatFitsBehindNoTailMovesTheUnreadBytesToTheFront) {
  ByteBuffer buffer;
  const auto bytes = counting(50);
  buffer.append(bytes.data(), bytes.size());
  EXPECT_EQ(buffer.consume(40), 40u);
  EXPECT_EQ(buffer.readOffset(), 40u);
  const auto more = counting(30, 50);
  EXPECT_EQ(buffer.append(more.data(), more.size()), 30);
  EXPECT_EQ(buffer.capacity(), 64u);
  EXPECT_EQ(buffer.readOffset(), 0u);
  EXPECT_EQ(unread(buffer), counting(40, 40));

  // Room behind the tail: nothing moves.
  buffer.consume(5);
  buffer.append(more.data(), 1);
  EXPECT_EQ(buffer.readOffset(), 5u);
  EXPECT_EQ(buffer.length(), 36u);
}

TEST(ByteBuffer, GrowingPastOneGibibyteIsRefusedAndChangesNothing) {
  const uint8_t byte = 7;  // never read: every call below is refused before copying
  struct Case {
    uint64_t capacity;
    uint64_t append;
  };
  const Case cases[] = {
      {64, kGiB - 1},        // with the 2 held, one byte more than 1 GiB
      {64, UINT64_MAX},      // the sum would wrap
      {64, UINT64_MAX - 1},  // the sum would wrap to 0
      {3, kGiB - 2},         // fits in 1 GiB, but doubling 3 passes it
  };
  for (const Case& c : cases) {
    ByteBuffer buffer;
    ASSERT_EQ(buffer.setCapacity(c.capacity), 0);
    const auto bytes = counting(2);
    buffer.append(bytes.data(), bytes.size());
    EXPECT_EQ(buffer.append(&byte, c.append), kErrBufferTooLarge) << c.append;
    EXPECT_EQ(buffer.capacity(), c.capacity);
    EXPECT_EQ(unread(buffer), bytes);
  }
}

TEST(ByteBuffer, SetCapacityKeepsTheUnreadBytesAndRefusesWhatCannotHoldThem) {
  ByteBuffer buffer;
  const auto bytes = counting(20);
  buffer.append(bytes.data(), bytes.size());
  buffer.consume(5);
  EXPECT_EQ(buffer.setCapacity(14), kErrBufferTooLarge);
  EXPECT_EQ(buffer.setCapacity(kGiB + 1), kErrBufferTooLarge);
  EXPECT_EQ(buffer.capacity(), 64u);
  EXPECT_EQ(buffer.readOffset(), 5u);

  EXPECT_EQ(buffer.setCapacity(15), 0);
  EXPECT_EQ(buffer.capacity(), 15u);
  EXPECT_EQ(buffer.readOffset(), 0u);
  EXPECT_EQ(unread(buffer), counting(15, 5));

  EXPECT_EQ(buffer.setCapacity(kGiB), 0);  // exactly 1 GiB is allowed
  EXPECT_EQ(buffer.capacity(), kGiB);
  EXPECT_EQ(buffer.append(bytes.data(), 3), 3);
  EXPECT_EQ(buffer.capacity(), kGiB);

  EXPECT_EQ(buffer.setCapacity(0), 0);
  EXPECT_EQ(buffer.capacity(), 0u);
  EXPECT_EQ(buffer.length(), 0u);
  EXPECT_EQ(buffer.data(), nullptr);
}

TEST(ByteBuffer, ConsumingToTheEndStartsAgainAtTheFront) {
  ByteBuffer buffer;
  EXPECT_EQ(buffer.consume(0), 0u);
  const auto bytes = counting(10);
  buffer.append(bytes.data(), bytes.size());
  EXPECT_EQ(buffer.consume(4), 4u);
  EXPECT_EQ(buffer.consume(100), 6u);
  EXPECT_EQ(buffer.readOffset(), 0u);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.data(), nullptr);  // storage is kept, but nothing is unread
  EXPECT_EQ(buffer.capacity(), 64u);

  buffer.append(bytes.data(), bytes.size());
  buffer.consume(3);
  buffer.clear();
  EXPECT_EQ(buffer.readOffset(), 0u);
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.capacity(), 64u);
}

TEST(ByteBuffer, MovesTakeTheStorageAndLeaveTheSourceEmpty) {
  const auto bytes = counting(10);
  ByteBuffer source;
  source.append(bytes.data(), bytes.size());
  source.consume(2);
  ByteBuffer moved(std::move(source));
  EXPECT_EQ(unread(moved), counting(8, 2));
  EXPECT_EQ(moved.readOffset(), 2u);
  EXPECT_EQ(source.capacity(), 0u);
  EXPECT_EQ(source.length(), 0u);
  EXPECT_EQ(source.readOffset(), 0u);

  ByteBuffer target;
  target.append(bytes.data(), 1);
  target = std::move(moved);
  EXPECT_EQ(unread(target), counting(8, 2));
  EXPECT_EQ(moved.capacity(), 0u);

  ByteBuffer& alias = target;
  target = std::move(alias);
  EXPECT_EQ(unread(target), counting(8, 2));
}

}  // namespace
}  // namespace kvt
