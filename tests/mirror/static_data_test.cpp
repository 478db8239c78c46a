// A static push fed by hand, record by record, and the graph of the mirror it builds.
#include <gtest/gtest.h>

#include "model/exchange.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "model/product_group.h"
#include "model/record_text.h"
#include "storage_fixture.h"
#include "wire/error_messages.h"

namespace kvt {
namespace {

namespace ev = storage_event;
using mirror_test::setText;
using mirror_test::StorageFixture;
using mirror_test::val;

// Joins the gtest fixture with StorageFixture, so each test starts from a new storage, host and
// recording adapter. The helpers below look up what the storage built from the pushed records and
// own nothing.
class StaticDataTest : public ::testing::Test, public StorageFixture {
 protected:
  KVTInstrumentInternal* instrumentOf(const char* id) { return storage.instruments().find(id); }
  // Gives nullptr for an unknown instrument, for one without a product and for a product without a
  // family, so a test can ask for the family before any record has made one.
  KvtProductFamily* familyOf(const char* instrumentID) {
    KVTInstrumentInternal* i = instrumentOf(instrumentID);
    return i == nullptr || i->product == nullptr ? nullptr : i->product->family;
  }
  // Reads the family without a null check, so call it only where a family must exist. The copy
  // into std::string makes the comparison one of text, not of addresses.
  static std::string idOf(const KvtProductFamily* family) {
    return std::string(boundedText(family->familyID));
  }
};

TEST_F(StaticDataTest, PushBuildsTheGraphAndTurnsTheTrackerReady) {
  login({4, 5});
  // The subscription answers announce the last packet of each static topic.
  KvtDataReadyTracker& tracker = storage.tracker();
  // One counter numbers the packets of all three topics: the instruments take 1 to 4, the margin
  // parameters 5 and 6, the hedge rule 7. Each topic therefore expects the number of its own last
  // packet, not a count of its records. Adding a push shifts every number after it.
  tracker.setExpectedSeqNo(2, 4);   // instruments
  tracker.setExpectedSeqNo(14, 6);  // combination margin parameters
  tracker.setExpectedSeqNo(15, 7);  // hedge rules
  EXPECT_FALSE(tracker.isStaticDataReady());

  uint32_t seqNo = 0;
  // Notes the packet's number under its topic before the storage gets the record, and uses the
  // same number for both. Returns the result of the store.
  auto push = [&](uint32_t topic, uint32_t eventID, const auto& record) {
    tracker.setMaxSeqNo(topic, ++seqNo);  // the session notes each packet it accepts
    return sync(eventID, record, seqNo);
  };
  EXPECT_EQ(push(2, ev::kInstrument, instrument(4, 1, "SR505", "SR", "SR")), 0);
  EXPECT_EQ(push(2, ev::kInstrument, instrument(4, 2, "CF505", "CF", "CF")), 0);
  EXPECT_EQ(push(2, ev::kInstrument, instrument(5, 3, "IF2505", "IF", "IF")), 0);
  // Comes after IF2505, which it names as underlying, so that the pointer to the underlying can be
  // set when the option is stored.
  EXPECT_EQ(push(2, ev::kInstrument, option(5, 4, "IO2505-C-4000", "IO", "IO", "IF2505")), 0);
  EXPECT_EQ(push(14, ev::kCombMarginParam, czceParam(1)), 0);
  EXPECT_EQ(push(14, ev::kCombMarginParam, czceParam(2)), 0);
  // Comes after the parameters of instruments 1 and 2, since they put the SR and CF families into
  // a cluster. A rule on a family without a cluster is refused.
  EXPECT_EQ(push(15, ev::kProductHedgeRule, czceRule(3, "SR", "CF", 0, 0.4)), 0);
  // The seventh push brought topic 15 to its expected 7, after topics 2 and 14 had reached 4 and
  // 6, so the tracker turns ready only here.
  EXPECT_TRUE(tracker.isStaticDataReady());

  // Groups and products hang on the exchange of their instruments.
  KVTInstrumentInternal* sugar = instrumentOf("SR505");
  // Asserts rather than expects, because the lines below dereference the pointer.
  ASSERT_NE(sugar, nullptr);
  // The reference index is the instrumentIndex of the record, by which the margin parameters name
  // their instrument.
  EXPECT_EQ(storage.instruments().findByRefIndex(1), sugar);
  ASSERT_NE(sugar->product, nullptr);
  EXPECT_EQ(boundedText(sugar->product->productID), "SR");
  EXPECT_EQ(val(sugar->product->productClass), KVT_PRODUCT_CLASS_FUTURES);
  EXPECT_EQ(val(sugar->product->volumeMultiple), 10u);
  EXPECT_EQ(sugar->exchange(), storage.exchanges().findByDescriptor(4));
  EXPECT_EQ(instrumentOf("IF2505")->exchange(), storage.exchanges().findByDescriptor(5));
  EXPECT_EQ(storage.exchanges().findByDescriptor(4)->productGroupCount(), 2);

  // The option joins the family of its underlying's product.
  KVTInstrumentInternal* option = instrumentOf("IO2505-C-4000");
  EXPECT_EQ(option->underlying, instrumentOf("IF2505"));
  // The option's own group and product are both IO, yet its family is IF: the underlying decides,
  // not the option's record.
  EXPECT_EQ(idOf(familyOf("IO2505-C-4000")), "IF");
  EXPECT_EQ(familyOf("IF2505"), familyOf("IO2505-C-4000"));

  // Every CZCE family is in the one cluster, which holds the rule.
  KvtProductCluster* cluster = storage.productClusters().find("spbm-cluster");
  ASSERT_NE(cluster, nullptr);
  EXPECT_EQ(cluster->exchange, storage.exchanges().findByDescriptor(4));
  EXPECT_EQ(familyOf("SR505")->cluster, cluster);
  EXPECT_EQ(familyOf("CF505")->cluster, cluster);
  // Only SR and CF had parameters pushed. The rule has type 0 and is counted among the ordinary
  // rules, not the add-on ones.
  EXPECT_EQ(cluster->families.count(), 2u);
  EXPECT_EQ(cluster->hedgeRuleCount(), 1u);
  EXPECT_EQ(storage.productHedgeRules().count(), 1u);
  EXPECT_EQ(storage.productHedgeRules().findByPriority(3)->leftFamily, familyOf("SR505"));
}

TEST_F(StaticDataTest, PlaceholderGroupsAndProductsExistOncePerExchange) {
  login({1, 3});
  // An empty group and product ID make the storage use a placeholder group named default and a
  // placeholder product named null.
  EXPECT_EQ(sync(ev::kInstrument, instrument(1, 1, "au2506", "", "")), 0);
  EXPECT_EQ(sync(ev::kInstrument, instrument(3, 2, "m2505", "", "")), 0);
  EXPECT_EQ(sync(ev::kInstrument, instrument(1, 3, "ag2506", "", "")), 0);

  KVTInstrumentInternal* gold = instrumentOf("au2506");
  KVTInstrumentInternal* meal = instrumentOf("m2505");
  // The two placeholder products have the same ID, so only their addresses show that each exchange
  // has its own. The next check shows that two instruments of one exchange share it.
  ASSERT_NE(gold->product, meal->product);
  EXPECT_EQ(instrumentOf("ag2506")->product, gold->product);
  EXPECT_EQ(gold->exchange(), storage.exchanges().findByDescriptor(1));
  EXPECT_EQ(meal->exchange(), storage.exchanges().findByDescriptor(3));
  for (KVTInstrumentInternal* i : {gold, meal}) {
    EXPECT_EQ(boundedText(i->product->productID), "null");
    EXPECT_EQ(boundedText(i->product->group->productGroupID), "default");
  }
  // The prepared order messages carry each exchange's own token.
  EXPECT_EQ(val(gold->orderInsertTemplate().as<KvtOrderInsertMessage>()->head.token), 500u);
  // login numbers the tokens from 500 in the order given, so exchange 1 gets 500 and exchange 3
  // gets 501.
  EXPECT_EQ(val(meal->orderInsertTemplate().as<KvtOrderInsertMessage>()->head.token), 501u);
  // Each product's family is named after it.
  EXPECT_EQ(idOf(familyOf("au2506")), "null");
  // Both exchanges have a group called default. The lookup by ID gives the one of au2506, which
  // was stored first.
  EXPECT_EQ(storage.productGroups().find("default"), gold->product->group);
}

TEST_F(StaticDataTest, OptionWithUnknownUnderlyingJoinsTheFamilyOfItsGroup) {
  login({1});
  // cu2505 is never pushed, so the option has no underlying to take a family from. The family is
  // then named after the group cuopt, not the product cu_o, and the underlying stays null.
  EXPECT_EQ(sync(ev::kInstrument, option(1, 1, "cu2505C70000", "cuopt", "cu_o", "cu2505")), 0);
  EXPECT_EQ(idOf(familyOf("cu2505C70000")), "cuopt");
  EXPECT_EQ(instrumentOf("cu2505C70000")->underlying, nullptr);
}

TEST_F(StaticDataTest, RcamsFamiliesComeFromTheParametersAndKeepTheirHighestRates) {
  login({5});
  // With these two settings in place, the instruments below arrive without getting a family. The
  // checks before the first parameter record prove it.
  storage.systemInfoRecord().combMarginEnabled = 1;
  storage.systemInfoRecord().combMarginType = 2;
  sync(ev::kInstrument, instrument(5, 1, "IF2505", "IF", "IF"));
  sync(ev::kInstrument, instrument(5, 2, "IH2505", "IH", "IH"));
  sync(ev::kInstrument, instrument(5, 3, "IC2505", "IC", "IC"));
  sync(ev::kInstrument, instrument(5, 4, "IM2505", "IM", "IM"));
  EXPECT_EQ(familyOf("IF2505"), nullptr);
  EXPECT_TRUE(storage.productFamilies().isEmpty());

  // Family 7 gets the rates 0.3 and then 0.6 and ends at 0.6; family 8 gets 0.2 and then 0.4 and
  // ends at 0.4. Instruments 1 and 2 join family 7, instruments 3 and 4 family 8.
  EXPECT_EQ(sync(ev::kCombMarginParam, cffexParam(1, 7, 30, 0.3, 0.1)), 0);
  EXPECT_EQ(sync(ev::kCombMarginParam, cffexParam(2, 7, 30, 0.6, 0.2)), 0);
  EXPECT_EQ(sync(ev::kCombMarginParam, cffexParam(3, 8, 30, 0.2, 0.1)), 0);
  EXPECT_EQ(sync(ev::kCombMarginParam, cffexParam(4, 8, 31, 0.4, 0.1)), 0);
  KvtProductFamily* seven = storage.productFamilies().find("7");
  KvtProductFamily* eight = storage.productFamilies().find("8");
  ASSERT_NE(seven, nullptr);
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(familyOf("IH2505"), seven);
  EXPECT_EQ(seven->highestIntraInstrumentOffsetRate, 0.6);
  EXPECT_EQ(seven->maxHedgeRuleRate, 0.6);
  EXPECT_EQ(eight->highestIntraInstrumentOffsetRate, 0.4);
  // No record of family 8 has a rate of 0.5, its highest being 0.4, so this value comes from the
  // mirror itself. Family 7 shows 0.6 because its own rate is larger.
  EXPECT_EQ(eight->maxHedgeRuleRate, 0.5);
  // A futures family takes the group of the product that joined it last.
  EXPECT_EQ(seven->group, instrumentOf("IH2505")->product->group);
  // A family keeps the cluster and floor rate of the record that linked it.
  EXPECT_EQ(eight->cluster, storage.productClusters().find("30"));
  // cffexParam puts 0.25 into each record it builds. The cluster checked above is 30 from the
  // third record, although the fourth names 31.
  EXPECT_EQ(eight->optionsFloorRate, 0.25);
}

TEST_F(StaticDataTest, CffexRuleRatesRaiseTheFamiliesMaximum) {
  login({5});
  sync(ev::kInstrument, instrument(5, 1, "IF2505", "IF", "IF"));
  sync(ev::kInstrument, instrument(5, 2, "IH2505", "IH", "IH"));
  // The parameters carry zero rates, so the 0.7 expected below can only come from the rules.
  sync(ev::kCombMarginParam, cffexParam(1, 3, 30, 0, 0));
  sync(ev::kCombMarginParam, cffexParam(2, 4, 30, 0, 0));
  EXPECT_EQ(sync(ev::kProductHedgeRule, cffexRule(1, 3, 4, 0.7)), 0);
  // The lower rate comes second on purpose: 0.6 must not replace 0.7, while the rule itself still
  // counts in the cluster.
  EXPECT_EQ(sync(ev::kProductHedgeRule, cffexRule(2, 3, 4, 0.6)), 0);
  // A rule raises the maximum of its left and its right family alike. The trace names the family
  // if a check fails.
  for (const char* id : {"3", "4"}) {
    SCOPED_TRACE(id);
    KvtProductFamily* family = storage.productFamilies().find(id);
    EXPECT_EQ(family->highestHedgeRuleRate, 0.7);
    EXPECT_EQ(family->maxHedgeRuleRate, 0.7);
  }
  EXPECT_EQ(storage.productClusters().find("30")->hedgeRuleCount(), 2u);
}

TEST_F(StaticDataTest, HedgeRulesGoToTheirClusterOnceByPriority) {
  login({4});
  sync(ev::kInstrument, instrument(4, 1, "SR505", "SR", "SR"));
  sync(ev::kInstrument, instrument(4, 2, "CF505", "CF", "CF"));
  sync(ev::kInstrument, instrument(4, 3, "TA505", "TA", "TA"));
  sync(ev::kCombMarginParam, czceParam(1));
  sync(ev::kCombMarginParam, czceParam(2));

  // Type 2 goes to the add-on rules of the cluster and type 1 to the ordinary ones, hence one of
  // each below.
  EXPECT_EQ(sync(ev::kProductHedgeRule, czceRule(1, "SR", "CF", 2, 0.3)), 0);
  EXPECT_EQ(sync(ev::kProductHedgeRule, czceRule(2, "SR", "CF", 1, 0.2)), 0);
  EXPECT_EQ(sync(ev::kProductHedgeRule, czceRule(2, "CF", "SR", 0, 0.9)), 0);  // conflict
  KvtProductCluster* cluster = storage.productClusters().find("spbm-cluster");
  EXPECT_EQ(cluster->addonHedgeRuleCount(), 1u);
  EXPECT_EQ(cluster->hedgeRuleCount(), 1u);
  // The third rule repeats priority 2. It is accepted with 0 and counted here, but the cluster
  // does not take it and the lookup by priority still gives the first one, with rate 0.2.
  EXPECT_EQ(storage.productHedgeRules().count(), 3u);
  EXPECT_EQ(storage.productHedgeRules().findByPriority(2)->rate, 0.2);

  // TA has no cluster yet, XX no family; SHFE sends none the mirror reads.
  EXPECT_EQ(sync(ev::kProductHedgeRule, czceRule(4, "SR", "TA", 0, 0.1)), -25021);
  // TA has a family from its instrument but no parameter record, which gives -25021 above; XX was
  // never seen at all, which gives -25034.
  EXPECT_EQ(sync(ev::kProductHedgeRule, czceRule(5, "SR", "XX", 0, 0.1)), -25034);
  FtdProductHedgeRule shfe{};
  shfe.exchangeDescriptor = 1;
  EXPECT_EQ(sync(ev::kProductHedgeRule, shfe), -10002);
  // The three refused rules left no trace in the store.
  EXPECT_EQ(storage.productHedgeRules().count(), 3u);
}

TEST_F(StaticDataTest, DceParametersLinkOnlyWhenEnabledAndFromTheFirstThatLinks) {
  login({3});
  sync(ev::kInstrument, instrument(3, 1, "m2505", "m", "m"));
  sync(ev::kInstrument, instrument(3, 2, "m2509", "m", "m"));
  // A disabled record is accepted with 0 but links nothing, so the same instrument can still link
  // its family with the next record.
  EXPECT_EQ(sync(ev::kCombMarginParam, dceParam(1, 0, 12)), 0);
  EXPECT_EQ(familyOf("m2505")->cluster, nullptr);
  EXPECT_EQ(sync(ev::kCombMarginParam, dceParam(1, 1, 12)), 0);
  FtdInstrumentCombMarginParam later = dceParam(2, 1, 13);
  // Differs from the 1200 set by dceParam, so that an overwrite by the later record would show.
  later.byExchange.dce.unitMargin = 99;
  EXPECT_EQ(sync(ev::kCombMarginParam, later), 0);
  KvtProductFamily* family = familyOf("m2505");
  EXPECT_EQ(family->cluster, storage.productClusters().find("12"));
  // Both instruments belong to product m and share its family. The first enabled record fixed
  // cluster 12 and the values in slot 1; the second is accepted without effect, and cluster 13 is
  // not even created.
  EXPECT_EQ(family->dce.unitMargin[1], 1200);
  EXPECT_EQ(family->dce.longLotRate[1], 0.1);
  EXPECT_EQ(storage.productClusters().find("13"), nullptr);
}

TEST_F(StaticDataTest, RecordsOfUnknownInstrumentsAreRefused) {
  login({1});
  FtdInstrumentRatio ratio{};
  setText(ratio.instrumentID, "zz");
  ratio.hedgeFlag = '1';
  EXPECT_EQ(sync(ev::kInstrumentRatio, ratio), -23004);
  FtdInstrumentDeclarationRate rates{};
  setText(rates.instrumentID, "zz");
  EXPECT_EQ(sync(ev::kDeclarationRate, rates), -23004);
  FtdInstrumentStatus status{};
  setText(status.InstrumentID, "zz");
  EXPECT_EQ(sync(ev::kInstrumentStatus, status), -23004);
  // This record names its instrument by index, the three above by ID; both kinds of failed lookup
  // give the same code.
  EXPECT_EQ(sync(ev::kCombMarginParam, czceParam(77)), -23004);
  EXPECT_TRUE(spi.instruments.empty());
}

TEST_F(StaticDataTest, StatusChangeIsToldToTheUser) {
  login({1});
  sync(ev::kInstrument, instrument(1, 1, "cu2505", "cu", "cu"));
  FtdInstrumentStatus status{};
  setText(status.InstrumentID, "cu2505");
  status.InstrumentStatus = '2';
  EXPECT_EQ(sync(ev::kInstrumentStatus, status), 0);
  // Asserts the count first, since the next lines index the vector.
  ASSERT_EQ(spi.instruments.size(), 1u);
  EXPECT_EQ(spi.instruments[0].event, 0x1021);
  // The user gets a pointer to the stored instrument's public part, not to a copy.
  EXPECT_EQ(spi.instruments[0].instrument, instrumentOf("cu2505")->publicPart());
}

TEST_F(StaticDataTest, ExchangeRecordsReachTheirExchangeAndErrorTextsTheRegistry) {
  login({1});
  FtdExchangeFeatures features{};
  features.descriptor = 1;
  features.optionsPositionMarginPriceType = 2;
  EXPECT_EQ(sync(ev::kExchangeFeatures, features), 0);
  EXPECT_EQ(storage.exchanges().findByDescriptor(1)->optionsPositionMarginPriceType, 2);
  // Exchange 3 was not in the login, so its record is refused, as is the front list of exchange 6.
  features.descriptor = 3;
  EXPECT_EQ(sync(ev::kExchangeFeatures, features), -27004);
  FtdExchangeFrontList fronts{};
  fronts.descriptor = 6;
  EXPECT_EQ(sync(ev::kExchangeFrontList, fronts), -27004);

  FtdErrorMessage text{};
  text.errorCode = 71234;
  setText(text.englishText, "front is busy");
  EXPECT_EQ(sync(ev::kErrorMessage, text), 0);
  // The registry is reached through getInstance and is not part of the fixture's storage. The
  // argument 1 selects the English text.
  EXPECT_STREQ(KvtErrorMessageRegistry::getInstance().get(71234, 1), "front is busy");
}

// Adds nothing to its base; it only groups the deposit tests under a name of their own.
class DepositTest : public StaticDataTest {};

TEST_F(DepositTest, WithdrawalIsBookedAndToldOnceWithItsType) {
  EXPECT_EQ(sync(ev::kDeposit, deposit(8, '2', 300.0)), 0);
  ASSERT_EQ(spi.accounts.size(), 1u);
  EXPECT_EQ(spi.accounts[0].event, 0x1001);
  // The direction '2' of the record reaches the callback as the number 2, and the amount is booked
  // as a withdrawal.
  EXPECT_EQ(spi.accounts[0].value, 2);
  EXPECT_EQ(spi.accounts[0].account, storage.accountRecord().publicPart());
  EXPECT_EQ(val(storage.accountRecord().withdraw), 300.0);

  // The same sequence number again moves nothing and calls nobody.
  EXPECT_EQ(sync(ev::kDeposit, deposit(8, '2', 300.0)), 0);
  EXPECT_EQ(spi.accounts.size(), 1u);
  EXPECT_EQ(val(storage.accountRecord().withdraw), 300.0);
  // The repeat returned 0 like the first, so only the unchanged counts and amounts show that it
  // was dropped.
  EXPECT_EQ(storage.accountRecord().cashInOutCount(), 1);
}

TEST_F(DepositTest, OtherTradingDayOrShortRecordIsRefused) {
  // The day before the fixture's 20250314, so the deposit is not booked.
  EXPECT_EQ(sync(ev::kDeposit, deposit(9, '1', 300.0, "20250313")), -27010);
  // sync takes the array by reference, so the size it passes on is 64 bytes and not that of a
  // pointer.
  const uint8_t shortRecord[64] = {};
  EXPECT_EQ(sync(ev::kDeposit, shortRecord), kErrTaskNoData);
  EXPECT_EQ(storage.deposits().count(), 0u);
  EXPECT_TRUE(spi.accounts.empty());
}

}  // namespace
}  // namespace kvt
