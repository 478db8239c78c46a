/*
 * Checks what a storage task keeps when it is filled, cleared and filled again, by copying a
 * record or by borrowing the producer's bytes. Several cases fill one task more than once, since
 * the rule under test is what may survive from an earlier fill and what must not. The byte
 * patterns come from one helper, so a test can wipe its source and still rebuild the expected
 * bytes. The later cases read the task's bytes through typed views and pass a packet from its task
 * to a handler.
 */
#include "mirror/storage_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mirror/record_copy.h"
#include "support/process_log.h"

namespace kvt {
namespace {

// Counts up from first and wraps at 256, so a shifted or cut copy shows: with 288 bytes from 1,
// index 255 holds 0 and the last byte is 32.
std::vector<uint8_t> bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(first + i);
  return data;
}

// Reads exactly length() bytes, so bytes left in the buffer from a longer record do not show here.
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
  // The room is there before any record is, so capacity() says nothing about whether data() is
  // null.
  EXPECT_EQ(task.capacity(), 1024u);
  EXPECT_EQ(task.runMode(), 0u);
}

TEST(StorageTask, KeepsAPrivateCopyOfTheRecord) {
  KvtStorageTask task;
  std::vector<uint8_t> record = bytes(288, 1);
  task.setData(record.data(), record.size());
  // The size stays the same, so the vector keeps its storage, and a task that had only kept the
  // pointer would now read 0xEE.
  record.assign(record.size(), 0xEE);
  EXPECT_EQ(copyOf(task), bytes(288, 1));
}

TEST(StorageTask, NoPointerOrNoLengthLeavesNoRecord) {
  const std::vector<uint8_t> record = bytes(64, 1);
  struct Case {
    const uint8_t* data;
    uint64_t length;
  };
  // Each case first stores a real 64-byte record, so the null pointer and zero length prove that
  // the old record was dropped.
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
  // The length falls to 100 while the buffer stays at 2000, so capacity must not be taken for the
  // size of the record.
  EXPECT_EQ(task.capacity(), 2000u);
  EXPECT_EQ(copyOf(task), small);
}

