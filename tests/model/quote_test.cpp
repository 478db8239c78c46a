// Quotes from requests, answers and reports: their identifiers, their status from the legs,
// and the legs' links.
#include <gtest/gtest.h>

#include "order_builders.h"
#include "support/process_log.h"

namespace kvt {
namespace {

using model_test::inputQuote;
using model_test::orderReport;
using model_test::quoteReport;
using model_test::setText;
using model_test::TradingDay;

// One-letter names keep each row of the case table on one line. kEarlier is the status passed in
// as the one the quote already has, so a row that wants kEarlier says the legs decide nothing and
// the old status stays.
constexpr uint8_t Q = KVT_ORDER_STATUS_QUEUING;
constexpr uint8_t C = KVT_ORDER_STATUS_CANCELED;
constexpr uint8_t P = KVT_ORDER_STATUS_PART_TRADED;
constexpr uint8_t A = KVT_ORDER_STATUS_ALL_TRADED;
constexpr uint8_t M = kMissingLeg;
constexpr uint8_t kEarlier = KVT_ORDER_STATUS_ACCEPTED;

// Both legs must be all traded to make the quote all traded; a lone all-traded leg gives only part
// traded. A lone canceled leg, two missing legs, or a row with a bare number on either side keeps
// the earlier status, even when the other leg is all traded.
TEST(QuoteStatus, TheLegsGiveTheQuotesStatus) {
  struct Case {
    uint8_t bid, ask, want;
  };
  const Case cases[] = {
      {A, C, C},        {A, A, A},        {Q, P, P},          {M, C, kEarlier},  {A, M, P},
      {C, M, kEarlier}, {C, Q, Q},        {P, M, P},          {M, M, kEarlier},  {1, A, kEarlier},
      {A, 6, kEarlier}, {0, 7, kEarlier}, {255, A, kEarlier}, {A, 10, kEarlier},
  };
  for (const Case& c : cases) {
    // The int casts matter: a uint8_t streamed as it is would print as a character, not as a
    // number.
    SCOPED_TRACE(::testing::Message() << int(c.bid) << " x " << int(c.ask));
    EXPECT_EQ(quoteStatusOf(c.bid, c.ask, kEarlier), c.want);
  }
}

TEST(QuoteStatus, FollowsTheLegOrdersAndForgetsAReleasedLeg) {
  TradingDay day;
  KVTQuoteInternal* quote = day.quotes.addQuoteFromReport(0, quoteReport(1, 1, "cu2603"));
  FtdOrder bidReport = orderReport(11, 1, "cu2603");
  bidReport.OrderType = '1';
  FtdOrder askReport = orderReport(12, 1, "cu2603");
  askReport.OrderType = '1';
  KvtOrderHandle* bid = day.orders.addOrder(0, bidReport);
  KvtOrderHandle* ask = day.orders.addOrder(0, askReport);
  quote->setBidOrder(bid);
  quote->setAskOrder(ask);
  // The links are set in both directions: the quote holds its legs, and each leg's handle holds
  // the quote.
  bid->setQuote(quote);
  ask->setQuote(quote);
  EXPECT_EQ(quote->getBidOrder(), bid->record()->publicPart());
  EXPECT_EQ(quote->getAskOrder(), ask->record()->publicPart());

  bid->setStatus(A);
  ask->setStatus(C);
  // Changing a leg's status is followed by an explicit recomputation here. All traded with
  // canceled gives canceled, as in the first row of the table.
  quote->updateQuoteStatus();
  // The unary plus turns the field into a value: a uint8_t is promoted to int, so a failure prints
  // a number, and the macro takes no reference to the field itself.
  EXPECT_EQ(+quote->quoteStatus, C);

  day.orders.releaseOrder(ask);
  EXPECT_EQ(quote->getAskOrder(), nullptr);
  EXPECT_EQ(quote->getBidOrder(), bid->record()->publicPart());
  // The status moves from canceled to part traded, so it is worked out from the legs present now
  // and is not final once canceled.
  quote->updateQuoteStatus();  // a lone all-traded leg
  EXPECT_EQ(+quote->quoteStatus, P);
}

TEST(Quotes, AReportFillsTheQuote) {
  TradingDay day;
  FtdQuote report = quoteReport(21, 4, "cu2603", "10:15:00");
  report.orderAttr = 3;
  report.replaceType = 2;
  report.replaceOrderId = 19;
  KVTQuoteInternal* quote = day.quotes.addQuoteFromReport(0, report);
  EXPECT_EQ(+quote->kind, kKindFromReport);
  EXPECT_EQ(+quote->quoteStatus, Q);
  EXPECT_EQ(+quote->sysOrderID, 21);
  EXPECT_EQ(+quote->localOrderID, 4);
  EXPECT_EQ(+quote->exchangeOrderID, 5'000'021);
  EXPECT_EQ(+quote->quoteDemandID, 42);
  EXPECT_EQ(+quote->orderType, kQuoteTypeDemandAnswer);
  EXPECT_EQ(+quote->bidOffsetFlag, KVT_OFFSET_FLAG_OPEN);
  EXPECT_EQ(+quote->askOffsetFlag, KVT_OFFSET_FLAG_CLOSE);
  EXPECT_EQ(+quote->bidVolume, 4u);
  EXPECT_EQ(+quote->askVolume, 5u);
  // The orderAttr of 3 set above gives a fixed channel; channelID and frontNo both hold that same
  // 3.
  EXPECT_EQ(+quote->channelSelectionType, KVT_CHANNEL_SELECTION_FIXED);
  EXPECT_EQ(+quote->channelID, 3);
  EXPECT_EQ(+quote->frontNo, 3);
  EXPECT_EQ(+quote->replaceType, 2);
  EXPECT_EQ(+quote->replaceOrderId, 19);
  EXPECT_EQ(std::string(quote->insertTime), "10:15:00");
  EXPECT_EQ(quote->getInstrument(), day.copper->publicPart());
  // One insertion enters the quote under all three identifiers, and each lookup returns the same
  // record, not a copy.
  EXPECT_EQ(day.quotes.findBySysID(21), quote);
  EXPECT_EQ(day.quotes.findByLocalID(4), quote);
  EXPECT_EQ(day.quotes.findByExchangeQuoteID(5'000'021), quote);

  // The report's update leaves identifiers, type and status alone.
  FtdQuote update = quoteReport(99, 98, "cu2603", "10:16:00");
  setText(update.cancelTime, "10:20:00");
  update.orderAttr = 0;
  // The status is moved off queuing first, and the update carries other identifiers (99 and 98),
  // so any of these values copied by mistake would show.
  quote->setQuoteStatus(C);
  quote->updateFromQuoteReportField(update);
  EXPECT_EQ(+quote->sysOrderID, 21);
  EXPECT_EQ(+quote->localOrderID, 4);
  EXPECT_EQ(+quote->orderType, kQuoteTypeDemandAnswer);
  EXPECT_EQ(+quote->quoteStatus, C);
  // The new cancel time proves that the update ran, and that the unchanged fields above were left
  // alone on purpose.
  EXPECT_EQ(std::string(quote->cancelTime), "10:20:00");
}

TEST(Quotes, AnswersMoveTheStatusAndAnErrorRejects) {
  TradingDay day;
  FtdInputQuote field = inputQuote(31, 5, "cu2603");
  field.orderAttr = 1;
  KVTQuoteInternal* quote = day.quotes.addQuote(0, field);
  EXPECT_EQ(+quote->kind, kKindFromInputField);
  EXPECT_EQ(+quote->orderType, KVT_ORDER_TYPE_LIMIT);
  EXPECT_EQ(+quote->quoteStatus, KVT_ORDER_STATUS_CREATED);
  day.quotes.updateInputQuoteSysRsp(quote, field, 0);
  EXPECT_EQ(+quote->quoteStatus, KVT_ORDER_STATUS_RECEIVED);
  // The identifier 8'000 is set between the two answers, so only the second one can have entered
  // it in the exchange index.
  field.exchangeOrderID.setDecimal(8'000);
  day.quotes.updateInputQuoteRsp(quote, field, 0);
  EXPECT_EQ(+quote->quoteStatus, KVT_ORDER_STATUS_ACCEPTED);
  EXPECT_EQ(day.quotes.findByExchangeQuoteID(8'000), quote);

  // Unlike the two answers, the error gets no quote pointer: it finds the quote from the field and
  // returns it, or nullptr when none matches, as for 32 and 6 below.
  EXPECT_EQ(day.quotes.updateInputQuoteError(field, -24001), quote);
  EXPECT_EQ(+quote->quoteStatus, KVT_ORDER_STATUS_REJECTED);
  EXPECT_EQ(+quote->errorID, -24001);
  EXPECT_EQ(day.quotes.updateInputQuoteError(inputQuote(32, 6, "cu2603"), -1), nullptr);
  EXPECT_EQ(day.quotes.updateQuoteReport(nullptr, quoteReport(1, 1, "cu2603")), nullptr);
}

TEST(Quotes, IndexRulesAndBounds) {
  TradingDay day;
  testing_support::LogWatch log;
  // An unknown instrument does not stop the quote: it is stored with a null instrument, and the
  // failure is logged.
  KVTQuoteInternal* first = day.quotes.addQuote(0, inputQuote(41, 1, "zz9999"));
  EXPECT_EQ(first->getInstrument(), nullptr);
  EXPECT_EQ(log.count("instrument not found: zz9999"), 1u);
  day.quotes.addQuoteFromReport(0, quoteReport(41, 2, "zz9999"));
  EXPECT_EQ(log.count("instrument not found: zz9999"), 1u);
  // Two quotes share system ID 41; the index keeps the first. The second, with the same unknown
  // instrument, added no further log line.
  EXPECT_EQ(day.quotes.findBySysID(41), first);
  day.quotes.addQuote(0, inputQuote(42, 0xD8888888u, "cu2603"));
  // This local ID is not indexed, though the quote itself is added. The cast is needed because the
  // lookup takes a signed value and the number is above the int32_t maximum.
  EXPECT_EQ(day.quotes.findByLocalID(static_cast<int32_t>(0xD8888888u)), nullptr);

  // The index equal to count() is one past the end and gives nullptr rather than an invalid
  // record.
  EXPECT_EQ(day.quotes.getByIndex(day.quotes.count()), nullptr);
  EXPECT_EQ(day.quotes.getByIndex(0), first);
  day.quotes.clear();
  EXPECT_EQ(day.quotes.findBySysID(41), nullptr);
  EXPECT_TRUE(day.quotes.isEmpty());
}

TEST(Quotes, ARequestMakesAQuoteOfTheRequestsValues) {
  TradingDay day;
  KVTQuoteRequest request{};
  request.quoteDemandID = 5;
  request.localOrderID = 77;
  request.orderType = 4;
  request.bidPrice = 1.5;
  request.askPrice = 1.6;
  request.channelID = 9;
  request.userRef = 3;
  request.instrument = day.copper->publicPart();
  KVTQuoteInternal* quote = day.quotes.addQuoteFromInput(0, request);
  EXPECT_EQ(+quote->kind, kKindFromRequest);
  EXPECT_EQ(+quote->channelID, 9);
  // The request's channel 9 does not reach frontNo, which stays at 255.
  EXPECT_EQ(+quote->frontNo, 255);
  EXPECT_EQ(+quote->orderType, 4);
  EXPECT_EQ(quote->getInstrument(), day.copper->publicPart());
  EXPECT_EQ(day.quotes.findByLocalID(77), quote);
  quote->setErrorID(-5);
  EXPECT_EQ(+quote->errorID, -5);
  quote->reset();
  EXPECT_EQ(quote->getInstrument(), nullptr);
  // A reset channelID is 255 while localOrderID is 0, so a reset record is not the same as a
  // zero-filled one.
  EXPECT_EQ(+quote->channelID, 255);
  EXPECT_EQ(+quote->localOrderID, 0);
}

}  // namespace
}  // namespace kvt
