#include "wire/packet_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvt {
namespace {

using Bytes = std::vector<uint8_t>;

// A login-series frame of message 0x1001, sequence 7, request 0x01020304, holding one
// field 0x000c of the three bytes "abc": 26 header bytes + 4 field header bytes + 3.
const Bytes kGoldenFrame = {
    0x02, 0x00, 0x1d, 0x00,                // protocol 2, no extension, 29 bytes follow
    0x01, 0x00, 0x04, 'L',                 // compression type, method, version; last packet
    0x01, 0x00,                            // dialog series
    0x01, 0x10, 0x00, 0x00,                // message id 0x1001
    0x07, 0x00, 0x00, 0x00,                // sequence number 7
    0x01, 0x00,                            // one field
    0x07, 0x00,                            // 7 bytes of fields
    0x04, 0x03, 0x02, 0x01,                // request id
    0x0c, 0x00, 0x03, 0x00, 'a', 'b', 'c'  // field 0x000c, 3 bytes
};

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Bytes kKeepAlive = {0x00, 0x02, 0x00, 0x00, 0x05, 0x00};

TEST(FtdPacket, BuildsTheGoldenFrame) {
  FtdPacket packet;
  ASSERT_EQ(packet.init(2048), 0);
  ASSERT_EQ(packet.beginPacket(kSeriesDialog, 0x1001, 7, 0x01020304), 1);
  const uint8_t abc[] = {'a', 'b', 'c'};
  ASSERT_EQ(packet.addField(FtdField{0x000c, 3, abc}), 1);
  const FtdOutput* out = packet.finishPacket();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Bytes(out->data, out->data + out->length), kGoldenFrame);
}

TEST(FtdPacket, DecodesTheGoldenFrameWithFieldsPointingIntoTheBytes) {
  FtdPacket packet;
  ASSERT_EQ(packet.decode(kGoldenFrame.data(), kGoldenFrame.size()), kFtdDecodedFtdc);
  const FtdcHeader* header = packet.getFtdcHeader();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(packet.getExtHeader(), nullptr);
  EXPECT_EQ(+packet.getFtdHeader()->messageLength, 29);
  EXPECT_EQ(+header->chain, kChainLast);
  EXPECT_EQ(+header->seqSerials, kSeriesDialog);
  EXPECT_EQ(+header->tid, 0x1001u);
  EXPECT_EQ(+header->seqNo, 7u);
  EXPECT_EQ(+header->requestID, 0x01020304u);
  ASSERT_EQ(packet.fieldCount(), 1);
  const FtdField* field = packet.getField(0);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->fieldID, 0x000c);
  EXPECT_EQ(field->fieldLen, 3);
  EXPECT_EQ(field->data, kGoldenFrame.data() + 30);
  EXPECT_EQ(packet.findField(0x000c), field);
  EXPECT_EQ(packet.findField(0x000d), nullptr);
  EXPECT_EQ(packet.getField(1), nullptr);
  EXPECT_EQ(packet.getField(-1), nullptr);
}

TEST(FtdPacket, DecodesTheKeepAliveAsAnExtensionFrame) {
  FtdPacket packet;
  EXPECT_EQ(packet.parseLength(kKeepAlive.data(), 6), 6);
  EXPECT_EQ(packet.parseLength(kKeepAlive.data(), 5), 0);
  ASSERT_EQ(packet.decode(kKeepAlive.data(), 6), kFtdDecodedExtension);
  ASSERT_NE(packet.getExtHeader(), nullptr);
  EXPECT_EQ(+packet.getExtHeader()->tag, 5);
  EXPECT_EQ(packet.getFtdcHeader(), nullptr);
  EXPECT_EQ(packet.fieldCount(), 0);
}

TEST(FtdPacket, SplitsWholeFramesAndStopsAtSixteen) {
  FtdPacket packet;
  FtdFrameLengths frames;

  const Bytes twoAndAHalf =
      concat({kGoldenFrame, kKeepAlive, Bytes(kGoldenFrame.begin(), kGoldenFrame.begin() + 20)});
  EXPECT_EQ(packet.split(twoAndAHalf.data(), twoAndAHalf.size(), frames), 33 + 6);
  ASSERT_EQ(frames.count, 2);
  EXPECT_EQ(frames.lengths[0], 33);
  EXPECT_EQ(frames.lengths[1], 6);

  Bytes seventeen;
  for (int i = 0; i < 17; ++i) seventeen = concat({seventeen, kKeepAlive});
  EXPECT_EQ(packet.split(seventeen.data(), seventeen.size(), frames), 16 * 6);
  EXPECT_EQ(frames.count, 16);

  // One call looks at no more than 32767 bytes.
  Bytes large(32768, 0);
  std::memcpy(large.data(), kKeepAlive.data(), kKeepAlive.size());
  EXPECT_EQ(packet.split(large.data(), large.size(), frames), 0);
  EXPECT_EQ(frames.count, 0);
}

