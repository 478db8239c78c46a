#include "wire/frame_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "frame_builders.h"
#include "support/test_seed.h"

namespace kvt {
namespace {

using namespace testing_frames;
using ::testing::ElementsAre;

/// Writes down every frame it is handed, as "keep-alive", "packet <tid> <seqNo> <bytes of
/// the fields>" or "stream error <code>".
class RecordingSink : public FrameSink {
 public:
  void onKeepAlive() override { events.push_back("keep-alive"); }
  void onPacket(const FtdPacket& packet) override {
    const FtdcHeader* header = packet.getFtdcHeader();
    std::ostringstream event;
    event << "packet " << header->tid << " " << header->seqNo;
    for (int32_t i = 0; i < packet.fieldCount(); ++i) {
      const FtdField* field = packet.getField(i);
      event << " " << field->fieldID << ":" << field->fieldLen;
      event.write(reinterpret_cast<const char*>(field->data), field->fieldLen);
    }
    events.push_back(event.str());
    if (onEachPacket) onEachPacket(packet);
  }
  void onStreamError(int32_t code) override {
    events.push_back("stream error " + std::to_string(code));
  }

  std::vector<std::string> events;
  std::function<void(const FtdPacket&)> onEachPacket;
};

/// A data frame whose one field of `size` bytes is filled with the letter for its number.
Bytes dataFrame(uint32_t seqNo, size_t size, uint32_t tid = 0x5002) {
  return frame(kSeriesPrivate, tid, seqNo,
               {{0x2508, Bytes(size, static_cast<uint8_t>('a' + seqNo % 26))}});
}

const Bytes kKeepAlive(std::begin(kKeepAliveFrame), std::end(kKeepAliveFrame));

/// A trading day's worth of frames: small and large ones, keep-alives between them, frames of
/// exactly 4096 bytes and runs of more than 16 in a window; about 40 KB.
std::vector<Bytes> dayOfFrames() {
  std::vector<Bytes> frames;
  uint32_t seqNo = 1;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) frames.push_back(dataFrame(seqNo++, 10 + i));
    frames.push_back(kKeepAlive);
    frames.push_back(dataFrame(seqNo++, 4096 - 30));  // exactly one window
    frames.push_back(dataFrame(seqNo++, 3000));
    frames.push_back(dataFrame(seqNo++, 2500));
    frames.push_back(kKeepAlive);
    frames.push_back(dataFrame(seqNo++, 1));
  }
  return frames;
}

std::vector<std::string> deliverInChunks(const Bytes& bytes, const std::vector<size_t>& chunks) {
  RecordingSink sink;
  FrameStream stream(sink);
  size_t at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const size_t length = std::min(chunks[i % chunks.size()], bytes.size() - at);
    EXPECT_EQ(stream.receive(bytes.data() + at, length), static_cast<int64_t>(length));
    at += length;
  }
  EXPECT_EQ(stream.pendingLength(), 0u);
  return sink.events;
}

TEST(FrameStream, OneStreamDeliveredWholeByteByByteOrCompressedGivesTheSameFrames) {
  const std::vector<Bytes> frames = dayOfFrames();
  const Bytes bytes = concat(frames);
  ASSERT_GT(bytes.size(), 4u * FrameStream::kWindow);

  const std::vector<std::string> whole = deliverInChunks(bytes, {bytes.size()});
  ASSERT_EQ(whole.size(), frames.size());
  EXPECT_EQ(whole[0], "packet 20482 1 9480:10" + std::string(10, 'b'));
  EXPECT_EQ(whole[20], "keep-alive");

  EXPECT_EQ(deliverInChunks(bytes, {1}), whole);

  std::mt19937 random(testing_support::testSeed());
  std::vector<size_t> chunks;
  for (int i = 0; i < 64; ++i) chunks.push_back(1 + random() % 9000);
  EXPECT_EQ(deliverInChunks(bytes, chunks), whole);

  const Bytes zipped = concat(zipStreamFrames(bytes, 1500, 100));
  EXPECT_EQ(deliverInChunks(zipped, {zipped.size()}), whole);
  EXPECT_EQ(deliverInChunks(zipped, {1}), whole);
}

