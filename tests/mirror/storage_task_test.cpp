#include "mirror/storage_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/process_log.h"

namespace kvt {
namespace {

std::vector<uint8_t> bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(first + i);
  return data;
}

std::vector<uint8_t> copyOf(const KvtStorageTask& task) {
  return std::vector<uint8_t>(task.data(), task.data() + task.length());
}

TEST(StorageTask, StartsEmptyWithRoomForOneKilobyte) {
  const KvtStorageTask task;
  EXPECT_EQ(task.type(), TaskType::Storage);
  EXPECT_EQ(task.data(), nullptr);
  EXPECT_EQ(task.length(), 0u);
  EXPECT_EQ(task.errorInfo(), nullptr);
  EXPECT_EQ(task.storage(), nullptr);
  EXPECT_EQ(task.capacity(), 1024u);
  EXPECT_EQ(task.runMode(), 0u);
}

TEST(StorageTask, KeepsAPrivateCopyOfTheRecord) {
  KvtStorageTask task;
  std::vector<uint8_t> record = bytes(288, 1);
  task.setData(record.data(), record.size());
  record.assign(record.size(), 0xEE);
  EXPECT_EQ(copyOf(task), bytes(288, 1));
}

TEST(StorageTask, NoPointerOrNoLengthLeavesNoRecord) {
  const std::vector<uint8_t> record = bytes(64, 1);
  struct Case {
    const uint8_t* data;
    uint64_t length;
  };
  for (const Case c : {Case{nullptr, 64}, Case{record.data(), 0}, Case{nullptr, 0}}) {
    KvtStorageTask task;
    task.setData(record.data(), record.size());
    task.setData(c.data, c.length);
    EXPECT_EQ(task.data(), nullptr);
    EXPECT_EQ(task.length(), 0u);
  }
}

TEST(StorageTask, TheBufferGrowsForALargerRecordAndIsKeptForSmallerOnes) {
  KvtStorageTask task;
  const std::vector<uint8_t> large = bytes(2000, 3);
  task.setData(large.data(), large.size());
  EXPECT_EQ(task.capacity(), 2000u);
  EXPECT_EQ(copyOf(task), large);

  const std::vector<uint8_t> small = bytes(100, 9);
  task.setData(small.data(), small.size());
  EXPECT_EQ(task.capacity(), 2000u);
  EXPECT_EQ(copyOf(task), small);
}

TEST(StorageTask, ARecordTooLargeForAnyBufferLeavesNoRecord) {
  KvtStorageTask task;
  const std::vector<uint8_t> record = bytes(16, 1);
  task.setData(record.data(), record.size());
  task.setData(record.data(), ByteBuffer::kMaxCapacity + 1);
  EXPECT_EQ(task.data(), nullptr);
  EXPECT_EQ(task.length(), 0u);
}

// The error record is copied as it travels, 85 bytes; a larger copy would read past a record
// that ends where its allocation ends.
TEST(StorageTask, AnErrorCopyStaysUntilTheNextErrorRecord) {
  KvtStorageTask task;
  auto first = std::make_unique<FtdRspInfo>();
  first->ErrorID = 31;
  std::memcpy(first->ErrorMsg, "first", 6);
  task.setErrorInfo(first.get());
  first.reset();
  ASSERT_NE(task.errorInfo(), nullptr);
  EXPECT_EQ(task.errorInfo()->ErrorID, 31);
  EXPECT_STREQ(task.errorInfo()->ErrorMsg, "first");

  task.setErrorInfo(nullptr);
  EXPECT_EQ(task.errorInfo()->ErrorID, 31);

  auto second = std::make_unique<FtdRspInfo>();
  second->ErrorID = -7;
  std::memcpy(second->ErrorMsg, "second", 7);
  task.setErrorInfo(second.get());
  EXPECT_EQ(task.errorInfo()->ErrorID, -7);
  EXPECT_STREQ(task.errorInfo()->ErrorMsg, "second");
}

TEST(StorageTask, IsFilledFromAnEventWithoutKeepingItsPointers) {
  KvtStorageTask task;
  std::vector<uint8_t> record = bytes(224, 5);
  FtdRspInfo info{};
  info.ErrorID = 12;
  const KvtStorageEvent event{401, 17, 2, 3400, 2, record.data(), record.size(), &info};
  auto* storage = reinterpret_cast<KvtSessionStorage*>(0x1000);
  task.fillFromEvent(event, storage);
  record.assign(record.size(), 0);
  info.ErrorID = 0;

  EXPECT_EQ(task.eventID(), 401u);
  EXPECT_EQ(task.requestID(), 17u);
  EXPECT_EQ(task.seqSeries(), 2u);
  EXPECT_EQ(task.seqNo(), 3400u);
  EXPECT_EQ(task.replayCount(), 2u);
  EXPECT_EQ(task.storage(), storage);
  EXPECT_EQ(copyOf(task), bytes(224, 5));
  EXPECT_EQ(task.errorInfo()->ErrorID, 12);
}

class RecordingHandler : public FtdPacketHandler {
 public:
  void handleFtdPacket(FtdPacket* packet) override { handled.push_back(packet); }
  std::vector<FtdPacket*> handled;
};

TEST(FtdPacketTask, HandsItsPacketToTheSession) {
  RecordingHandler session;
  auto packet = std::make_unique<FtdPacket>();
  FtdPacket* raw = packet.get();
  KvtFtdPacketTask task(&session, std::move(packet));
  EXPECT_EQ(task.type(), TaskType::FtdPacket);
  EXPECT_EQ(task.doTask(), 0);
  EXPECT_EQ(session.handled, std::vector<FtdPacket*>{raw});
}

TEST(FtdPacketTask, WithoutPacketOrSessionDoesNothing) {
  RecordingHandler session;
  KvtFtdPacketTask noPacket(&session, nullptr);
  EXPECT_EQ(noPacket.doTask(), -1);
  KvtFtdPacketTask noSession(nullptr, std::make_unique<FtdPacket>());
  EXPECT_EQ(noSession.doTask(), -1);
  EXPECT_TRUE(session.handled.empty());
}

}  // namespace
}  // namespace kvt