TEST(FtdPacket, SplitRefusesBadHeadersEvenAfterWholeFrames) {
  struct Case {
    Bytes header;
    int32_t expected;
  };
  const Case cases[] = {
      {{0x02, 0x01, 0x16, 0x00}, kFtdParseExtensionLengthNotZero},
      {{0x00, 0x00, 0x00, 0x00}, kFtdParseExtensionLengthZero},
      {{0x07, 0x00, 0x16, 0x00}, kFtdParseProtocolInvalid},
  };
  FtdPacket packet;
  FtdFrameLengths frames;
  for (const Case& c : cases) {
    const Bytes bytes = concat({kGoldenFrame, c.header});
    EXPECT_EQ(packet.split(bytes.data(), bytes.size(), frames), c.expected);
    EXPECT_EQ(packet.parseLength(c.header.data(), 4), c.expected);
  }
}

TEST(FtdPacket, AFrameLongerThan32767BytesNeverCompletes) {
  FtdPacket packet;
  Bytes bytes(40000, 0);
  bytes[0] = kFtdProtocolFtdc;
  const uint16_t longest = FtdPacket::kMaxFrameLength - 4;
  std::memcpy(&bytes[2], &longest, 2);
  EXPECT_EQ(packet.parseLength(bytes.data(), bytes.size()), FtdPacket::kMaxFrameLength);
  for (uint16_t length : {uint16_t{0x7ffc}, uint16_t{0x8000}, uint16_t{0xffff}}) {
    std::memcpy(&bytes[2], &length, 2);
    EXPECT_EQ(packet.parseLength(bytes.data(), bytes.size()), 0) << length;
  }
}

// Writes a little-endian u16 at a frame offset.
void put16(Bytes& bytes, size_t at, uint16_t value) {
  std::memcpy(&bytes[at], &value, 2);
}

TEST(FtdPacket, DecodeRefusesMalformedFramesWithTheirOwnResult) {
  struct Case {
    const char* what;
    Bytes frame;
    int32_t expected;
  };
  auto golden = [](size_t at, uint8_t value) {
    Bytes frame = kGoldenFrame;
    frame[at] = value;
    return frame;
  };
  Bytes seventeenFields = {0x02, 0x00, 0, 0, 0x01, 0x00, 0x04, 'L', 0x01, 0, 1, 0, 0,
                           0,    0,    0, 0, 0,    16,   0,    0,   0,    0, 0, 0, 0};
  for (int i = 0; i < 17; ++i) seventeenFields = concat({seventeenFields, {0x01, 0x00, 0, 0}});
  put16(seventeenFields, 2, 90);
  put16(seventeenFields, 20, 68);
  Bytes noField(kGoldenFrame.begin(), kGoldenFrame.begin() + 26);
  put16(noField, 2, 22);
  put16(noField, 18, 0);
  put16(noField, 20, 0);
  Bytes strayBytes = concat({kGoldenFrame, {0, 0, 0}});
  put16(strayBytes, 2, 32);
  put16(strayBytes, 20, 10);

  const Case cases[] = {
      {"protocol 5", golden(0, 5), kFtdDecodeProtocolInvalid},
      {"extension frame of 5 bytes", {0x00, 0x01, 0x00, 0x00, 0x05}, kFtdDecodeDataNotEnough},
      {"ftdc frame of 25 bytes", Bytes(kGoldenFrame.begin(), kGoldenFrame.begin() + 25),
       kFtdDecodeDataNotEnough},
      {"extension length 1", golden(1, 1), kFtdDecodeExtensionLengthNotZero},
      {"message length 28", golden(2, 28), kFtdDecodeMessageLengthIncorrect},
      {"compression type 2", golden(4, 2), kFtdDecodeTypeInvalid},
      {"compression method 1", golden(5, 1), kFtdDecodeMethodInvalid},
      {"compression version 3", golden(6, 3), kFtdDecodeVersionInvalid},
      {"field count 17", golden(18, 17), kFtdDecodeFieldCountOverLimit},
      {"field length 8", golden(20, 8), kFtdDecodeFieldLengthIncorrect},
      {"17 fields under a count of 16", seventeenFields, kFtdDecodeRealFieldCountOverLimit},
      {"no field", noField, kFtdDecodeNoField},
      {"field data one byte past the frame", golden(28, 4), kFtdDecodeFieldDataNotEnough},
      {"3 stray bytes after the last field", strayBytes, kFtdDecodeLastFieldInvalid},
  };
  for (const Case& c : cases) {
    FtdPacket packet;
    ASSERT_EQ(packet.decode(kGoldenFrame.data(), kGoldenFrame.size()), kFtdDecodedFtdc);
    EXPECT_EQ(packet.decode(c.frame.data(), c.frame.size()), c.expected) << c.what;
    EXPECT_EQ(packet.fieldCount(), 0) << c.what;
    EXPECT_EQ(packet.getField(0), nullptr) << c.what;
  }
}