TEST(FrameStream, APartialFrameWaitsForTheRestOfItsBytes) {
  RecordingSink sink;
  FrameStream stream(sink);
  const Bytes bytes = concat({dataFrame(1, 40), dataFrame(2, 40)});
  EXPECT_EQ(stream.receive(bytes.data(), 100), 100);
  EXPECT_THAT(sink.events, ElementsAre("packet 20482 1 9480:40" + std::string(40, 'b')));
  EXPECT_EQ(stream.pendingLength(), 30u);
  EXPECT_EQ(stream.receive(bytes.data() + 100, bytes.size() - 100), bytes.size() - 100);
  EXPECT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(stream.pendingLength(), 0u);
}

/// Everything the log says about frames after one hostile read.
struct Hostile {
  int64_t result;
  std::vector<std::string> events;
  std::string log;
};

Hostile receiveAll(const std::vector<Bytes>& reads) {
  RecordingSink sink;
  FrameStream stream(sink);
  Hostile out{0, {}, {}};
  for (const Bytes& read : reads) {
    out.result = stream.receive(read.data(), read.size());
    if (out.result < 0) {
      EXPECT_EQ(stream.pendingLength(), 0u);
      break;
    }
  }
  out.events = sink.events;
  out.log = processLogText();
  return out;
}

TEST(FrameStream, ABadFrameHeaderFailsTheReadAndDumpsOnlyThatHeader) {
  // The data frame carries a secret in its field; the dump must not show it.
  const Bytes secretFrame =
      frame(kSeriesDialog, 0x1001, 1, {{0x000a, {0xde, 0xad, 0xbe, 0xef, 0xde, 0xad}}});
  const Hostile hostile = receiveAll({concat({secretFrame, {0x07, 0x00, 0x16, 0x00}})});
  EXPECT_EQ(hostile.result, kErrFrameIncomplete);
  EXPECT_EQ(countOf(hostile.log,
                    "handle tcp data failed, error code: -1, parse protocol id "
                    "invalid."),
            1);
  EXPECT_EQ(countOf(hostile.log, "hex data: 4 \n 07 00 16 00"), 1) << hostile.log;
  EXPECT_EQ(countOf(hostile.log, "de ad"), 0);
}

TEST(FrameStream, AFrameThatDoesNotDecodeFailsTheReadAfterTheFramesBeforeIt) {
  Bytes bad = dataFrame(2, 100);
  bad[6] = 3;  // compression version
  const Hostile hostile = receiveAll({concat({dataFrame(1, 5), bad, dataFrame(3, 5)})});
  EXPECT_EQ(hostile.result, kErrFrameDecodeFailed);
  EXPECT_EQ(hostile.events.size(), 1u);
  EXPECT_EQ(countOf(hostile.log,
                    "decode ftd packet failed, error code: -10, decode compress "
                    "version invalid."),
            1);
  EXPECT_EQ(countOf(hostile.log, "hex data: 26 "), 1) << hostile.log;
  EXPECT_EQ(countOf(hostile.log, "hex data: "), 1);
}

TEST(FrameStream, AFrameLongerThanAWindowFailsInsteadOfStalling) {
  // A header announcing 5000 bytes, then the bytes, in one read or in several.
  Bytes tooLong = dataFrame(1, 5000 - 30);
  ASSERT_EQ(tooLong.size(), 5000u);
  for (const std::vector<Bytes>& reads :
       {std::vector<Bytes>{tooLong},
        std::vector<Bytes>{Bytes(tooLong.begin(), tooLong.begin() + 3000),
                           Bytes(tooLong.begin() + 3000, tooLong.end())}}) {
    const Hostile hostile = receiveAll(reads);
    EXPECT_EQ(hostile.result, kErrFrameIncomplete);
    EXPECT_TRUE(hostile.events.empty());
  }
  // Still short of a window, it waits.
  RecordingSink sink;
  FrameStream stream(sink);
  EXPECT_EQ(stream.receive(tooLong.data(), 4095), 4095);
  EXPECT_EQ(stream.pendingLength(), 4095u);
}

TEST(FrameStream, MoreThan16MiBPendingIsRefused) {
  const Bytes frame = dataFrame(1, 10);
  const Bytes head(frame.begin(), frame.begin() + 5);
  const Bytes flood(FrameStream::kMaxPending, 0);
  const Hostile hostile = receiveAll({head, flood});
  EXPECT_EQ(hostile.result, kErrFramePendingOverflow);
  EXPECT_EQ(countOf(hostile.log, "handle tcp data error: buffer overflow."), 1);
}

