#include "foundation/buffer_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace kvt {
namespace {

ByteBuffer bufferOf(const std::string& text) {
  ByteBuffer buffer;
  buffer.append(text.data(), text.size());
  return buffer;
}

std::string textOf(const ByteBuffer& buffer) {
  return buffer.empty()
             ? std::string()
             : std::string(reinterpret_cast<const char*>(buffer.data()), buffer.length());
}

/// Compressed with zlib itself, so the helpers are checked against the library, not each other.
ByteBuffer zlibCompressed(const std::string& text) {
  std::vector<uint8_t> out(compressBound(text.size()));
  uLongf size = out.size();
  EXPECT_EQ(compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()),
            Z_OK);
  ByteBuffer buffer;
  buffer.append(out.data(), size);
  return buffer;
}

std::string instrumentList() {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "cu26" + std::to_string(i % 12 + 1) + ",SHFE,5,0.01;";
  return text;
}

TEST(BufferCompression, CompressedBytesInflateToTheSource) {
  const std::string plain = instrumentList();
  ByteBuffer source = bufferOf("xx" + plain);
  source.consume(2);  // only the unread bytes are compressed
  ByteBuffer target = bufferOf(std::string(plain.size() + 1, 'z'));
  ASSERT_EQ(compressBuffer(source, target), 0);
  EXPECT_EQ(target.readOffset(), 0u);
  ASSERT_LT(target.length(), plain.size());

  std::string inflated(plain.size(), '\0');
  uLongf size = inflated.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size, target.data(), target.length()),
      Z_OK);
  EXPECT_EQ(inflated, plain);
}

TEST(BufferCompression, CompressRefusesEmptyBuffersAndASourceNotShorterThanTheTarget) {
  ByteBuffer empty;
  ByteBuffer three = bufferOf("abc");
  ByteBuffer four = bufferOf("abcd");
  EXPECT_EQ(compressBuffer(empty, four), kErrCompressEmptyBuffer);
  EXPECT_EQ(compressBuffer(three, empty), kErrCompressEmptyBuffer);
  EXPECT_EQ(compressBuffer(three, three), kErrCompressSourceTooLong);
  EXPECT_EQ(compressBuffer(four, three), kErrCompressSourceTooLong);
  EXPECT_EQ(textOf(three), "abc");
}

TEST(BufferCompression, UncompressFillsTheTargetFromTheFront) {
  const std::string plain = instrumentList();
  ByteBuffer source = zlibCompressed(plain);
  ByteBuffer target = bufferOf("old");
  target.consume(1);
  ASSERT_EQ(target.setCapacity(plain.size()), 0);
  ASSERT_EQ(uncompressBuffer(source, target), 0);
  EXPECT_EQ(target.readOffset(), 0u);
  EXPECT_EQ(textOf(target), plain);
}

TEST(BufferCompression, UncompressNeedsASourceShorterThanTheTargetsRoom) {
  ByteBuffer source = zlibCompressed("abc");  // 11 bytes: incompressible data grows
  ByteBuffer target;
  EXPECT_EQ(uncompressBuffer(ByteBuffer(), target), kErrUncompressEmptySource);
  EXPECT_EQ(uncompressBuffer(source, target), kErrUncompressNoRoom);
  target.setCapacity(source.length());
  EXPECT_EQ(uncompressBuffer(source, target), kErrUncompressNoRoom);
  target.setCapacity(source.length() + 1);
  EXPECT_EQ(uncompressBuffer(source, target), 0);
  EXPECT_EQ(textOf(target), "abc");
}

TEST(BufferCompression, UncompressFailuresGiveZlibsCodeOrEmptyTheTarget) {
  const std::string plain = instrumentList();
  ByteBuffer whole = zlibCompressed(plain);
  const std::string compressed = textOf(whole);
  struct Case {
    const char* what;
    std::string source;
    uint64_t room;
    int32_t result;
    uint64_t lengthAfter;  // the target held 2 bytes before
  };
  const Case cases[] = {
      {"not zlib at all", "this is no zlib stream", 4096, kErrUncompressFailed, 0},
      {"too little room", compressed, 100, Z_BUF_ERROR, 2},
      {"cut short", compressed.substr(0, compressed.size() - 8), 4096, Z_DATA_ERROR, 2},
  };
  for (const Case& c : cases) {
    ByteBuffer target = bufferOf("ab");
    target.setCapacity(c.room);
    EXPECT_EQ(uncompressBuffer(bufferOf(c.source), target), c.result) << c.what;
    EXPECT_EQ(target.length(), c.lengthAfter) << c.what;
  }
}

}  // namespace
}  // namespace kvt
