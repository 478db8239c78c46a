#include "wire/packet_read.h"

#include <gtest/gtest.h>

#include "frame_builders.h"

namespace kvt {
namespace {

using namespace testing_frames;

/// A record with no minimum length of its own.
struct __attribute__((packed)) Pair {
  static constexpr uint16_t kId = 0x0777;
  uint32_t first;
  uint32_t second;
};

std::optional<FtdRspInfo> rspInfoOf(const Bytes& field, FtdPacket& decoder, Bytes& keep) {
  keep = frame(kSeriesDialog, 0x1002, 1, {{kFieldRspInfo, field}});
  EXPECT_EQ(decoder.decode(keep.data(), keep.size()), kFtdDecodedFtdc);
  return readField<FtdRspInfo>(decoder);
}

TEST(ReadField, NeverReadsPastTheFieldAndPadsAShortOneWithZeros) {
  FtdPacket decoder;
  Bytes keep;
  // 6 bytes: error id 0x01020304 and two letters of the message; the frame's next bytes are
  // another field, which must not show through.
  keep = frame(kSeriesDialog, 0x1002, 1,
               {{kFieldRspInfo, {0x04, 0x03, 0x02, 0x01, 'n', 'o'}}, {0x0777, Bytes(8, 0xff)}});
  ASSERT_EQ(decoder.decode(keep.data(), keep.size()), kFtdDecodedFtdc);
  const std::optional<FtdRspInfo> info = readField<FtdRspInfo>(decoder);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(+info->ErrorID, 0x01020304);
  EXPECT_EQ(text(info->ErrorMsg), "no");

  // A field longer than its record: the tail is ignored.
  Bytes longer(12, 0);
  longer[0] = 1;
  longer[4] = 2;
  longer[8] = 0xee;
  keep = frame(kSeriesDialog, 0x1002, 1, {{0x0777, longer}});
  ASSERT_EQ(decoder.decode(keep.data(), keep.size()), kFtdDecodedFtdc);
  const std::optional<Pair> pair = readField<Pair>(decoder);
  ASSERT_TRUE(pair.has_value());
  EXPECT_EQ(+pair->first, 1u);
  EXPECT_EQ(+pair->second, 2u);

  // An empty field of a record without a minimum reads as all zeros.
  keep = frame(kSeriesDialog, 0x1002, 1, {{0x0777, {}}, {kFieldRspInfo, Bytes(85, 0)}});
  ASSERT_EQ(decoder.decode(keep.data(), keep.size()), kFtdDecodedFtdc);
  EXPECT_EQ(+readField<Pair>(decoder)->second, 0u);
}

TEST(ReadField, AResponseInfoWithoutItsWholeErrorIdIsMissing) {
  FtdPacket decoder;
  Bytes keep;
  EXPECT_FALSE(rspInfoOf({0x01, 0x00, 0x00}, decoder, keep).has_value());
  EXPECT_FALSE(rspInfoOf({}, decoder, keep).has_value());
  const std::optional<FtdRspInfo> four = rspInfoOf({0x01, 0x00, 0x00, 0x00}, decoder, keep);
  ASSERT_TRUE(four.has_value());
  EXPECT_EQ(+four->ErrorID, 1);
  EXPECT_EQ(text(four->ErrorMsg), "");
  keep = frame(kSeriesDialog, 0x1002, 1, {{0x0777, Bytes(8, 0)}});
  ASSERT_EQ(decoder.decode(keep.data(), keep.size()), kFtdDecodedFtdc);
  EXPECT_FALSE(readField<FtdRspInfo>(decoder).has_value());
}

TEST(Text, EndsAtTheFirstNulOrAfterTheMember) {
  struct __attribute__((packed)) Record {
    char code[4];
    char next[4];
  };
  const Record full{{'a', 'b', 'c', 'd'}, {'X', 'Y', 0, 0}};
  EXPECT_EQ(text(full.code), "abcd");
  const Record early{{'a', 0, 'c', 'd'}, {0, 0, 0, 0}};
  EXPECT_EQ(text(early.code), "a");

  char copied[4] = {'z', 'z', 'z', 'z'};
  copyText(copied, "abcdef");
  EXPECT_EQ(std::string(copied, 4), std::string("abc\0", 4));
  copyText(copied, "q");
  EXPECT_EQ(std::string(copied, 4), std::string("q\0\0\0", 4));
  // An empty identifier may have no bytes at all behind it (the undefined-behaviour sanitizer
  // watches the copy).
  copyText(copied, std::string_view{});
  EXPECT_EQ(std::string(copied, 4), std::string(4, '\0'));
}

}  // namespace
}  // namespace kvt