TEST(FrameStream, AStreamErrorIsReportedAndTheFramesAfterItStillCome) {
  const std::vector<Bytes> pieces = zipStreamFrames(concat({dataFrame(1, 5)}), 4, 1);
  ASSERT_GE(pieces.size(), 2u);
  const Hostile hostile = receiveAll({concat({pieces[1], dataFrame(2, 5)})});
  EXPECT_EQ(hostile.result, static_cast<int64_t>(pieces[1].size() + dataFrame(2, 5).size()));
  EXPECT_THAT(hostile.events,
              ElementsAre("stream error " + std::to_string(kErrZipBodyWithoutHeader),
                          "packet 20482 2 9480:5ccccc"));
}

TEST(FrameStream, AStreamInsideAStreamOrABadFrameInsideEndsTheStream) {
  const Bytes inner = concat(zipStreamFrames(dataFrame(9, 5), 2000, 1));
  Bytes badVersion = dataFrame(2, 5);
  badVersion[6] = 3;
  struct Case {
    const char* what;
    Bytes inflated;
    int32_t expected;
    bool firstFrameSeen;  // a bad frame header fails the whole split it is found in
  };
  const Case cases[] = {
      {"a stream packet", concat({dataFrame(1, 5), inner, dataFrame(3, 5)}), kErrZipStreamBusy,
       true},
      {"a frame that does not decode", concat({dataFrame(1, 5), badVersion, dataFrame(3, 5)}),
       kErrFrameDecodeFailed, true},
      {"a bad frame header", concat({dataFrame(1, 5), {0x09, 0, 0, 0}, dataFrame(3, 5)}),
       kErrFrameIncomplete, false},
  };
  for (const Case& c : cases) {
    const Bytes outer = concat(zipStreamFrames(c.inflated, 2000, 1));
    const Bytes after = dataFrame(4, 5);
    const Hostile hostile = receiveAll({concat({outer, after})});
    EXPECT_EQ(hostile.result, static_cast<int64_t>(outer.size() + after.size())) << c.what;
    std::vector<std::string> expected;
    if (c.firstFrameSeen) expected.push_back("packet 20482 1 9480:5bbbbb");
    expected.push_back("stream error " + std::to_string(c.expected));
    expected.push_back("packet 20482 4 9480:5eeeee");
    EXPECT_EQ(hostile.events, expected) << c.what;
  }
}

TEST(FrameStream, AnInflatedStreamIsFedOnceEvenWhenAHandlerResetsTheStream) {
  RecordingSink sink;
  FrameStream stream(sink);
  // The first inflated frame stands for a login answer, whose handler resets the stream.
  sink.onEachPacket = [&](const FtdPacket& packet) {
    if (packet.getFtdcHeader()->seqNo == 1) stream.resetZipStream();
  };
  // A partial frame at the end of the inflated bytes is dropped.
  const Bytes inflated = concat({dataFrame(1, 5), dataFrame(2, 5), Bytes{0x02, 0x00}});
  const Bytes zipped = concat(zipStreamFrames(inflated, 2000, 1));
  const Bytes fieldless = frame(kSeriesPrivate, kTidZipStream, 2, {{kFieldRspInfo, Bytes(85, 0)}});
  const Bytes all = concat({zipped, fieldless});
  EXPECT_EQ(stream.receive(all.data(), all.size()), static_cast<int64_t>(all.size()));
  EXPECT_THAT(sink.events, ElementsAre("packet 20482 1 9480:5bbbbb", "packet 20482 2 9480:5ccccc"));
  EXPECT_EQ(stream.pendingLength(), 0u);
}

TEST(FrameStream, TheSinkChoosesWhichPacketsAreStreamPieces) {
  struct DialogIsNoStream : RecordingSink {
    bool isStreamPacket(const FtdPacket& packet) override {
      return RecordingSink::isStreamPacket(packet) &&
             packet.getFtdcHeader()->seqSerials != kSeriesDialog;
    }
  } sink;
  FrameStream stream(sink);
  const Bytes dialog = frame(kSeriesDialog, kTidZipStream, 1, {{kFieldZipStreamBody, {1}}});
  const Bytes streamed = concat(zipStreamFrames(dataFrame(5, 100), 2000, 1, kSeriesPublic));
  const Bytes all = concat({dialog, streamed});
  EXPECT_EQ(stream.receive(all.data(), all.size()), static_cast<int64_t>(all.size()));
  EXPECT_THAT(sink.events, ElementsAre("packet 65554 1 40979:1\x01",
                                       "packet 20482 5 9480:100" + std::string(100, 'f')));
}

}  // namespace
}  // namespace kvt
