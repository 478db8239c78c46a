#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "normal_fixture.h"

namespace kvt::normal_test {
namespace {

namespace ev = storage_event;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint32_t kSys = 61;

/// Exec kinds: 1 exercise, 2 exercise of a sold option, 3 self-close.
FtdInputExecOrder inputExec(uint32_t sysID, uint8_t execFlag = 1, char result = '0') {
  FtdInputExecOrder r{};
  r.systemOrderNo = sysID;
  r.localOrderNo = sysID + 1000;
  setText(r.instrumentID, "cu2505");
  r.volume = 2;
  r.execFlag = execFlag;
  r.closeFlag = 1;
  r.offsetFlag = '1';
  r.hedgeFlag = '1';
  r.execResult = result;
  return r;
}

/// `result` '0' reads as queuing, 'c' as canceled, '1' as rejected.
FtdExecOrder execReport(uint32_t sysID, char result, uint8_t execFlag = 1) {
  FtdExecOrder r{};
  r.systemOrderNo = sysID;
  r.localOrderNo = sysID + 1000;
  setText(r.instrumentID, "cu2505");
  r.volume = 2;
  r.execFlag = execFlag;
  r.closeFlag = 1;
  r.offsetFlag = '1';
  r.hedgeFlag = '1';
  r.execResult = result;
  return r;
}

const Log kExerciseReleases = {"unfreezePosition(order)", "unfreezeMargin(order)",
                               "unfreezeCommission(order)"};

using ExecDay = NormalDay;

TEST_F(ExecDay, AnExerciseFreezesWhileQueuingAndReleasesOnceWhenCanceled) {
  EXPECT_EQ(send(ev::kInputExecOrderSysRsp, inputExec(kSys)), 0);
  EXPECT_EQ(send(ev::kExecOrderReport, execReport(kSys, '0')), 0);
  EXPECT_EQ(send(ev::kExecOrderReport, execReport(kSys, 'c')), 0);
  EXPECT_EQ(send(ev::kExecOrderReport, execReport(kSys, 'c')), 0);
  EXPECT_THAT(log, ElementsAreArray(join({{"onExecOrder(0) received kind 1"},
                                          freezes(),
                                          {"onExecOrder(0) queuing kind 9"},
                                          kExerciseReleases,
                                          {"onCancelExecOrder(0) canceled kind 9"},
                                          {"onCancelExecOrder(0) canceled kind 9"}})));
  EXPECT_EQ(storage.accountRecord().liveOrderCount(), 1);
}

TEST_F(ExecDay, OnlyTheExerciseProperReachesTheCalculators) {
  send(ev::kExecOrderReport, execReport(kSys, '0', 2));
  send(ev::kExecOrderReport, execReport(kSys + 1, '0', 3));
  send(ev::kExecOrderReport, execReport(kSys + 1, 'c', 3));
  EXPECT_THAT(log, ElementsAre("onExecOrder(0) queuing kind 9", "onExecOrder(0) queuing kind 9",
                               "onCancelExecOrder(0) canceled kind 9"));
}

TEST_F(ExecDay, AnExerciseRefusedAfterItsFreezeGivesItBack) {
  send(ev::kExecOrderReport, execReport(kSys, '0'));
  send(ev::kExecOrderReport, execReport(kSys + 1, '0'));
  log.clear();
  EXPECT_EQ(send(ev::kInputExecOrderError, inputExec(kSys), 71), 0);
  EXPECT_EQ(send(ev::kExecOrderReport, execReport(kSys + 1, '1')), 0);
  EXPECT_THAT(
      log, ElementsAreArray(
               join({kExerciseReleases, {"onExecOrder(71) rejected kind 9"}, kExerciseReleases})));
}

TEST_F(ExecDay, ASecondSystemAnswerIsRefusedForAnExerciseAndAppliedForASelfClose) {
  send(ev::kInputExecOrderSysRsp, inputExec(kSys));
  EXPECT_EQ(send(ev::kInputExecOrderSysRsp, inputExec(kSys)), -21013);
  send(ev::kInputExecOrderSysRsp, inputExec(kSys + 1, 3), 72);
  EXPECT_EQ(send(ev::kInputExecOrderSysRsp, inputExec(kSys + 1, 3)), 0);
  EXPECT_THAT(log, ElementsAre("onExecOrder(0) received kind 1", "onError(-21013)",
                               "onExecOrder(0) received kind 1"));
}

TEST_F(ExecDay, TheExchangesAnswerTakesItsStatusFromTheExecResult) {
  send(ev::kInputExecOrderSysRsp, inputExec(kSys), 73);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(send(ev::kInputExecOrderRsp, inputExec(kSys, 1, '0')), 0);
  EXPECT_EQ(send(ev::kInputExecOrderRsp, inputExec(kSys + 1, 1, 'c')), 0);
  EXPECT_THAT(log, ElementsAre("onExecOrder(0) queuing kind 1", "onExecOrder(0) canceled kind 1"));
}

TEST_F(ExecDay, UnknownAndRefusedActionsAndUnknownErrorReports) {
  FtdExecOrderAction refused{};
  refused.systemOrderNo = kSys;
  refused.actionFlag = '0';
  EXPECT_EQ(send(ev::kExecOrderActionError, refused, 74), -21014);
  send(ev::kExecOrderReport, execReport(kSys, '0', 3));
  EXPECT_EQ(send(ev::kExecOrderActionError, refused, 74), 0);
  refused.actionFlag = '2';
  EXPECT_EQ(send(ev::kExecOrderActionError, refused, 75), 0);
  EXPECT_EQ(send(ev::kInputExecOrderError, inputExec(kSys + 1, 3), 76), 0);
  EXPECT_THAT(log,
              ElementsAre("onError(-21014)", "onExecOrder(0) queuing kind 9",
                          "onCancelExecOrder(74) queuing kind 2", "onExecOrder(75) queuing kind 4",
                          "onExecOrder(76) rejected kind 9"));
  EXPECT_EQ(send(ev::kExecOrder, inputExec(kSys)), -10002);
}

TEST_F(ExecDay, AnEarlyTradeRunsAfterTheExecReport) {
  send(ev::kTradeReport, trade(kSys, 9001));
  send(ev::kExecOrderReport, execReport(kSys, '0', 3));
  EXPECT_THAT(log, ElementsAreArray(join({{"onExecOrder(0) queuing kind 9"}, openingTrade(9001)})));
}

TEST_F(ExecDay, AnAnswerForAReleasedHandleIsDroppedAsTheExchangesAnswerIs) {
  setRelease(true);
  send(ev::kOrderReport, report(kSys, '5'));
  ASSERT_FALSE(order(kSys)->hasRecord());
  log.clear();
  EXPECT_EQ(send(ev::kInputExecOrderSysRsp, inputExec(kSys)), 0);
  EXPECT_EQ(send(ev::kExecOrderReport, execReport(kSys, '0')), 0);
  EXPECT_THAT(log, IsEmpty());
  setRelease(false);
  EXPECT_EQ(send(ev::kInputExecOrderSysRsp, inputExec(kSys)), -21102);
  EXPECT_EQ(send(ev::kInputExecOrderRsp, inputExec(kSys)), -21102);
  EXPECT_THAT(log, ElementsAre("onError(-21102)", "onError(-21102)"));
}

}  // namespace
}  // namespace kvt::normal_test
