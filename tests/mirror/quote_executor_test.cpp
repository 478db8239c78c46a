// The mirror's quotes: their answers and reports, the links to their two leg orders whichever
// arrives first, and the quote demands.
#include <gtest/gtest.h>

#include <array>

#include "minimal_trading_fixture.h"
#include "model/order_commission.h"
#include "model/quote.h"
#include "support/process_log.h"

namespace kvt::mirror_test {
namespace {

namespace ev = storage_event;
constexpr uint32_t kNormal = 0;
constexpr int32_t kRefused = 1042;

// Tests feed raw records through feed() and read the outcome in three places: the code it returns,
// the calls and errors noted in user, and the quotes and orders held by storage. Exchanges 1 and 5
// are the default because the tests use both cu2506 and IF2506.
class Quotes : public ::testing::Test, public TradingFixture {
 protected:
  explicit Quotes(std::vector<uint8_t> exchanges = {1, 5}) : TradingFixture(kNormal, exchanges) {}

  /// A leg of quote `quoteSysID`: the bid one above it, the ask two above.
  static FtdOrder leg(uint32_t quoteSysID, bool bid, char status = '3') {
    // Quote 500 gets its bid at sys ID 501 and its ask at 502; expectLinked() and the released-leg
    // test rely on the same offsets.
    FtdOrder f = orderReport(quoteSysID + (bid ? 1 : 2), 0, "cu2506", status, 2, 2);
    f.OrderType = '1';
    f.Direction = bid ? '0' : '1';
    return f;
  }
  KVTQuoteInternal* quote(int32_t sysID) { return storage.quotes().findBySysID(sysID); }
  // Null has two meanings here: no handle is known under the ID, or the handle is there but its
  // record has been released. A test that must tell them apart asks storage.orders() directly.
  KVTOrderInternal* order(int32_t sysID) {
    KvtOrderHandle* handle = storage.orders().findBySysID(sysID);
    return handle == nullptr ? nullptr : handle->record();
  }
  // Checks the link from both ends. The null checks come first because two missing sides would
  // otherwise compare equal as null and then be dereferenced. A failed ASSERT leaves just this
  // helper; the calling test goes on.
  void expectLinked(int32_t quoteSysID) {
    KVTQuoteInternal* q = quote(quoteSysID);
    ASSERT_NE(q, nullptr);
    ASSERT_NE(q->bidOrder(), nullptr);
    ASSERT_NE(q->askOrder(), nullptr);
    EXPECT_EQ(q->bidOrder(), order(quoteSysID + 1));
    EXPECT_EQ(q->askOrder(), order(quoteSysID + 2));
    EXPECT_EQ(order(quoteSysID + 1)->quote, q);
    EXPECT_EQ(order(quoteSysID + 2)->quote, q);
  }
};

TEST_F(Quotes, AReportLinksTheLegsAlreadyKnown) {
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, true)), 0);
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, false)), 0);
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  expectLinked(500);
  // The leg reports came first, so the quote's callback is the last one. Its address is that of
  // the stored quote's public part: the user is handed the mirror's own record.
  const TradingCall& call = user.calls.back();
  EXPECT_EQ(call.what, "onQuote");
  EXPECT_EQ(call.error, 0);
  EXPECT_EQ(call.quote.quoteStatus, KVT_ORDER_STATUS_QUEUING);
  EXPECT_EQ(call.quote.eventKind, 9);
  EXPECT_EQ(call.address, quote(500)->publicPart());
}

// The quote is stored with both links empty, and each leg report then fills in its own side and
// its pointer back.
TEST_F(Quotes, LegsReportedAfterTheQuoteLinkThemselves) {
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  EXPECT_EQ(quote(500)->bidOrder(), nullptr);
  EXPECT_EQ(quote(500)->askOrder(), nullptr);
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, true)), 0);
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, false)), 0);
  expectLinked(500);
}

TEST_F(Quotes, TheStatusComesFromTheQuotesOwnEventsNotFromItsLegs) {
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  // The legs come with status '0' instead of the default '3', and the quote must still read as
  // queuing.
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, true, '0')), 0);
  ASSERT_EQ(feed(ev::kOrderReport, leg(500, false, '0')), 0);
  EXPECT_EQ(quote(500)->quoteStatus, KVT_ORDER_STATUS_QUEUING);
  // A later report sets queuing again, whatever came before.
  ASSERT_EQ(feed(ev::kInputQuoteError, inputQuote(500, 3, "cu2506"), kRefused), 0);
  EXPECT_EQ(quote(500)->quoteStatus, KVT_ORDER_STATUS_REJECTED);
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  EXPECT_EQ(quote(500)->quoteStatus, KVT_ORDER_STATUS_QUEUING);
}