TEST(FtdPacket, LookupsCoverOnlyTheFieldsOfThisFrame) {
  FtdPacket packet;
  FtdPacket builder;
  ASSERT_EQ(builder.init(2048), 0);
  builder.beginPacket(kSeriesPublic, 0x5101, 1, 0);
  const uint8_t data[2] = {1, 2};
  builder.addField(FtdField{0x0001, 2, data});
  builder.addField(FtdField{0x0002, 2, data});
  const FtdOutput* two = builder.finishPacket();
  const Bytes twoFields(two->data, two->data + two->length);
  ASSERT_EQ(packet.decode(twoFields.data(), twoFields.size()), kFtdDecodedFtdc);
  ASSERT_EQ(packet.fieldCount(), 2);

  // The header claims three fields but the frame holds one: no slot of the last frame shows.
  Bytes oneField = kGoldenFrame;
  oneField[18] = 3;
  ASSERT_EQ(packet.decode(oneField.data(), oneField.size()), kFtdDecodedFtdc);
  EXPECT_EQ(packet.fieldCount(), 1);
  EXPECT_EQ(packet.getField(1), nullptr);
  EXPECT_EQ(packet.findField(0x0002), nullptr);
}

TEST(FtdPacket, FinishFillsLengthsAndCount) {
  FtdPacket packet;
  ASSERT_EQ(packet.init(2048), 0);
  EXPECT_EQ(packet.finishPacket(), nullptr);  // nothing begun
  packet.beginPacket(kSeriesDialog, 0x1001, 1, 1);
  const Bytes login(224, 0x11), extra(20, 0x22);
  ASSERT_EQ(packet.addField(FtdField{0x000a, 224, login.data()}), 1);
  ASSERT_EQ(packet.addField(FtdField{0x5000, 20, extra.data()}), 1);
  const FtdOutput* out = packet.finishPacket();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->length, 278);
  EXPECT_EQ(+packet.getFtdHeader()->messageLength, 274);
  EXPECT_EQ(+packet.getFtdcHeader()->fieldLength, 252);
  EXPECT_EQ(+packet.getFtdcHeader()->fieldCount, 2);
  // The frame it built decodes to the same fields.
  FtdPacket decoder;
  ASSERT_EQ(decoder.decode(out->data, out->length), kFtdDecodedFtdc);
  ASSERT_EQ(decoder.fieldCount(), 2);
  EXPECT_EQ(Bytes(decoder.getField(1)->data, decoder.getField(1)->data + 20), extra);
}

TEST(FtdPacket, AddFieldRefusesTheSeventeenthFieldAndAnyByteBeyondCapacity) {
  FtdPacket packet;
  ASSERT_EQ(packet.init(2048), 0);
  packet.beginPacket(kSeriesDialog, 1, 1, 1);
  const uint8_t byte = 0;
  for (int i = 0; i < 16; ++i) ASSERT_EQ(packet.addField(FtdField{1, 1, &byte}), 1);
  EXPECT_EQ(packet.addField(FtdField{1, 1, &byte}), 0);
  EXPECT_EQ(packet.fieldCount(), 16);
  EXPECT_EQ(packet.finishPacket()->length, 26 + 16 * 5);

  FtdPacket small;
  ASSERT_EQ(small.init(40), 0);
  small.beginPacket(kSeriesDialog, 1, 1, 1);
  const Bytes data(10, 7);
  EXPECT_EQ(small.addField(FtdField{1, 11, data.data()}), 0);  // 26 + 4 + 11 > 40
  EXPECT_EQ(small.fieldCount(), 0);
  EXPECT_EQ(small.addField(FtdField{1, 10, data.data()}), 1);  // ends exactly at 40
  EXPECT_EQ(small.finishPacket()->length, 40);

  FtdPacket decoderOnly;
  EXPECT_EQ(decoderOnly.beginPacket(kSeriesDialog, 1, 1, 1), 0);
  EXPECT_EQ(decoderOnly.addField(FtdField{1, 1, &byte}), 0);
}