TEST(StorageTask, ARecordTooLargeForAnyBufferLeavesNoRecord) {
  KvtStorageTask task;
  const std::vector<uint8_t> record = bytes(16, 1);
  task.setData(record.data(), record.size());
  // Only 16 bytes stand behind the pointer, so the length has to be refused before anything is
  // read. The record stored just before goes too.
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
  // Frees the source, so the checks below can only pass on the task's own copy.
  first.reset();
  ASSERT_NE(task.errorInfo(), nullptr);
  EXPECT_EQ(task.errorInfo()->ErrorID, 31);
  EXPECT_STREQ(task.errorInfo()->ErrorMsg, "first");

  // A null error record leaves the last copy in place: the code is still 31.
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
  // A made-up address that is only stored and compared; reading through it would crash.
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

// A task that runs before its producer returns reads the producer's error record in place; a
// later report, which carries none, must not find it once the producer's bytes are gone, nor
// may a later copying fill bring it back.
TEST(StorageTask, ABorrowingFillReadsTheProducersErrorRecordOnlyForItsOwnEvent) {
  KvtStorageTask task;
  FtdRspInfo kept{};
  kept.ErrorID = 5;
  task.setErrorInfo(&kept);

  std::vector<uint8_t> record = bytes(192, 1);
  FtdRspInfo info{};
  info.ErrorID = -9;
  // Borrowing keeps the producer's addresses, so record and info must stay alive while the task is
  // read.
  task.fillFromEvent({303, 1, 1, 10, 0, record.data(), record.size(), &info}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  EXPECT_EQ(task.data(), record.data());
  EXPECT_EQ(task.errorInfo(), &info);

  // The copied code 5 is still held by the task, yet a borrowing fill without an error record
  // answers null.
  task.fillFromEvent({400, 1, 2, 11, 0, record.data(), record.size(), nullptr}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  EXPECT_EQ(task.errorInfo(), nullptr);

  task.fillFromEvent({303, 1, 1, 10, 0, record.data(), record.size(), &info}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  // The last argument is left out here, which makes this a copying fill.
  task.fillFromEvent({400, 1, 2, 12, 0, record.data(), record.size(), nullptr}, nullptr);
  ASSERT_NE(task.errorInfo(), nullptr);
  EXPECT_EQ(task.errorInfo()->ErrorID, 5) << "the last copy, not the borrowed record";
}

// A wire record is read where the task holds it whole; a short one is read from a padded copy
// of its own, never past the task's bytes, and a record that is not packed is always copied.
TEST(RecordView, ReadsAWholePackedRecordInPlaceAndPadsAShortOne) {
#pragma pack(push, 1)
  struct Packed {
    uint8_t head;
    uint32_t value;
    uint8_t tail[3];
  };
#pragma pack(pop)
  struct Aligned {
    uint32_t first;
    uint32_t second;
  };
  KvtStorageTask task;
  // Packed takes 1 + 4 + 3 = 8 bytes, so this 12-byte record is four longer. The plain view
  // accepts that and the exact view refuses it.
  const std::vector<uint8_t> longer = bytes(sizeof(Packed) + 4, 1);
  task.fillFromEvent({400, 0, 2, 1, 0, longer.data(), longer.size(), nullptr}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  {
    const RecordView<Packed> whole = recordOf<Packed>(task);
    ASSERT_TRUE(whole);
    EXPECT_EQ(static_cast<const void*>(&*whole), longer.data());
    EXPECT_EQ(whole->tail[2], 8);
    EXPECT_FALSE(exactRecordOf<Packed>(task));
    const RecordView<Aligned> copied = recordOf<Aligned>(task);
    EXPECT_NE(static_cast<const void*>(&*copied), longer.data());
    // Bytes 4 to 7 hold 5, 6, 7 and 8, which a little-endian machine reads as 0x08070605.
    EXPECT_EQ(copied->second, 0x08070605u);
  }

  const std::vector<uint8_t> shorter = bytes(3, 1);
  task.fillFromEvent({400, 0, 2, 1, 0, shorter.data(), shorter.size(), nullptr}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  const RecordView<Packed> padded = recordOf<Packed>(task);
  ASSERT_TRUE(padded);
  EXPECT_NE(static_cast<const void*>(&*padded), shorter.data());
  EXPECT_EQ(padded->head, 1);
  // The bytes 1, 2, 3 give head 1 and value 02 03 00 00, which is 0x0302. The braces make a copy,
  // because a packed field may be misaligned and cannot be bound to the reference EXPECT_EQ takes.
  EXPECT_EQ(uint32_t{padded->value}, 0x0302u);
  EXPECT_EQ(padded->tail[2], 0);

  task.fillFromEvent({400, 0, 2, 1, 0, nullptr, 0, nullptr}, nullptr,
                     KvtStorageTask::RecordHold::Borrow);
  EXPECT_FALSE(recordOf<Packed>(task));
}

// Keeps the addresses it is given, in order of arrival. The tests compare them and do not read
// through them.
class RecordingHandler : public FtdPacketHandler {
 public:
  void handleFtdPacket(FtdPacket* packet) override { handled.push_back(packet); }
  std::vector<FtdPacket*> handled;
};

TEST(FtdPacketTask, HandsItsPacketToTheSession) {
  RecordingHandler session;
  auto packet = std::make_unique<FtdPacket>();
  // Taken before the move, which leaves packet null.
  FtdPacket* raw = packet.get();
  KvtFtdPacketTask task(&session, std::move(packet));
  EXPECT_EQ(task.type(), TaskType::FtdPacket);
  EXPECT_EQ(task.doTask(), 0);
  EXPECT_EQ(session.handled, std::vector<FtdPacket*>{raw});
}

// Either missing part gives -1, and with a session but no packet the handler is not called at all.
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