TEST_F(Quotes, AReleasedLegIsNeverLinked) {
  host.config().set(&SessionConfig::releaseFinishedOrderEnabled, true);
  // Sys ID 501 is the bid position of quote 500. Once refused, the order keeps its handle but
  // gives up its record, and the two assertions after the feed make sure of that state. Linking
  // therefore has to look at the record, since a handle is still found.
  FtdInputOrder rejected = inputOrder(501, 11, "cu2506");
  ASSERT_EQ(feed(ev::kInputOrderError, rejected, kRefused), 0);
  ASSERT_NE(storage.orders().findBySysID(501), nullptr);
  ASSERT_FALSE(storage.orders().findBySysID(501)->hasRecord());

  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  EXPECT_EQ(quote(500)->bidOrder(), nullptr);
  EXPECT_EQ(storage.orders().findBySysID(501)->record(), nullptr);
}

TEST_F(Quotes, InsertAnswersMoveTheStatusAndReportOnlyChanges) {
  // Four answers give two callbacks. The first makes the quote as received, its duplicate is
  // refused with -21023, the next moves it to accepted, and the repeat of that returns 0 silently
  // because the status does not change.
  ASSERT_EQ(feed(ev::kInputQuoteSysRsp, inputQuote(500, 3, "cu2506")), 0);
  EXPECT_EQ(feed(ev::kInputQuoteSysRsp, inputQuote(500, 3, "cu2506")), -21023);
  ASSERT_EQ(feed(ev::kInputQuoteRsp, inputQuote(500, 3, "cu2506")), 0);
  ASSERT_EQ(feed(ev::kInputQuoteRsp, inputQuote(500, 3, "cu2506")), 0);  // already accepted

  ASSERT_EQ(user.names(), (std::vector<std::string>{"onQuote", "onQuote"}));
  EXPECT_EQ(user.calls[0].quote.quoteStatus, KVT_ORDER_STATUS_RECEIVED);
  EXPECT_EQ(user.calls[1].quote.quoteStatus, KVT_ORDER_STATUS_ACCEPTED);
  for (const TradingCall& call : user.calls) {
    EXPECT_EQ(call.error, 0);
    EXPECT_EQ(call.quote.eventKind, 1);
  }
  EXPECT_EQ(user.errors, std::vector<int>{-21023});
  EXPECT_EQ(storage.quotes().count(), 1u);
}