TEST(FtdPacket, NetworkOrderTurnsEveryHeaderIntegerBigEndian) {
  FtdPacket packet;
  ASSERT_EQ(packet.init(2048, kFtdNetworkOrder), 0);
  packet.beginPacket(kSeriesDialog, 0x1001, 7, 0x01020304);
  const uint8_t abc[] = {'a', 'b', 'c'};
  packet.addField(FtdField{0x000c, 3, abc});
  const FtdOutput* out = packet.finishPacket();
  const Bytes expected = {0x02, 0x00, 0x00, 0x1d, 0x01, 0x00, 0x04, 'L',  0x00, 0x01, 0x00,
                          0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01, 0x00, 0x07,
                          0x01, 0x02, 0x03, 0x04, 0x00, 0x0c, 0x00, 0x03, 'a',  'b',  'c'};
  ASSERT_EQ(Bytes(out->data, out->data + out->length), expected);

  FtdPacket decoder;
  ASSERT_EQ(decoder.init(16, kFtdNetworkOrder), 0);
  EXPECT_EQ(decoder.parseLength(expected.data(), expected.size()), 33);
  ASSERT_EQ(decoder.decode(expected.data(), expected.size()), kFtdDecodedFtdc);
  EXPECT_EQ(+decoder.getFtdcHeader()->tid, 0x1001u);
  EXPECT_EQ(+decoder.getFtdcHeader()->requestID, 0x01020304u);
  EXPECT_EQ(decoder.getField(0)->fieldID, 0x000c);
  EXPECT_EQ(decoder.getField(0)->fieldLen, 3);
}

TEST(FtdPacket, ErrorTexts) {
  EXPECT_STREQ(getFtdErrorMessage(-1), "parse protocol id invalid");
  EXPECT_STREQ(getFtdErrorMessage(-13), "decode compress real field count over limit");
  EXPECT_STREQ(getFtdErrorMessage(-16), "decode compress last field invalid");
  EXPECT_STREQ(getFtdErrorMessage(0), "unknown");
  EXPECT_STREQ(getFtdErrorMessage(-17), "unknown");
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

size_t gAllocated = 0;
size_t gReleased = 0;
void* countingAllocate(size_t size) {
  ++gAllocated;
  return std::malloc(size);
}
void countingRelease(void* block) {
  ++gReleased;
  std::free(block);
}

TEST(FtdPacketHooks, TheBufferComesFromAndReturnsToTheHooks) {
  gAllocated = gReleased = 0;
  const FtdPacketHooks hooks{nullptr, &countingAllocate, &countingRelease, nullptr, nullptr};
  {
    FtdPacket packet;
    ASSERT_EQ(packet.init(&hooks, 64, kFtdHostOrder), 0);
    EXPECT_EQ(gAllocated, 1u);
    ASSERT_EQ(packet.init(&hooks, 128, kFtdHostOrder), 0);
    EXPECT_EQ(gReleased, 1u);
  }
  EXPECT_EQ(gAllocated, 2u);
  EXPECT_EQ(gReleased, 2u);
  const FtdPacketHooks failing{nullptr, [](size_t) -> void* { return nullptr; }, nullptr, nullptr,
                               nullptr};
  FtdPacket packet;
  EXPECT_EQ(packet.init(&failing, 64, kFtdHostOrder), -1);
  EXPECT_EQ(packet.beginPacket(1, 0x1001, 1, 1), 0);
}

TEST(FtdPacketExtension, TheHeaderWritersBuildTheKeepAlive) {
  FtdPacket packet;
  ASSERT_EQ(packet.init(16), 0);
  EXPECT_EQ(packet.finishPacket(), nullptr);  // nothing begun
  ASSERT_EQ(packet.writeFtdHeader(FtdHeader{0, 2, 0}), 1);
  ASSERT_EQ(packet.writeExtHeader(5, 0), 1);
  const FtdOutput* out = packet.finishPacket();
  ASSERT_NE(out, nullptr);
  const std::vector<uint8_t> bytes(out->data, out->data + out->length);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x02, 0x00, 0x00, 0x05, 0x00}));
}

}  // namespace
}  // namespace kvt
