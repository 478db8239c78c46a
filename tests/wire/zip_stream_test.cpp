#include "wire/zip_stream.h"

#include <gtest/gtest.h>

#include "frame_builders.h"

namespace kvt {
namespace {

using namespace testing_frames;

/// Some frames-to-be that deflate well but not to nothing.
Bytes plainBytes(size_t size) {
  Bytes plain(size);
  for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>((i * 7) % 251);
  return plain;
}

class ZipStream : public ::testing::Test {
 protected:
  /// Decodes one frame and hands it to the stream; the bytes outlive the call.
  int32_t feed(const Bytes& bytes) {
    kept_.push_back(bytes);
    EXPECT_EQ(decoder_.decode(kept_.back().data(), kept_.back().size()), kFtdDecodedFtdc);
    return stream_.handleFtdPacket(decoder_);
  }
  Bytes inflated() {
    ByteBuffer into;
    if (!stream_.takeInflated(into)) return {};
    return Bytes(into.data(), into.data() + into.length());
  }

  KvtZipStream stream_;
  FtdPacket decoder_;
  std::vector<Bytes> kept_;
};

TEST_F(ZipStream, OnePacketStreamInflatesAtOnceAndIsHandedOverOnce) {
  const Bytes plain = plainBytes(3000);
  const std::vector<Bytes> frames = zipStreamFrames(plain, 2000, 40);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(feed(frames[0]), 0);
  EXPECT_FALSE(stream_.handling());
  EXPECT_EQ(inflated(), plain);
  EXPECT_EQ(inflated(), Bytes());  // a completed stream is handed over once
  EXPECT_EQ(countOf(processLogText(), "not continuous"), 0);
}

TEST_F(ZipStream, HeaderThenConsecutivePiecesInflateToTheInput) {
  const Bytes plain = plainBytes(40000);
  const Bytes zipped = deflate(plain);
  ASSERT_GT(zipped.size(), 20u);
  const size_t half = zipped.size() / 2;
  EXPECT_EQ(feed(frame(kSeriesPublic, kTidZipStream, 7,
                       {{kFieldZipStreamHeader, zipHeader(plain.size(), zipped.size())}}, 'C')),
            0);
  EXPECT_TRUE(stream_.handling());
  EXPECT_EQ(feed(frame(kSeriesPublic, kTidZipStream, 8,
                       {{kFieldZipStreamBody, Bytes(zipped.begin(), zipped.begin() + half)}}, 'C')),
            0);
  EXPECT_TRUE(stream_.handling());
  EXPECT_EQ(inflated(), Bytes());  // nothing before the last piece
  EXPECT_EQ(feed(frame(kSeriesPublic, kTidZipStream, 9,
                       {{kFieldZipStreamBody, Bytes(zipped.begin() + half, zipped.end())}})),
            0);
  EXPECT_FALSE(stream_.handling());
  EXPECT_EQ(inflated(), plain);
  EXPECT_EQ(countOf(processLogText(), "not continuous"), 0);
}

TEST_F(ZipStream, ASequenceGapIsLoggedAndTheStreamStillCompletes) {
  const Bytes plain = plainBytes(20000);
  std::vector<Bytes> frames = zipStreamFrames(plain, 100, 10);
  ASSERT_GE(frames.size(), 3u);
  // The peer skips number 12: the third packet and those after it come one later.
  for (size_t i = 2; i < frames.size(); ++i) {
    const uint32_t seqNo = 10 + i + 1;
    std::memcpy(&frames[i][14], &seqNo, sizeof(seqNo));
  }
  for (const Bytes& f : frames) EXPECT_EQ(feed(f), 0);
  EXPECT_EQ(inflated(), plain);
  const std::string log = processLogText();
  EXPECT_EQ(countOf(log, "zip stream sequence number is not continuous: last=11, now=13"), 1)
      << log;
  EXPECT_EQ(countOf(log, "not continuous"), 1) << log;
}

TEST_F(ZipStream, PiecesOutOfTurnAreRefused) {
  const Bytes plain = plainBytes(5000);
  const std::vector<Bytes> frames = zipStreamFrames(plain, 200, 1);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(feed(frames[1]), kErrZipBodyWithoutHeader);
  EXPECT_FALSE(stream_.handling());

  EXPECT_EQ(feed(frames[0]), 0);
  EXPECT_EQ(feed(frames[0]), kErrZipStreamBusy);  // the open stream stays as it was
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(feed(frames[i]), 0);
  EXPECT_EQ(inflated(), plain);
  const std::string log = processLogText();
  EXPECT_EQ(countOf(log, "can't handle zip stream body without header."), 1);
  EXPECT_EQ(countOf(log, "can't handle new zip stream while stream is handling."), 1);
}

TEST_F(ZipStream, AnnouncedRawSizeTooSmallFailsTheInflationAndClosesTheStream) {
  const Bytes plain = plainBytes(3000);
  const Bytes zipped = deflate(plain);
  EXPECT_EQ(feed(frame(kSeriesPrivate, kTidZipStream, 1,
                       {{kFieldZipStreamHeader, zipHeader(plain.size() - 1, zipped.size())},
                        {kFieldZipStreamBody, zipped}})),
            Z_BUF_ERROR);
  EXPECT_FALSE(stream_.handling());
  EXPECT_EQ(inflated(), Bytes());
  EXPECT_EQ(countOf(processLogText(), "unzip stream failed, error-code: -5, stream body size: " +
                                          std::to_string(zipped.size())),
            1);
}

TEST_F(ZipStream, HeadersThatCannotBeMetLeaveTheStreamIdle) {
  struct Case {
    const char* what;
    Bytes header;
    int32_t expected;
  };
  const uint64_t oneGiB = uint64_t{1} << 30;
  Bytes shortHeader = zipHeader(10, 10);
  shortHeader.pop_back();
  const Case cases[] = {
      {"raw size above 1 GiB", zipHeader(oneGiB + 1, 10), kErrBufferTooLarge},
      {"zip size above 1 GiB", zipHeader(10, oneGiB + 1), kErrBufferTooLarge},
      {"67 bytes", shortHeader, kErrTaskNoData},
  };
  for (const Case& c : cases) {
    KvtZipStream stream;
    const Bytes bytes =
        frame(kSeriesPrivate, kTidZipStream, 1, {{kFieldZipStreamHeader, c.header}});
    ASSERT_EQ(decoder_.decode(bytes.data(), bytes.size()), kFtdDecodedFtdc);
    EXPECT_EQ(stream.handleFtdPacket(decoder_), c.expected) << c.what;
    EXPECT_FALSE(stream.handling()) << c.what;
  }

  // A header of exactly 1 GiB is accepted, and claims no memory before its data comes.
  KvtZipStream stream;
  const Bytes bytes =
      frame(kSeriesPrivate, kTidZipStream, 1, {{kFieldZipStreamHeader, zipHeader(oneGiB, oneGiB)}});
  ASSERT_EQ(decoder_.decode(bytes.data(), bytes.size()), kFtdDecodedFtdc);
  EXPECT_EQ(stream.handleFtdPacket(decoder_), 0);
  EXPECT_TRUE(stream.handling());
}

TEST_F(ZipStream, PacketsWithoutStreamFieldsAndResetChangeNothingButTheOpenStream) {
  const Bytes plain = plainBytes(5000);
  const std::vector<Bytes> frames = zipStreamFrames(plain, 200, 1);
  EXPECT_EQ(feed(frame(kSeriesPrivate, kTidZipStream, 1, {{0x0003, Bytes(85, 0)}})), 0);
  EXPECT_FALSE(stream_.handling());
  EXPECT_EQ(feed(frames[0]), 0);
  EXPECT_EQ(feed(frame(kSeriesPrivate, kTidZipStream, 2, {{0x0003, Bytes(85, 0)}})), 0);
  EXPECT_TRUE(stream_.handling());
  stream_.reset();
  EXPECT_FALSE(stream_.handling());
  EXPECT_EQ(feed(frames[1]), kErrZipBodyWithoutHeader);
}

}  // namespace
}  // namespace kvt