TEST_F(Quotes, ARefusedInsertIsStoredSilentlyThenReportedByItsErrorReport) {
  // The refused first answer returns 0 and leaves a quote in status created. The user hears of the
  // refusal once, when the error report arrives.
  ASSERT_EQ(feed(ev::kInputQuoteSysRsp, inputQuote(500, 3, "cu2506"), kRefused), 0);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(quote(500)->quoteStatus, KVT_ORDER_STATUS_CREATED);

  // The last argument is the sequence number; the callback for packet 50 is expected to carry
  // historyFlag 1.
  ASSERT_EQ(feed(ev::kInputQuoteError, inputQuote(500, 3, "cu2506"), kRefused, 50), 0);
  ASSERT_EQ(user.names(), (std::vector<std::string>{"onQuote"}));
  EXPECT_EQ(user.calls[0].error, kRefused);
  EXPECT_EQ(user.calls[0].quote.quoteStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(user.calls[0].quote.eventKind, 9);
  EXPECT_EQ(user.calls[0].quote.historyFlag, 1);
}

TEST_F(Quotes, AnswersForUnknownQuotesMakeThem) {
  // Makes 100 the highest local ID, so that the quotes' local IDs 3, 4 and 5 are in range. The
  // last expectation needs this, as it finds the instrument through local ID 4.
  storage.inputOrderCache().configure(false, 100);
  // The exchange's answer first: made and accepted. An error report first: made and rejected.
  ASSERT_EQ(feed(ev::kInputQuoteRsp, inputQuote(500, 3, "cu2506")), 0);
  ASSERT_EQ(feed(ev::kInputQuoteError, inputQuote(510, 4, "IF2506"), kRefused), 0);
  // An unknown instrument is reported, and the quote kept.
  ASSERT_EQ(feed(ev::kInputQuoteRsp, inputQuote(520, 5, "zz9999")), 0);

  ASSERT_EQ(user.names(), (std::vector<std::string>{"onQuote", "onQuote", "onQuote"}));
  EXPECT_EQ(user.calls[0].quote.quoteStatus, KVT_ORDER_STATUS_ACCEPTED);
  EXPECT_EQ(user.calls[1].quote.quoteStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(user.calls[1].error, kRefused);
  // The unknown zz9999 gives this error besides its callback, though feed() returned 0. Code that
  // reads a stored quote's instrument must allow for null.
  EXPECT_EQ(user.errors, std::vector<int>{-23004});
  EXPECT_EQ(quote(520)->instrument(), nullptr);
  EXPECT_EQ(storage.inputOrderCache().instrumentOf(4), storage.instruments().find("IF2506"));
}

TEST_F(Quotes, RefusedActionsAreReportedOnlyWithAnError) {
  ASSERT_EQ(feed(ev::kQuoteReport, quoteReport(500, 3, "cu2506")), 0);
  user.clear();
  EXPECT_EQ(feed(ev::kQuoteActionError, quoteAction(500, '0'), 0), 0);
  EXPECT_TRUE(user.calls.empty());

  struct Row {
    char flag;
    const char* callback;
    uint8_t kind;
  };
  // Three of the flags share onQuote, so eventKind is what tells them apart: '1' gives 3, '2'
  // gives 4 and '3' gives 5.
  const Row rows[] = {
      {'0', "onCancelQuote", 2}, {'1', "onQuote", 3}, {'2', "onQuote", 4}, {'3', "onQuote", 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flag);
    user.clear();
    EXPECT_EQ(feed(ev::kQuoteActionError, quoteAction(500, row.flag), kRefused), 0);
    ASSERT_EQ(user.calls.size(), 1u);
    EXPECT_EQ(user.calls[0].what, row.callback);
    EXPECT_EQ(user.calls[0].error, kRefused);
    EXPECT_EQ(user.calls[0].quote.eventKind, row.kind);
    EXPECT_EQ(user.calls[0].address, quote(500)->publicPart());
  }

  user.clear();
  const testing_support::LogWatch log;
  // The two failures differ. An invalid flag is logged and returns 0 with no error for the user;
  // an unknown quote returns -21024 and reports it too. The log prints the flag as a number, so
  // the character '9' appears as 57.
  EXPECT_EQ(feed(ev::kQuoteActionError, quoteAction(500, '9'), kRefused), 0);
  EXPECT_EQ(feed(ev::kQuoteActionError, quoteAction(777, '0'), kRefused), -21024);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(user.errors, std::vector<int>{-21024});
  EXPECT_EQ(log.count("action response handle failed, action flag invalid: action-flag=57, quote "
                      "sys-id=500."),
            1u);
  EXPECT_EQ(log.count("action response handle failed, quote not found: sys-id=777."), 1u);
}

TEST_F(Quotes, OperationsWithoutWorkAnswerAlone) {
  const std::array<uint8_t, 160> bytes{};
  // This code comes back through the return value alone: the list of user errors is still empty at
  // the end.
  EXPECT_EQ(feed(ev::kInputQuote, bytes), -10002);
  for (uint32_t event : {ev::kQuoteActionSysRsp, ev::kQuoteActionRsp, ev::kQuoteDemandSysRsp,
                         ev::kQuoteDemandError, ev::kMassQuoteAction}) {
    SCOPED_TRACE(event);
    EXPECT_EQ(feed(event, bytes), 0);
  }
  EXPECT_TRUE(user.calls.empty());
  EXPECT_TRUE(user.errors.empty());
}

TEST_F(Quotes, ADemandAnswerForAnUnknownInstrumentIsReported) {
  // An insert answer with an unknown instrument is kept and returns 0; a demand answer with one
  // returns -23004 and gives no onDemandQuote.
  EXPECT_EQ(feed(ev::kQuoteDemandRsp, quoteDemand("zz9999")), -23004);
  EXPECT_TRUE(user.calls.empty());
  EXPECT_EQ(user.errors, std::vector<int>{-23004});
  EXPECT_EQ(feed(ev::kQuoteDemandRsp, quoteDemand("IF2506")), 0);
  EXPECT_EQ(user.names(), (std::vector<std::string>{"onDemandQuote"}));
}

TEST(QuoteDemandReports, CountForTheDeclarationFeeOnSHFEAndINEWhileMoneyIsComputed) {
  using Switches = TradingFixture::Switches;
  struct Row {
    // The first switch turns money calculation on, the second limits it to history; counted is the
    // message amount expected after a single demand report.
    Switches switches;
    const char* instrument;
    uint32_t seqNo;
    uint32_t counted;
  };
  const Row rows[] = {
      {{true, false}, "cu2506", TradingFixture::kLiveSeqNo, 1},
      {{true, false}, "m2509", TradingFixture::kLiveSeqNo, 0},
      {{false, false}, "cu2506", TradingFixture::kLiveSeqNo, 0},
      // With history-only calculation, only what the initial push replays counts.
      {{true, true}, "cu2506", TradingFixture::kLiveSeqNo, 0},
      {{true, true}, "cu2506", TradingFixture::kLastPushedSeqNo, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.instrument) + " " + std::to_string(row.seqNo));
    // A new session per row keeps the counts apart. In a shared one, the message counted for
    // cu2506 by the first row would still be there when the third row expects 0.
    TradingFixture session(kNormal, {1, 3}, row.switches);
    EXPECT_EQ(
        session.feed(ev::kQuoteDemandReport, session.quoteDemand(row.instrument), 0, row.seqNo), 0);
    const KVTInstrumentInternal* instrument = session.storage.instruments().find(row.instrument);
    EXPECT_EQ(orderCommissionOf(instrument)->messageAmount(), row.counted);
    EXPECT_TRUE(session.user.calls.empty());
  }

  TradingFixture session(kNormal, {1, 3}, {true, false});
  EXPECT_EQ(session.feed(ev::kQuoteDemandReport, session.quoteDemand("zz9999")), -23004);
  EXPECT_EQ(session.user.errors, std::vector<int>{-23004});
}

}  // namespace
}  // namespace kvt::mirror_test
