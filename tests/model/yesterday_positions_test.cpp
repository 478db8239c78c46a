// Yesterday's positions as the day starts: volumes per instrument and hedge flag, single
// holdings with their opening trades, combined positions, and the records that arrive before
// their instrument and wait for it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/pre_comb_position.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::setText;
using testing_support::logCount;

FtdPrePosition prePosition(const std::string& id, char hedgeFlag, int32_t longVolume,
                           int32_t shortVolume = 0) {
  FtdPrePosition field{};
  setText(field.instrumentID, id);
  field.hedgeFlag = hedgeFlag;
  field.longYdPosition = longVolume;
  field.shortYdPosition = shortVolume;
  return field;
}

FtdPreSinglePosition preSingle(const std::string& id, char hedgeFlag,
                               const std::vector<uint8_t>& tradeID, char direction = '0') {
  FtdPreSinglePosition field{};
  setText(field.instrumentID, id);
  field.hedgeFlag = hedgeFlag;
  std::memcpy(field.tradeId.bytes, tradeID.data(), std::min(tradeID.size(), size_t{13}));
  field.direction = direction;
  field.volume = 3;
  field.lastSettlementPrice = 70120.0;
  return field;
}

/// The storage as the containers see it: what they run again, each a copy.
class ReplayContext : public model_test::TestContext {
 public:
  struct Run {
    KvtStorageEvent event;
    std::vector<uint8_t> bytes;
  };
  int32_t storeSync(const KvtStorageEvent& event) override {
    runs.push_back({event, std::vector<uint8_t>(event.data, event.data + event.length)});
    if (onRun) onRun(event);
    return 0;
  }
  template <class Field>
  Field fieldOf(size_t i) const {
    Field field;
    std::memcpy(&field, runs.at(i).bytes.data(), sizeof field);
    return field;
  }
  std::vector<Run> runs;
  std::function<void(const KvtStorageEvent&)> onRun;
};

TEST(PrePositions, FillTheRecordOfTheirHedgeFlag) {
  KvtPrePositionContainer container;
  KvtPrePositionGroup* group = container.addPrePosition(prePosition("cu2603", '1', 5, 2));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(container.addPrePosition(prePosition("cu2603", '3', 7)), group);
  EXPECT_EQ(container.count(), 1u);
  EXPECT_EQ(container.find("cu2603"), group);

  const struct {
    uint8_t hedge;
    uint8_t hedgeIndex;
    uint32_t longVolume, shortVolume;
  } records[] = {{0, 1, 0, 0}, {1, 1, 5, 2}, {2, 1, 0, 0}, {3, 3, 7, 0}};
  for (const auto& r : records) {
    SCOPED_TRACE(int(r.hedge));
    const KVTPrePositionInternal* record = group->getRecord(r.hedge);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->hedgeIndex, r.hedgeIndex);
    EXPECT_EQ(record->longYdPosition, r.longVolume);
    EXPECT_EQ(record->shortYdPosition, r.shortVolume);
    EXPECT_EQ(record->group, group);
  }
  EXPECT_EQ(group->getRecord(4), nullptr);
  EXPECT_EQ(group->getPrePosition(4), nullptr);
}

TEST(PrePositions, RefuseHedgeFlagsOutsideZeroToThreeButKeepTheGroup) {
  KvtPrePositionContainer container;
  for (const char flag : {'4', '/', '\xff', '\0'}) {
    SCOPED_TRACE(int(flag));
    EXPECT_EQ(container.addPrePosition(prePosition("cu2603", flag, 5)), nullptr);
  }
  KvtPrePositionGroup* group = container.find("cu2603");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(container.count(), 1u);
  for (uint8_t h = 0; h < kHedgeIndexCount; ++h) EXPECT_EQ(group->getRecord(h)->longYdPosition, 0u);
}

TEST(PrePositions, LinkTheirInstrumentAndItsPreSettlementPrice) {
  model_test::Mirror mirror;
  KVTInstrumentInternal* instrument = mirror.instrument("cu2603", mirror.login({kExchangeShfe}));
  instrument->marketData.preSettlementPrice = 70120.0;
  KvtPrePositionContainer container;
  KvtPrePositionGroup* group = container.addPrePosition(prePosition("cu2603", '1', 5));
  const KVTPrePosition* record = group->getPrePosition(1);
  EXPECT_EQ(record->getInstrument(), nullptr);

  group->setInstrument(instrument);
  for (uint8_t h = 0; h < kHedgeIndexCount; ++h) {
    EXPECT_EQ(group->getPrePosition(h)->getInstrument(), instrument->publicPart());
    EXPECT_EQ(group->getRecord(h)->preSettlementPrice, 70120.0);
  }
  ASSERT_EQ(instrument->setPrePosition(1, group->getRecord(1)), 0);
  EXPECT_EQ(instrument->publicPart()->getPrePosition(1), record);
}

TEST(PrePositions, ParkedPerInstrumentAndHedgeFlagAndAllReplayed) {
  ReplayContext context;
  KvtPrePositionContainer container(&context);
  container.parkPrePosition(prePosition("cu2603", '1', 5));
  container.parkPrePosition(prePosition("cu2603", '3', 7));
  container.parkPrePosition(prePosition("cu2603", '1', 6));  // replaces the first
  container.parkPrePosition(prePosition("al2604", '1', 9));
  EXPECT_EQ(container.parkedCount("cu2603"), 2u);

  container.replayParkedPrePosition("cu2603");
  ASSERT_EQ(context.runs.size(), 2u);
  for (const ReplayContext::Run& run : context.runs) {
    EXPECT_EQ(run.event.eventID, storage_event::kPrePosition);
    EXPECT_EQ(run.event.length, 96u);
    EXPECT_EQ(run.event.seqSeries, 0u);
    EXPECT_EQ(run.event.seqNo, 0u);
    EXPECT_EQ(run.event.errorInfo, nullptr);
  }
  const auto first = context.fieldOf<FtdPrePosition>(0);
  const auto second = context.fieldOf<FtdPrePosition>(1);
  EXPECT_EQ(first.hedgeFlag, '1');
  EXPECT_EQ(first.longYdPosition, 6);
  EXPECT_EQ(second.hedgeFlag, '3');
  EXPECT_EQ(second.longYdPosition, 7);

  container.replayParkedPrePosition("cu2603");  // forgotten once run
  EXPECT_EQ(context.runs.size(), 2u);
  EXPECT_EQ(container.parkedCount("al2604"), 1u);
}

