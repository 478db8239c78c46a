// The day's start as a broken or hostile trading system may send it: random declaration rates,
// yesterday positions and combined positions go through every reader and counter without
// reading or writing outside what they own, and nothing is left behind (run under the address
// sanitizer).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model/order_commission.h"
#include "model/pre_comb_position.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"
#include "model/record_text.h"
#include "model_fixture.h"
#include "support/test_seed.h"

namespace kvt {
namespace {

using testing_support::randomRecord;

/// Runs what the containers replay straight back into them, as the storage would.
class EchoContext : public model_test::TestContext {
 public:
  int32_t storeSync(const KvtStorageEvent& event) override {
    ++runs;
    if (event.eventID == storage_event::kPrePosition) {
      FtdPrePosition field;
      std::memcpy(&field, event.data, sizeof field);
      prePositions->addPrePosition(field);
    }
    return 0;
  }
  KvtPrePositionContainer* prePositions = nullptr;
  int runs = 0;
};

TEST(HostileDayStart, RandomBytesThroughTheFeeAndYesterdaysPositions) {
  std::mt19937 random(testing_support::testSeed());
  model_test::Mirror mirror;
  EchoContext echo;
  KvtPrePositionContainer prePositions(&echo);
  KvtPreSinglePositionContainer preSingles(&echo);
  KvtPreCombPositionContainer preCombs;
  echo.prePositions = &prePositions;
  KVTInstrumentInternal* instrument = mirror.instrument("cu2603", mirror.login({kExchangeShfe}));
  KvtOrderCommission* fee = orderCommissionOf(instrument);
  const KVTInstrument* record = instrument->publicPart();

  for (int round = 0; round < 300; ++round) {
    auto rates = randomRecord<FtdInstrumentDeclarationRate>(random);
    // Most rounds within the limits, so that rows load; the others anywhere.
    if (round % 3 != 0) {
      rates.levelCapacity = 1 + random() % 100;
      rates.rowCount = random() % 13;
    }
    fee->addDeclarationRate(rates);
    uint16_t flags = static_cast<uint16_t>(random());
    fee->countInsert(flags);
    fee->countCancel(flags);
    fee->countTrade(flags);
    fee->countQuoteDemand();
    EXPECT_FALSE(std::isnan(record->getOrderCommission()));
    record->getNextOrderCommissionRate();
    for (int a = -1; a <= record->getOrderCommissionRatioAmountLevelCount(); ++a) {
      for (int o = -1; o <= record->getOrderCommissionRatioOTRLevelCount(); ++o) {
        if (const KVTOrderCommissionRatio* cell = record->getOrderCommissionRatio(a, o)) {
          EXPECT_LE(cell->amountLower, cell->amountUpper);
        }
      }
    }

    auto pre = randomRecord<FtdPrePosition>(random);
    if (KvtPrePositionGroup* group = prePositions.addPrePosition(pre)) {
      group->setInstrument(instrument);
      for (uint8_t h = 0; h < kHedgeIndexCount; ++h) {
        EXPECT_EQ(group->getPrePosition(h)->getInstrument(), record);
      }
    }
    prePositions.parkPrePosition(pre);
    prePositions.replayParkedPrePosition(std::string(boundedText(pre.instrumentID)));

    auto single = randomRecord<FtdPreSinglePosition>(random);
    preSingles.addPreSinglePosition(single);
    preSingles.parkPreSinglePosition(single);
    preSingles.replayParkedPreSinglePosition(std::string(boundedText(single.instrumentID)));

    preCombs.addPreCombPosition(randomRecord<FtdPreCombPosition>(random));
  }
  EXPECT_EQ(echo.runs, 600);

  resetContainers({&prePositions, &preSingles, &preCombs});
  EXPECT_TRUE(prePositions.isEmpty());
  EXPECT_TRUE(preSingles.isEmpty());
  EXPECT_TRUE(preCombs.isEmpty());
  mirror.reset();
}

}  // namespace
}  // namespace kvt
