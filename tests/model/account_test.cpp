/*
 * Pins down how an account turns balance changes, start-of-day records and deposits into available
 * money, and how it lists orders, positions and comb positions. The money tests give an account
 * known figures, call its adders or sync methods and compare the stored fields with sums worked by
 * hand. Where incoming money is scaled, clear() or an explicit ratio comes first, because a fresh
 * account has a ratio of 0. Deposits pass through a sequence container, which turns away repeats,
 * before the account books them. The list tests compare addresses, so the listed objects live in
 * the test for as long as the account uses them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/account.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/seq_deposit.h"
#include "model_fixture.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using testing_support::logCount;

// The amounts withheld add up to 10 + 5 + 1 + 1 = 17, so without floating profit the rule gives
// 100 - 17 = 83. available itself is not set here: the test recomputes it or makes it stale.
void fund(KvtAccount& account) {
  account.balance = 100;
  account.margin = 10;
  account.frozenMargin = 5;
  account.frozenPremium = 1;
  account.frozenCommission = 1;
}

// A floating gain is part of the balance but cannot be spent: 100 - 17 - 3 = 80. After the -6 the
// profit is -3 and the balance already carries the move, so the loss is not taken off a second
// time: 94 - 17 = 77.
TEST(AccountFunds, AvailableLeavesOutFloatingProfitButBearsFloatingLoss) {
  KvtAccount account;
  fund(account);
  account.positionProfit = 3;
  account.refreshAvailable();
  EXPECT_DOUBLE_EQ(account.available, 80);
  account.addPositionProfit(-6);
  EXPECT_DOUBLE_EQ(account.balance, 94);
  EXPECT_DOUBLE_EQ(account.available, 77);
}

// These four adders subtract their own amount from whatever available holds, without looking at
// the balance. The stale 1000 therefore becomes 991, where a recomputation would have given 100 -
// 26 = 74.
TEST(AccountFunds, FrozenAddersMoveAvailableByTheDeltaEvenWhenStale) {
  KvtAccount account;
  fund(account);
  account.available = 1000;  // stale on purpose
  account.addMargin(5);
  account.addFrozenMargin(2);
  account.addFrozenPremium(1.5);
  account.addFrozenCommission(0.5);
  EXPECT_DOUBLE_EQ(account.available, 1000 - 5 - 2 - 1.5 - 0.5);
  EXPECT_DOUBLE_EQ(account.margin, 15);
  // A recomputing adder brings it back to the rule.
  account.addCommission(1);
  // The fee comes off the balance, then available is rebuilt from the fields: 99 - 26 = 73, with
  // no trace of the 1000.
  EXPECT_DOUBLE_EQ(account.balance, 99);
  EXPECT_DOUBLE_EQ(account.available, 99 - 15 - 7 - 2.5 - 1.5);
}

// Each row starts from a newly funded account, so one adder's effect cannot leak into the next.
// The sign in balanceChange tells income from cost for the same argument of 4.
TEST(AccountFunds, BalanceMovesOfEveryRecomputingAdder) {
  struct Case {
    const char* what;
    void (KvtAccount::*add)(double);
    double balanceChange;
  };
  const Case cases[] = {
      {"premium", &KvtAccount::addPremium, +4},
      {"commission", &KvtAccount::addCommission, -4},
      {"declaration fee", &KvtAccount::addDeclarationFee, -4},
      {"close profit", &KvtAccount::addCloseProfit, +4},
      {"static balance", &KvtAccount::addStaticBalance, +4},
      {"balance", &KvtAccount::addBalance, +4},
  };
  for (const Case& c : cases) {
    KvtAccount account;
    fund(account);
    (account.*c.add)(4);
    EXPECT_DOUBLE_EQ(account.balance, 100 + c.balanceChange) << c.what;
    // fund() does not set available, so this holds only if the adder recomputed it: 104 leaves 87
    // and 96 leaves 79.
    EXPECT_DOUBLE_EQ(account.available, account.balance - 17) << c.what;
  }
}

// The braces zero the fields that are not set here. The investor ID is fixed, so successive
// records in a test concern the same account.
FtdPreFund preFund(double preMargin, double delivery, double preBalance) {
  FtdPreFund funds{};
  model_test::setText(funds.subInvestorID, "8001");
  funds.preMargin = preMargin;
  funds.deliveryMargin = delivery;
  funds.preBalance = preBalance;
  return funds;
}

// The first record is taken whole, the next as its difference from the one before. The ratio
// scales the balance only: 1000 * 0.5 = 500, then 200 * 0.5 = 100 more.
TEST(AccountFunds, StartOfDayFundsSetTheDayThenMoveItByDifferences) {
  KvtAccount account;
  account.clear();  // the reset at the trading day's start gives the ratio 1.0
  FtdInvestorFeatures features{};
  // The ratio arrives in ten-thousandths, so 5000 means 0.5.
  features.availableRatio = 5000;
  account.setInvestorFeatures(features);

  account.syncFunds(preFund(20, 3, 1000));
  EXPECT_STREQ(account.accountID, "8001");
  EXPECT_DOUBLE_EQ(account.preBalance, 1000);
  EXPECT_DOUBLE_EQ(account.staticBalance, 500);
  EXPECT_DOUBLE_EQ(account.balance, 500);
  EXPECT_DOUBLE_EQ(account.deliveryMargin, 3);
  // The delivery margin is held back unscaled, 500 - 3 = 497. The previous margin of 20 does not
  // reduce available.
  EXPECT_DOUBLE_EQ(account.available, 497);

  account.syncFunds(preFund(25, 1, 1200));
  // The deltas are signed: 25 - 20 = 5 for the previous margin, 1 - 3 = -2 for the delivery
  // margin, where the negative value is a release.
  EXPECT_DOUBLE_EQ(account.preMarginDelta, 5);
  EXPECT_DOUBLE_EQ(account.deliveryMarginDelta, -2);
  EXPECT_DOUBLE_EQ(account.preBalance, 1200);
  EXPECT_DOUBLE_EQ(account.staticBalance, 600);
  EXPECT_DOUBLE_EQ(account.available, 599);
}

// A ratio of 0 or of 10001 is ignored and the 1.0 from clear() stays. The upper bound 10000 is in
// range and also gives 1.0.
TEST(AccountFunds, InvestorFeaturesTakeOnlyRatiosInRange) {
  struct Case {
    uint16_t ratio;
    double expected;
  };
  for (const Case& c : {Case{0, 1.0}, Case{10001, 1.0}, Case{5000, 0.5}, Case{10000, 1.0}}) {
    KvtAccount account;
    account.clear();
    FtdInvestorFeatures features{};
    features.availableRatio = c.ratio;
    account.setInvestorFeatures(features);
    EXPECT_DOUBLE_EQ(account.availableRatio, c.expected) << c.ratio;
  }
  KvtAccount account;
  FtdInvestorFeatures features{};
  features.cancelOrderByLocalID = 2;
  features.maxAllowedLocalOrderID = 77;
  features.portfolioMarginRatio = 0.8;
  account.setInvestorFeatures(features);
  // A flag of 2 does not switch the feature on, 1 does. While it is off the limit reads 0 although
  // the record carries 77; the portfolio ratio is taken either way.
  EXPECT_FALSE(account.isSupportCancelOrderByLocalID());
  EXPECT_EQ(account.getMaxAllowedLocalOrderID(), 0u);
  EXPECT_DOUBLE_EQ(account.portfolioMarginRatio, 0.8);
  features.cancelOrderByLocalID = 1;
  account.setInvestorFeatures(features);
  EXPECT_TRUE(account.isSupportCancelOrderByLocalID());
  EXPECT_EQ(account.getMaxAllowedLocalOrderID(), 77u);
}

// The direction is a digit character: '1' pays in, '2' pays out. The sequence number is the key by
// which the container recognises a deposit it already has.
FtdDeposit depositRecord(uint32_t sequenceNo, char direction, double amount) {
  FtdDeposit deposit{};
  deposit.uniqSequenceNo = sequenceNo;
  deposit.direction = direction;
  deposit.amount = amount;
  model_test::setText(deposit.time, "09:30:01");
  return deposit;
}

// deposit and withdraw keep the amounts as sent, while the balances move by the scaled ones: 400 *
// 0.5 - 100 * 0.5 = 150.
TEST(AccountFunds, DepositsAndWithdrawalsAreScaledByTheRatioAndListed) {
  KvtAccount account;
  account.clear();
  account.availableRatio = 0.5;
  KvtSeqDepositContainer deposits;
  account.addSeqDeposit(*deposits.addSeqDeposit(depositRecord(7, '1', 400)));
  account.addSeqDeposit(*deposits.addSeqDeposit(depositRecord(8, '2', 100)));
  EXPECT_DOUBLE_EQ(account.deposit, 400);
  EXPECT_DOUBLE_EQ(account.withdraw, 100);
  EXPECT_DOUBLE_EQ(account.staticBalance, 150);
  EXPECT_DOUBLE_EQ(account.balance, 150);
  EXPECT_DOUBLE_EQ(account.available, 150);
  // Asserted because the lines below dereference the entries.
  ASSERT_EQ(account.getCashInOutCount(), 2);
  EXPECT_EQ(+account.getCashInOut(1)->type, KVT_CASH_DIRECTION_OUT);
  EXPECT_STREQ(account.getCashInOut(0)->time, "09:30:01");
  EXPECT_EQ(deposits.findBySequenceNo(8)->index, 1u);
}

TEST(AccountFunds, AKnownSequenceNumberIsNeitherListedNorBookedAgain) {
  KvtAccount account;
  account.clear();
  KvtSeqDepositContainer deposits;
  account.addSeqDeposit(*deposits.addSeqDeposit(depositRecord(7, '1', 400)));
  // The null answer is how a caller learns of a repeat, so it has to be checked before the entry
  // is passed on to the account. The first amount, 400, is not overwritten by 999.
  EXPECT_EQ(deposits.addSeqDeposit(depositRecord(7, '1', 999)), nullptr);
  EXPECT_EQ(logCount("deposit is EXISTED: 7"), 1u);
  EXPECT_EQ(deposits.count(), 1u);
  EXPECT_DOUBLE_EQ(deposits.findBySequenceNo(7)->cashInOut.amount, 400);
  EXPECT_EQ(account.getCashInOutCount(), 1);
  EXPECT_DOUBLE_EQ(account.deposit, 400);
}

// Listing and booking are separate steps: the entry is kept, with the digit '3' turned into the
// number 3, but the balance stays at 0 and the log reports the type.
TEST(AccountFunds, AnUnknownDepositTypeIsListedButMovesNoMoney) {
  KvtAccount account;
  account.clear();
  KvtSeqDepositContainer deposits;
  account.addSeqDeposit(*deposits.addSeqDeposit(depositRecord(9, '3', 50)));
  EXPECT_EQ(account.getCashInOutCount(), 1);
  EXPECT_EQ(+account.getCashInOut(0)->type, 3);
  EXPECT_DOUBLE_EQ(account.balance, 0);
  EXPECT_EQ(logCount("deposit type not supported."), 1u);
}

// The ratio is 1.0 after clear(), so the static balance goes from 1000 to 1000 * 0.8 = 800. The
// margin is not scaled: 800 - 100 = 700.
TEST(AccountFunds, ARatioChangeRescalesTheStaticBalance) {
  KvtAccount account;
  account.clear();
  account.addPreBalance(1000);
  account.addMargin(100);
  account.onAvailableRatioUpdated(0.8);
  EXPECT_DOUBLE_EQ(account.staticBalance, 800);
  EXPECT_DOUBLE_EQ(account.balance, 800);
  EXPECT_DOUBLE_EQ(account.available, 700);
  EXPECT_DOUBLE_EQ(account.availableRatio, 0.8);
}

// A ratio of 0 cannot be divided out of the old static balance, so the new one is built from the
// unscaled fields: (1000 + 300 - 100) * 0.5 = 600.
TEST(AccountFunds, ARatioChangeFromZeroWorksFromTheDaysOwnMoney) {
  KvtAccount account;  // a fresh account has ratio 0 until the reset
  account.preBalance = 1000;
  account.deposit = 300;
  account.withdraw = 100;
  account.onAvailableRatioUpdated(0.5);
  EXPECT_DOUBLE_EQ(account.staticBalance, 600);
  EXPECT_DOUBLE_EQ(account.balance, 600);
  EXPECT_DOUBLE_EQ(account.availableRatio, 0.5);
}

// updateFunds copies figures without applying the rule, so available stays 1 beside a balance of
// 1010. It leaves the commission of 9 alone, while setFunds brings it to 0.
TEST(AccountFunds, FundsSynchronisationTakesTheRecordAsSent) {
  KvtAccount account;
  account.commission = 9;
  FtdTradingAccount funds{};
  funds.PreBalance = 1000;
  funds.staticBalance = 990;
  funds.Balance = 1010;
  funds.Available = 1;  // not recomputed
  funds.declarationFee = 2;
  model_test::setText(funds.AccountID, "8001");
  account.updateFunds(funds);
  EXPECT_DOUBLE_EQ(account.available, 1);
  EXPECT_DOUBLE_EQ(account.staticBalance, 990);
  EXPECT_DOUBLE_EQ(account.commission, 9);
  EXPECT_DOUBLE_EQ(account.declarationFee, 2);
  account.setFunds(funds);
  EXPECT_DOUBLE_EQ(account.commission, 0);
  EXPECT_STREQ(account.accountID, "8001");
}

TEST(AccountFunds, TheResetKeepsDeliveryMarginAndIdentity) {
  KvtAccount account;
  account.syncFunds(preFund(1, 4, 10));
  account.portfolioMarginRatio = 0.7;
  account.clear();
  EXPECT_DOUBLE_EQ(account.preBalance, 0);
  EXPECT_DOUBLE_EQ(account.deliveryMargin, 4);
  EXPECT_DOUBLE_EQ(account.availableRatio, 1.0);
  EXPECT_DOUBLE_EQ(account.portfolioMarginRatio, 0.7);
  EXPECT_STREQ(account.accountID, "8001");
  // The start-of-day copy is zero again: the next record sets the day whole.
  account.syncFunds(preFund(1, 4, 10));
  // Had the old copy survived, the identical record would differ by 0 and preBalance would stay at
  // 0 instead of reaching 10.
  EXPECT_DOUBLE_EQ(account.preBalance, 10);
}

// Removal moves the last order into the freed slot, so [0, 1, 2] without 0 becomes [2, 1]. Indexes
// below the count stay filled, but order of arrival is lost, which matters to a caller that
// removes while walking.
TEST(AccountLists, LiveOrdersStayPackedAtTheFront) {
  KvtAccount account;
  KVTOrderInternal orders[3];
  for (KVTOrderInternal& order : orders) account.addOrder(&order);
  account.removeOrder(&orders[0]);
  ASSERT_EQ(account.getOrderCount(), 2);
  EXPECT_EQ(account.getOrder(0), &orders[2]);
  EXPECT_EQ(account.getOrder(1), &orders[1]);
  EXPECT_EQ(account.getOrder(2), nullptr);
  EXPECT_EQ(account.getOrder(-1), nullptr);

  KVTOrderInternal stranger;
  account.removeOrder(&stranger);
  EXPECT_EQ(account.getOrderCount(), 2);
  account.removeOrder(&orders[1]);
  account.removeOrder(&orders[2]);
  EXPECT_EQ(account.getOrderCount(), 0);
  EXPECT_EQ(account.getOrder(0), nullptr);
  // Freed slots are reused.
  account.addOrder(&orders[1]);
  EXPECT_EQ(account.getOrder(0), &orders[1]);

  // After a reset an order listed before holds no slot, though another now fills its old one.
  account.addOrder(&orders[0]);
  account.clear();
  account.addOrder(&orders[0]);
  // Before the reset orders[1] held slot 0, where orders[0] now sits. Trusting that old slot would
  // drop the wrong order.
  account.removeOrder(&orders[1]);
  ASSERT_EQ(account.getOrderCount(), 1);
  EXPECT_EQ(account.getOrder(0), &orders[0]);
}

TEST(AccountLists, ListOperationsAnswerTheirCodes) {
  KvtAccount account;
  EXPECT_EQ(account.addPosition(nullptr), kErrPositionNull);
  KVTPositionInternal position;
  EXPECT_EQ(account.addPosition(&position), kModelOk);
  EXPECT_EQ(account.addPosition(&position), kErrPositionListed);
  // The internal object is listed, but readers get its public part.
  EXPECT_EQ(account.getPosition(0), position.publicPart());
  EXPECT_EQ(account.removePosition(&position), kModelOk);
  EXPECT_EQ(account.removePosition(&position), kErrPositionNotListed);
  EXPECT_EQ(account.getPosition(0), nullptr);

  KVTCombPosition comb{};
  EXPECT_EQ(account.addCombPosition(nullptr), kErrCombPositionNull);
  EXPECT_EQ(account.addCombPosition(&comb), kModelOk);
  EXPECT_EQ(account.addCombPosition(&comb), kErrCombPositionListed);
  EXPECT_EQ(logCount("comb-position existed."), 1u);
  EXPECT_EQ(account.removeCombPosition(&comb), kModelOk);
  EXPECT_EQ(account.removeCombPosition(&comb), kErrCombPositionNotListed);
  EXPECT_EQ(logCount("comb-position not found."), 1u);

  EXPECT_EQ(account.addTrade(nullptr), kErrTradeNull);
  KVTPrePosition pre{};
  EXPECT_EQ(account.addPrePosition(4, &pre), kErrHedgeIndexInvalid);
  // The hedge index is not the place in the list: the entry added under 3 is read back at 0.
  EXPECT_EQ(account.addPrePosition(3, &pre), kModelOk);
  EXPECT_EQ(account.getPrePosition(0), &pre);
  EXPECT_EQ(account.getPrePosition(1), nullptr);
}

// Unlike orders, positions are not swapped on removal. Of 0 to 8 the removals leave 1, 4, 7, and
// the two that return make it 1, 4, 7, 0, 3.
TEST(AccountLists, PositionsKeepTheirArrivalOrderThroughRemovals) {
  KvtAccount account;
  constexpr int kPositions = 9;
  KVTPositionInternal positions[kPositions];
  for (KVTPositionInternal& position : positions) account.addPosition(&position);
  // Taking out the first, then more than half, then listing again: the rest stay in order
  // and a returning position goes to the end.
  account.removePosition(&positions[0]);
  EXPECT_EQ(account.getPosition(0), positions[1].publicPart());
  for (const int gone : {2, 3, 5, 6, 8}) account.removePosition(&positions[gone]);
  account.addPosition(&positions[0]);
  account.addPosition(&positions[3]);
  EXPECT_EQ(account.removePosition(&positions[2]), kErrPositionNotListed);
  EXPECT_EQ(account.addPosition(&positions[4]), kErrPositionListed);
  std::vector<const KVTPosition*> listed;
  for (int i = 0; i < account.getPositionCount(); ++i) listed.push_back(account.getPosition(i));
  const std::vector<const KVTPosition*> expected = {
      positions[1].publicPart(), positions[4].publicPart(), positions[7].publicPart(),
      positions[0].publicPart(), positions[3].publicPart()};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(account.getPosition(static_cast<int>(expected.size())), nullptr);
}

// held is still listed when clear() runs, while flat was taken out before. Both must be accepted
// again: a mark left on held would make it look listed and keep it out of the new day.
TEST(AccountLists, ACleanedAccountListsItsPositionsAfreshAndOnce) {
  KvtAccount account;
  KVTPositionInternal held;
  KVTPositionInternal flat;
  account.addPosition(&held);
  account.addPosition(&flat);
  account.removePosition(&flat);
  account.clear();
  EXPECT_EQ(account.getPositionCount(), 0);
  EXPECT_EQ(account.removePosition(&held), kErrPositionNotListed);
  // The order of listing after the clean is the new day's, not the old one's.
  EXPECT_EQ(account.addPosition(&flat), kModelOk);
  EXPECT_EQ(account.addPosition(&held), kModelOk);
  EXPECT_EQ(account.addPosition(&held), kErrPositionListed);
  ASSERT_EQ(account.getPositionCount(), 2);
  EXPECT_EQ(account.getPosition(0), flat.publicPart());
  EXPECT_EQ(account.getPosition(1), held.publicPart());
}

// The account answers 2 as given but 0 for 5, although the system info keeps the 5. It follows
// later changes of the system info without any call on the account itself.
TEST(AccountLists, MarginTypeComesFromTheSystemFeatures) {
  model_test::Mirror mirror;
  FtdSystemFeatures features{};
  features.combMarginType = 5;
  mirror.systemInfo.setFeatures(features);
  EXPECT_EQ(mirror.systemInfo.combMarginType, 5);
  EXPECT_EQ(mirror.account.getMarginType(), 0);
  features.combMarginType = 2;
  mirror.systemInfo.setFeatures(features);
  EXPECT_EQ(mirror.account.getMarginType(), 2);
  mirror.systemInfo.clear();
  EXPECT_EQ(mirror.account.getMarginType(), 0);
}

}  // namespace
}  // namespace kvt