TEST(PrePositions, AReplayThatParksAgainKeepsTheRecord) {
  ReplayContext context;
  KvtPrePositionContainer container(&context);
  // The storage still finds no instrument and parks what it is given.
  context.onRun = [&](const KvtStorageEvent& event) {
    FtdPrePosition field;
    std::memcpy(&field, event.data, sizeof field);
    container.parkPrePosition(field);
  };
  container.parkPrePosition(prePosition("cu2603", '1', 5));
  container.replayParkedPrePosition("cu2603");
  EXPECT_EQ(context.runs.size(), 1u);
  EXPECT_EQ(container.parkedCount("cu2603"), 1u);
}

TEST(PrePositions, ClearDropsGroupsAndParkedRecords) {
  ReplayContext context;
  KvtPrePositionContainer container(&context);
  container.addPrePosition(prePosition("cu2603", '1', 5));
  container.parkPrePosition(prePosition("al2604", '1', 9));
  container.clear();
  EXPECT_TRUE(container.isEmpty());
  EXPECT_EQ(container.find("cu2603"), nullptr);
  container.replayParkedPrePosition("al2604");
  EXPECT_TRUE(context.runs.empty());
}

TEST(PreSinglePositions, ReadTheOpeningTradeInBothFormsAndTheDirection) {
  const std::vector<uint8_t> binary = {0x00, 0xA5, 0x01, 0x04, 0x39, 0x30, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> foreignMarker = {0x00, 0xA5, 0x02, 0x04, 0x39, 0x30};
  const std::vector<uint8_t> decimal = {'1', '2', '3', '4', '5'};
  const struct {
    std::vector<uint8_t> tradeID;
    char direction;
    int64_t expectedTrade;
    uint8_t expectedDirection;
  } cases[] = {
      {binary, '0', 12345, kPreSingleLong},
      {decimal, '1', 12345, kPreSingleShort},
      {foreignMarker, '2', 0, kPreSingleUnknown},
  };
  for (const auto& c : cases) {
    KvtPreSinglePositionContainer container;
    KvtPreSinglePositionGroup* group =
        container.addPreSinglePosition(preSingle("cu2603", '2', c.tradeID, c.direction));
    ASSERT_NE(group, nullptr);
    const KVTPreSinglePositionInternal* record = group->getRecord(2);
    EXPECT_EQ(record->tradeID, c.expectedTrade);
    EXPECT_EQ(record->direction, c.expectedDirection);
    EXPECT_EQ(record->hedgeIndex, 2);
    EXPECT_EQ(record->volume, 3u);
    EXPECT_EQ(record->lastSettlementPrice, 70120.0);
    EXPECT_EQ(group->getRecord(1)->hedgeIndex, 1);
    EXPECT_EQ(group->getRecord(1)->volume, 0u);
  }
  KvtPreSinglePositionContainer container;
  EXPECT_EQ(container.addPreSinglePosition(preSingle("cu2603", '7', decimal)), nullptr);
  EXPECT_NE(container.find("cu2603"), nullptr);
  EXPECT_EQ(container.find("cu2603")->getRecord(4), nullptr);
}

TEST(PreSinglePositions, ParkedAndReplayedAsTheirOwnEvent) {
  ReplayContext context;
  KvtPreSinglePositionContainer container(&context);
  container.parkPreSinglePosition(preSingle("cu2603", '1', {'7'}));
  container.parkPreSinglePosition(preSingle("cu2603", '2', {'8'}));
  container.replayParkedPreSinglePosition("cu2603");
  ASSERT_EQ(context.runs.size(), 2u);
  EXPECT_EQ(context.runs[0].event.eventID, storage_event::kPreSinglePosition);
  EXPECT_EQ(context.runs[0].event.length, 128u);
  EXPECT_EQ(context.fieldOf<FtdPreSinglePosition>(1).hedgeFlag, '2');
}

TEST(PreCombPositions, ARepeatedCombInstrumentOverwritesWithAWarning) {
  KvtPreCombPositionContainer container;
  FtdPreCombPosition field{};
  std::memset(field.combInstrumentID, 'S', sizeof field.combInstrumentID);  // all 36 used
  field.combPosition = 3;
  KvtPreCombPosition* first = container.addPreCombPosition(field);
  field.combPosition = 4;
  EXPECT_EQ(container.addPreCombPosition(field), first);
  EXPECT_EQ(container.count(), 1u);
  const int32_t volume = first->field.combPosition;
  EXPECT_EQ(volume, 4);
  EXPECT_EQ(logCount("comb-position conflicted, comb-instrument-id=" + std::string(36, 'S') +
                     ", comb-position=4"),
            1u);

  // The storage reset clears them with the rest of yesterday.
  container.clear();
  EXPECT_TRUE(container.isEmpty());
  EXPECT_EQ(container.find(std::string(36, 'S')), nullptr);
}

}  // namespace
}  // namespace kvt
