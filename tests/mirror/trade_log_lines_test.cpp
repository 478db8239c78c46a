// Every trade-log line by label, each worked out by hand from the line format: a record with
// distinct values goes through the logger's own entry point, and the line in the file must be
// the expected one, apart from the time of writing.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "mirror/trade_log_line.h"
#include "mirror/trade_logger.h"
#include "trade_log_support.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {
namespace {

using testing_support::fileLines;
using testing_support::HeldQueue;
using testing_support::put;
namespace ev = storage_event;

// Builds an answer's error record around a code. Its text, "rejected", is in none of the expected
// lines, so a logger that began to print ErrorMsg would fail the rows that pass such a record.
FtdRspInfo error(int32_t code) {
  FtdRspInfo info{};
  info.ErrorID = code;
  put(info.ErrorMsg, "rejected");
  return info;
}

// Wraps a typed record into the storage event that the logger receives, with the size taken from
// the type. The record and the error record are often temporaries of the calling row, gone long
// before the file is written, so the logger must take what it needs during this call.
template <class Record>
void logEvent(KvtTradeLogger& log, uint32_t eventID, uint32_t requestID, const Record& record,
              const FtdRspInfo* info = nullptr) {
  // Series 1, sequence number 99 and replay count 0 go in with the event but are in none of the
  // expected lines; the request ID opens the line.
  const KvtStorageEvent event{
      eventID, requestID, 1, 99, 0, reinterpret_cast<const uint8_t*>(&record), sizeof record, info};
  log.logEvent(event);
}

// The kind is given as a character and printed as a number under messageId: 'e' comes out as 101,
// 'g' as 103 and '{' as 123. The request ID travels in the head, so the calls that log a message
// take no separate one: 12 in the head becomes requestID=12 at the start of the line.
FastHead head(char kind, uint8_t clientIndex, uint32_t token, uint32_t seqNo, uint32_t requestID) {
  return FastHead{static_cast<uint8_t>(kind), clientIndex, token, seqNo, requestID};
}

// Built on the first call and kept until the program ends, because a request stores only the
// instrument's address and is used after the function that filled it has returned. INPUT-ORDER
// prints the ID found through that address but not index 77; the 77 in ORDER-INSERT comes from the
// message's own field.
const KVTInstrument& copper() {
  static const KVTInstrument instrument = [] {
    KVTInstrument i{};
    put(i.instrumentID, "cu2603");
    i.instrumentIndex = 77;
    return i;
  }();
  return instrument;
}
// Serves the exec-order request. EXEC-ORDER prints this ID through the request's pointer and
// leaves index 55 out.
const KVTInstrument& indexOption() {
  static const KVTInstrument instrument = [] {
    KVTInstrument i{};
    put(i.instrumentID, "IO2606-C-4200");
    i.instrumentIndex = 55;
    return i;
  }();
  return instrument;
}
// Shared by the quote request and the quote-demand request, whose lines both print the ID and not
// index 66. QUOTE-INSERT is the other way round: it shows instrumentIndex=66 and no ID, because
// its message is filled with the index alone.
const KVTInstrument& mealOption() {
  static const KVTInstrument instrument = [] {
    KVTInstrument i{};
    put(i.instrumentID, "m2605-C-3000");
    i.instrumentIndex = 66;
    return i;
  }();
  return instrument;
}
// An ID that fills all 36 bytes, followed in memory by the index.
const KVTCombInstrument& spread() {
  static const KVTCombInstrument instrument = [] {
    KVTCombInstrument c{};
    // 26 letters and 10 digits leave no room for a closing NUL. Code that read on until it met one
    // would append bytes of index 901 to the ID, and the INPUT-COMB-POSITION row would fail.
    put(c.combInstrumentID, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    c.combInstrumentIndex = 901;
    return c;
  }();
  return instrument;
}

// The request as the caller states it. Its flags are small numbers, where the wire records hold
// characters such as '0', yet both must print as a bare digit: direction 1 gives direction=1 and
// Direction '0' gives direction=0.
KVTOrderRequest orderRequest() {
  KVTOrderRequest r{};
  r.localOrderID = 1001;
  r.direction = 1;
  r.offsetFlag = 0;
  r.orderType = 1;
  // The prices in these records, such as 70120.5, 120.5 and 0.25, are exact in binary, so the six
  // printed decimals do not depend on rounding.
  r.price = 70120.5;
  r.volume = 3;
  r.minVolume = 2;
  r.channelSelectionType = 1;
  r.channelID = 4;
  r.orderFlag = 0;
  // Negative, so that a userRef printed as unsigned would show 4294967291 in place of -5.
  r.userRef = -5;
  r.instrument = &copper();
  return r;
}

// The order as sent to the exchange side. It repeats the values of orderRequest() where both have
// the field, so a difference between the INPUT-ORDER and ORDER-INSERT rows comes from the format
// and not from the data.
KvtOrderInsertMessage orderInsertMessage() {
  KvtOrderInsertMessage m{};
  // The token 0xABCD prints in decimal as 43981, and sequence number 17 differs from request ID
  // 12, so the two cannot be swapped unseen.
  m.head = head('e', 2, 0xABCD, 17, 12);
  m.localOrderNo = 1001;
  m.limitPrice = 70120.5;
  put(m.instrumentID, "cu2603");
  m.volumeTotalOriginal = 3;
  m.insertType = 5;
  m.minVolume = 2;
  m.exchangeFront = 4;
  m.instrumentIndex = 77;
  m.userRef = -5;
  m.orderFeature = 1;
  return m;
}

// Feeds the system answer, the answer and, through inputOrderError(), the error return. The first
// two print the same fields in the same order. The error line puts minVolume after
// volumeCondition, exchangeFront after contingentCondition and gtdDate before stopPrice, so one
// field list cannot serve all three labels.
FtdInputOrder inputOrder() {
  FtdInputOrder r{};
  r.OrderSystemNo.value = 5001;
  put(r.ParticipantID, "P01");
  put(r.ClientID, "C0001");
  put(r.UserID, "trader1");
  put(r.InstrumentID, "cu2603");
  r.OrderPriceType = '2';
  r.Direction = '0';
  put(r.CombOffsetFlag, "0");
  put(r.CombHedgeFlag, "1");
  r.LimitPrice = 70120.5;
  r.VolumeTotalOriginal = 3;
  r.TimeCondition = '3';
  put(r.GTDDate, "20260320");
  r.VolumeCondition = '1';
  r.MinVolume = 2;
  r.ContingentCondition = '1';
  r.StopPrice = 0.25;
  r.ForceCloseReason = '0';
  r.OrderLocalNo.value = 1001;
  r.IsAutoSuspend = 0;
  r.ExchangeOrderSysID.setDecimal(123456789);
  // The first byte is a character and the other two are numbers, printed together as 1/4/9.
  // Treating the first as a number too would give 49/4/9.
  r.ExchangeFront[0] = '1';
  r.ExchangeFront[1] = 4;
  r.ExchangeFront[2] = 9;
  r.userRef = -5;
  // The group has a field of its own here; in the order and trade reports orderGroupID is read
  // from inside OrderSystemNo.
  r.orderGroupID = 3;
  return r;
}

// The error return of the same order, with its exchange ID in the binary form.
FtdInputOrder inputOrderError() {
  FtdInputOrder r = inputOrder();
  // Replaces the decimal ID set by inputOrder(). The number needs more than 32 bits and must print
  // in plain decimal, just as the other form does.
  r.ExchangeOrderSysID.setBinary(9876543210123);
  // Differs from the 0 in inputOrder(), which shows that the flag's real value reaches the line.
  r.IsAutoSuspend = 1;
  return r;
}

// A cancel as sent, naming the order by its system number.
KvtOrderActionMessage orderActionMessage() {
  KvtOrderActionMessage m{};
  m.head = head('g', 2, 0xABCD, 18, 16);
  m.localActionNo = 7;
  m.systemOrderNo = 5001;
  m.actionFlag = '0';
  // Zero is a value like any other in these lines: the field is written as localOrderNo=0 and not
  // left out.
  m.localOrderNo = 0;
  m.exchangeFront = 4;
  m.userRef = -5;
  m.orderFeature = 0;
  return m;
}

// One record for the three action answers, which print the same fields in the same order and
// differ in label and error code only.
FtdOrderAction orderAction() {
  FtdOrderAction r{};
  r.OrderSystemNo.value = 5001;
  r.OrderLocalNo.value = 1001;
  r.ActionFlag = '0';
  put(r.ParticipantID, "P01");
  put(r.ClientID, "C0001");
  put(r.UserID, "trader1");
  r.LimitPrice = 70120.5;
  // A signed change; the minus sign has to survive into volumeChange=-3.
  r.VolumeChange = -3;
  // This text is what the line calls systemActionNo, while localActionNo=7 comes from the number
  // set next. The exec-order and quote actions differ: there systemActionNo is a number, 88 or 99.
  put(r.ActionLocalID, "A0000042");
  r.ActionLocalNo = 7;
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 4;
  r.exchangeFront[2] = 9;
  r.userRef = -5;
  r.orderGroupID = 3;
  return r;
}

// A NUL order source prints as a blank; a tab inside a text and a control code print as they
// came.
FtdOrder orderReport() {
  FtdOrder r{};
  put(r.TradingDay, "20260319");
  // The settlement group and the settlement ID are filled here but are not part of the
  // ORDER-REPORT line. TRADE-REPORT does print both.
  put(r.SettlementGroupID, "SG1");
  r.SettlementID = 1;
  r.OrderSystemNo.value = 5001;
  // The line's orderGroupID=3 is read from this part of the system number.
  r.OrderSystemNo.orderGroup = 3;
  put(r.ParticipantID, "P01");
  put(r.ClientID, "C0001");
  put(r.UserID, "trader1");
  put(r.InstrumentID, "cu2603");
  r.OrderPriceType = '2';
  r.Direction = '0';
  put(r.CombOffsetFlag, "0");
  put(r.CombHedgeFlag, "1");
  r.LimitPrice = 70120.5;
  r.VolumeTotalOriginal = 3;
  r.TimeCondition = '3';
  r.VolumeCondition = '1';
  r.MinVolume = 2;
  r.ContingentCondition = '1';
  // A zero price still prints in full, as stopPrice=0.000000.
  r.StopPrice = 0;
  r.ForceCloseReason = '\x7f';
  r.OrderLocalNo.value = 1001;
  r.IsAutoSuspend = 0;
  r.OrderSource = '\0';
  r.OrderStatus = '1';
  r.OrderType = '0';
  // One traded and two open make up the original three. As the three numbers differ, a mix-up
  // among them would show.
  r.VolumeTraded = 1;
  r.VolumeTotal = 2;
  // The day before the trading day, as in a night session, so insertDate and tradingDay cannot
  // stand in for each other. The three times below differ by a second for the same reason. The
  // good-till date and the suspend and cancel times stay empty and print as a name with nothing
  // after the equals sign.
  put(r.InsertDate, "20260318");
  put(r.InsertTime, "21:00:01");
  put(r.ActiveTime, "21:00:02");
  put(r.UpdateTime, "21:00:03");
  put(r.ActiveUserID, "tra\tder2");
  r.Priority = 9;
  r.TimeSortID = 44;
  r.ExchangeOrderSysID.setDecimal(123456789);
  r.ExchangeFront[0] = '1';
  r.ExchangeFront[1] = 4;
  r.ExchangeFront[2] = 9;
  r.userRef = -5;
  return r;
}

// Uses another instrument, order number and front than the order records, so values carried over
// from a line logged earlier would be noticed.
FtdTrade tradeReport() {
  FtdTrade r{};
  put(r.TradingDay, "20260319");
  put(r.SettlementGroupID, "SG1");
  r.SettlementID = 2;
  // Larger than 4294967295, the limit of 32 bits; cut to that size it would print as 105032705.
  r.TradeID.setBinary(4400000001);
  r.Direction = '1';
  r.OrderSystemNo.value = 5002;
  // Printed as orderGroupID=6, and different from the 3 of the order records.
  r.OrderSystemNo.orderGroup = 6;
  put(r.ParticipantID, "P01");
  put(r.ClientID, "C0001");
  r.TradingRole = '1';
  put(r.AccountID, "acct9");
  put(r.InstrumentID, "rb2605");
  r.OffsetFlag = '0';
  r.HedgeFlag = '1';
  r.Price = 3150.0;
  r.Volume = 2;
  put(r.TradeTime, "21:05:00");
  // The exception among the character flags of this record: the line prints the character's code,
  // tradeType=48, where direction or tradingRole print the character itself. The expected text
  // pins this, so a change to a character would alter the file format.
  r.TradeType = '0';
  r.PriceSource = '1';
  put(r.UserID, "trader1");
  r.OrderLocalNo.value = 1002;
  r.ExchangeOrderSysID.setDecimal(777);
  r.exchangeFront[0] = '2';
  r.exchangeFront[1] = 1;
  // A zero in the last place is still written, which gives 2/1/0.
  r.exchangeFront[2] = 0;
  r.orderType = '1';
  r.userRef = 8;
  return r;
}

// The combination request in its numeric form. The channel fields are zero and still appear in the
// line, and both the ID and index 901 are read through the pointer to the combined instrument.
KVTCombPositionRequest combRequest() {
  KVTCombPositionRequest r{};
  r.localOrderID = 2001;
  r.combHedgeFlag = 1;
  r.combAction = 1;
  r.volume = 4;
  r.channelSelectionType = 0;
  r.channelID = 0;
  r.userRef = 12;
  r.combInstrument = &spread();
  return r;
}

// The message is filled with an index and no instrument ID, so COMB-POSITION-INSERT can name the
// combination only by instrumentIndex=901. Its flags are characters and print the same digits as
// the numeric ones in combRequest().
KvtCombPositionInsertMessage combInsertMessage() {
  KvtCombPositionInsertMessage m{};
  m.head = head('i', 1, 7, 19, 23);
  m.localOrderNo = 2001;
  m.instrumentIndex = 901;
  m.combHedgeFlag = '1';
  m.combAction = '1';
  m.volume = 4;
  m.userRef = 12;
  return m;
}

// Its exchange ID is of a binary kind other than the marker's: it reads as 0.
FtdCombOrderRecord combOrder() {
  // The common part of the four combination answers. The row picks the final record type with
  // as(), and the four lines then share one field order.
  FtdCombOrderRecord r{};
  r.systemOrderNo = 6001;
  r.localOrderNo = 2001;
  put(r.combInstrumentID, "SP m2605&m2609");
  r.combHedgeFlag = '1';
  r.combAction = '2';
  r.combVolume = 4;
  put(r.combTime, "10:15:00");
  r.exchangeOrderID.bytes[0] = 0x00;
  r.exchangeOrderID.bytes[1] = 0xA5;
  r.exchangeOrderID.bytes[2] = 0x02;
  // With a nonzero byte in it the ID is not empty, so exchangeOrderID=0 in the lines shows that
  // the kind decides the result.
  r.exchangeOrderID.bytes[4] = 0x33;
  r.userRef = 12;
  r.orderGroupID = 2;
  // Neither this index nor the front set below belongs to the four lines; a format that started to
  // print them would fail there.
  r.combInstrumentIndex = 901;
  r.exchangeFront[0] = '0';
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}
// Turns the shared combination data into the record type that goes with an event. It works for
// types built on FtdCombOrderRecord: logEvent() takes the size from the type, so passing the base
// directly could hand over fewer bytes than the event's own record has.
template <class Record>
Record as(const FtdCombOrderRecord& record) {
  Record typed{};
  // Assigns the base part alone. Whatever a derived type adds keeps the zeros from the line above.
  static_cast<FtdCombOrderRecord&>(typed) = record;
  return typed;
}

// Flags, type, volume and channel are numbers of one or two digits, kept apart where possible:
// orderFlag=2, orderType=21 and channelID=3 cannot be confused in the line.
KVTExecOrderRequest execRequest() {
  KVTExecOrderRequest r{};
  r.localOrderID = 3001;
  r.orderFlag = 2;
  r.orderType = 21;
  r.offsetFlag = 1;
  r.direction = 1;
  r.hedgeFlag = 1;
  r.minProfit = 0.5;
  r.volume = 6;
  r.channelSelectionType = 2;
  r.channelID = 3;
  r.userRef = 30;
  r.instrument = &indexOption();
  return r;
}

// Its instrument ID fills all 16 bytes.
KvtExecOrderInsertMessage execInsertMessage() {
  // The 16 characters of IO2606-C-4200000 leave no closing NUL, so the formatter has to stop at
  // the width of the field. The line must show all 16 and nothing of what follows them in memory.
  KvtExecOrderInsertMessage m{};
  m.head = head('k', 3, 99, 20, 29);
  m.localOrderNo = 3001;
  put(m.instrumentID, "IO2606-C-4200000");
  m.instrumentIndex = 55;
  m.volume = 6;
  m.minProfit = 0.5;
  // A number, while offsetFlag and hedgeFlag next to it are characters; all three print as 1.
  m.execFlag = 1;
  m.offsetFlag = '1';
  m.hedgeFlag = '1';
  m.closeFlag = 1;
  m.exchangeFront = 3;
  m.userRef = 30;
  m.orderFeature = 2;
  return m;
}

// Shared by the three insert answers for exec orders. Index 55 has no place in it, so these lines
// name the instrument by its ID.
FtdInputExecOrder inputExecOrder() {
  FtdInputExecOrder r{};
  r.systemOrderNo = 7001;
  r.localOrderNo = 3001;
  put(r.instrumentID, "IO2606-C-4200");
  r.exchangeOrderID.setDecimal(31337);
  r.volume = 6;
  r.minProfit = 0.5;
  r.execFlag = 1;
  r.offsetFlag = '1';
  r.hedgeFlag = '1';
  r.closeFlag = 1;
  // Printed by the answer and the error return but not by the system answer, which goes straight
  // from closeFlag to positionDirection.
  r.execResult = 'n';
  r.positionDirection = '2';
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 3;
  // Filled, yet absent from the three answers and from the report; only the request and the
  // messages sent show userRef=30.
  r.userRef = 30;
  r.orderGroupID = 4;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}

// Unlike the order cancel above, this one carries the instrument's ID and index as well as both
// order numbers, and its line prints them all.
KvtExecOrderActionMessage execActionMessage() {
  KvtExecOrderActionMessage m{};
  m.head = head('m', 3, 99, 21, 33);
  m.localActionNo = 8;
  m.systemOrderNo = 7001;
  put(m.instrumentID, "IO2606-C-4200");
  m.instrumentIndex = 55;
  m.execFlag = 1;
  m.actionFlag = '0';
  m.localOrderNo = 3001;
  m.userRef = 30;
  return m;
}

// The record behind the three exec-action lines. System action 88 and local action 8 differ, as do
// the two order numbers, so a swapped pair would show.
FtdExecOrderAction execOrderAction() {
  FtdExecOrderAction r{};
  r.systemOrderNo = 7001;
  r.localOrderNo = 3001;
  r.systemActionNo = 88;
  r.localActionNo = 8;
  r.execFlag = 1;
  r.actionFlag = '0';
  r.orderGroupID = 4;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}

// Carries the same order as inputExecOrder(), with dates and a time added. A report is logged
// without an error record, so its line opens with the request ID alone. The cancel time is left
// unset and ends the line as cancelTime= with nothing behind it.
FtdExecOrder execOrderReport() {
  FtdExecOrder r{};
  r.systemOrderNo = 7001;
  r.localOrderNo = 3001;
  put(r.instrumentID, "IO2606-C-4200");
  r.exchangeOrderID.setDecimal(31337);
  r.volume = 6;
  r.minProfit = 0.5;
  r.execFlag = 1;
  r.offsetFlag = '1';
  r.hedgeFlag = '1';
  r.closeFlag = 1;
  r.execResult = 'n';
  r.positionDirection = '2';
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 3;
  r.userRef = 30;
  r.orderGroupID = 4;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  put(r.tradingDay, "20260319");
  put(r.insertDate, "20260319");
  put(r.insertTime, "09:31:00");
  return r;
}

// Bid and ask get different offsets, prices and volumes, so a line that read one side twice would
// not match. The channel fields are not set and print as zeros.
KVTQuoteRequest quoteRequest() {
  KVTQuoteRequest r{};
  r.quoteDemandID = 5550001;
  r.localOrderID = 4001;
  r.orderType = 4;
  r.bidOffsetFlag = 0;
  r.bidPrice = 120.5;
  r.bidVolume = 10;
  r.askOffsetFlag = 1;
  r.askPrice = 121.5;
  r.askVolume = 11;
  r.replaceType = 1;
  r.replaceOrderId = 3999;
  // Above 2147483647, so it shows that this request's userRef is printed as unsigned; read as a
  // signed 32-bit number it would come out as -294967296. The other requests take negative values
  // instead.
  r.userRef = 4000000000u;
  r.instrument = &mealOption();
  return r;
}

// Fills the fields that the plain and the extended quote message have in common, so the type
// argument must be a message with all these members. The kind, sequence number and request ID are
// passed in, since they are what tells the two rows apart.
template <class Message>
Message quoteMessage(char kind, uint32_t seqNo, uint32_t requestID) {
  Message m{};
  m.head = head(kind, 1, 5, seqNo, requestID);
  m.localOrderNo = 4001;
  m.instrumentIndex = 66;
  m.bidOffsetFlag = '0';
  // The hedge flags of both sides are set but are not printed by either quote line.
  m.bidHedgeFlag = '1';
  m.bidVolume = 10;
  m.bidPrice = 120.5;
  m.askOffsetFlag = '1';
  m.askHedgeFlag = '1';
  m.askVolume = 11;
  m.askPrice = 121.5;
  m.exchangeFront = 2;
  m.userRef = 7;
  // orderFeature is left at zero and printed as such just before this value, so the two are not
  // the same field.
  m.orderAttr = 3;
  return m;
}
// Adds the two replacement fields on top of the common ones. QUOTE-INSERT-EX therefore repeats the
// order of QUOTE-INSERT and only appends replaceType and replaceOrderId at the end.
KvtQuoteInsertExMessage quoteInsertExMessage() {
  auto m = quoteMessage<KvtQuoteInsertExMessage>('{', 23, 40);
  m.replaceType = 1;
  m.replaceOrderId = 3999;
  return m;
}

// One record for the three quote answers. The system answer leaves userRef out, while the answer
// and the error return print userRef=7 between exchangeFront and orderGroupID.
FtdInputQuote inputQuote() {
  FtdInputQuote r{};
  r.systemOrderNo = 8001;
  r.localOrderNo = 4001;
  put(r.instrumentID, "m2605-C-3000");
  r.exchangeOrderID.setDecimal(424242);
  // Not printed by the three answers. The demand's number appears in the INPUT-QUOTE and
  // QUOTE-REPORT lines.
  r.quoteDemandID = 5550001;
  r.bidOffsetFlag = '0';
  r.bidPrice = 120.5;
  r.bidVolume = 10;
  r.askOffsetFlag = '1';
  r.askPrice = 121.5;
  r.askVolume = 11;
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 2;
  r.userRef = 7;
  r.orderGroupID = 1;
  r.orderAttr = 3;
  r.replaceType = 1;
  r.replaceOrderId = 3999;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}

// Here localOrderNo is filled as well as the system number, where the order cancel leaves it at
// zero.
KvtQuoteActionMessage quoteActionMessage() {
  KvtQuoteActionMessage m{};
  m.head = head('q', 1, 5, 24, 44);
  m.localActionNo = 9;
  m.systemOrderNo = 8001;
  m.actionFlag = '0';
  m.localOrderNo = 4001;
  m.exchangeFront = 2;
  m.userRef = 7;
  m.orderFeature = 1;
  return m;
}

// Feeds the three quote-action answers, which have the same fields. The system and local action
// numbers, 99 and 9, are both numeric here.
FtdQuoteAction quoteAction() {
  FtdQuoteAction r{};
  r.systemOrderNo = 8001;
  r.localOrderNo = 4001;
  r.systemActionNo = 99;
  r.localActionNo = 9;
  r.actionFlag = '0';
  r.userRef = 7;
  r.orderGroupID = 1;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}

// The report of a quote has three system order numbers: 8001 for the quote, 8002 for its bid and
// 8003 for its ask. The line prints each next to the side it belongs to, so distinct values are
// needed to catch a mix-up.
FtdQuote quoteReport() {
  FtdQuote r{};
  r.systemOrderNo = 8001;
  r.localOrderNo = 4001;
  put(r.instrumentID, "m2605-C-3000");
  r.exchangeOrderID.setDecimal(424242);
  r.bidSystemOrderNo = 8002;
  r.bidOffsetFlag = '0';
  r.bidPrice = 120.5;
  r.bidVolume = 10;
  r.askSystemOrderNo = 8003;
  r.askOffsetFlag = '1';
  r.askPrice = 121.5;
  r.askVolume = 11;
  // Appears in the report as quoteDemandNo, whereas the request calls its own field quoteDemandID.
  r.quoteDemandNo = 5550001;
  put(r.insertTime, "09:32:00");
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 2;
  r.userRef = 7;
  r.orderGroupID = 1;
  r.orderAttr = 3;
  put(r.tradingDay, "20260319");
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  put(r.insertDate, "20260319");
  put(r.cancelTime, "09:33:00");
  return r;
}

// A demand asks for a quote without price or volume, so its line has just the instrument, the
// local ID, the channel and userRef.
KVTQuoteDemand quoteDemandRequest() {
  KVTQuoteDemand r{};
  r.localOrderID = 5001;
  r.channelSelectionType = 1;
  r.channelID = 2;
  r.userRef = -1;
  r.instrument = &mealOption();
  return r;
}

KvtQuoteDemandMessage quoteDemandMessage() {
  KvtQuoteDemandMessage m{};
  m.head = head('s', 1, 5, 25, 50);
  m.localOrderNo = 5001;
  put(m.instrumentID, "m2605-C-3000");
  m.instrumentIndex = 66;
  m.exchangeFront = 2;
  // Minus one must print as -1, which an unsigned field would turn into 4294967295. orderFeature
  // is not set and ends the line as orderFeature=0.
  m.userRef = -1;
  return m;
}

// Used by four rows: the system answer, the answer, the report and the error return print the same
// fields. What changes is the label and whether errorCode stands in the brackets, which the report
// does not have.
FtdQuoteDemand quoteDemand() {
  FtdQuoteDemand r{};
  r.systemOrderNo = 9001;
  r.localOrderNo = 5001;
  put(r.instrumentID, "m2605-C-3000");
  put(r.tradingDay, "20260319");
  put(r.actionDay, "20260319");
  put(r.demandTime, "09:34:00");
  r.exchangeFront[0] = '1';
  r.exchangeFront[1] = 2;
  r.userRef = -1;
  r.orderGroupID = 1;
  put(r.participantID, "P01");
  put(r.clientID, "C0001");
  put(r.userID, "trader1");
  return r;
}

FtdQuoteDemandNotify quoteDemandNotify() {
  FtdQuoteDemandNotify r{};
  // The largest unsigned 64-bit number. Printed as signed it would read -1, and a detour through a
  // double would lose its last digits.
  r.quoteDemandNo = 18446744073709551615ull;
  put(r.instrumentID, "m2605-C-3000");
  put(r.actionDay, "20260319");
  put(r.demandTime, "09:34:01");
  return r;
}

// One row of the table: the call that logs a record and the complete line it must leave in the
// file. The label is repeated inside the expected text, so the member itself serves only to name
// the row in a failure message.
struct LineCase {
  const char* label;
  // Gets the logger from the test and builds its record inside the call, so a row shares nothing
  // with the others but constant data.
  std::function<void(KvtTradeLogger&)> log;
  const char* expected;
};

// An answer that reports success. It prints errorCode=0, the same as an answer with no error
// record at all. It lives at namespace scope, so the rows can use its address without capturing
// it.
const FtdRspInfo kOk = error(0);

// The order of the rows counts, because the test matches line i of the file with row i. Each row
// uses the next request ID, from 11 to 55, so a missing or swapped line can be recognised by its
// number. A new row needs a call and a hand-written line together, with HH:MM:SS.uuuuuu in place
// of the time.
const LineCase kLines[] = {
    {"INPUT-ORDER", [](KvtTradeLogger& l) { l.logInputOrder(11, orderRequest()); },
     "[requestID=11] HH:MM:SS.uuuuuu INPUT-ORDER: instrumentID=cu2603, localOrderID=1001, "
     "direction=1, offsetFlag=0, orderType=1, price=70120.500000, volume=3, minVolume=2, "
     "channelSelectionType=1, channelID=4, orderFlag=0, userRef=-5"},
    {"ORDER-INSERT", [](KvtTradeLogger& l) { l.logOrderInsert(orderInsertMessage()); },
     "[requestID=12] HH:MM:SS.uuuuuu ORDER-INSERT: instrumentID=cu2603, seqNo=17, "
     "localOrderNo=1001, limitPrice=70120.500000, volumeTotalOriginal=3, insertType=5, "
     "minVolume=2, exchangeFront=4, instrumentIndex=77, token=43981, clientIndex=2, "
     "messageId=101, userRef=-5, orderFeature=1"},
    {"ORDER-INSERT-SYSTEM-RSP",
     [](KvtTradeLogger& l) {
       // A local that dies when the row returns, while the line is written later; errorCode=31
       // must have been taken by then.
       const FtdRspInfo info = error(31);
       logEvent(l, ev::kInputOrderSysRsp, 13, inputOrder(), &info);
     },
     "[requestID=13, errorCode=31] HH:MM:SS.uuuuuu ORDER-INSERT-SYSTEM-RSP: "
     "instrumentID=cu2603, systemOrderNo=5001, localOrderNo=1001, exchangeOrderID=123456789, "
     "direction=0, combOffsetFlag=0, combHedgeFlag=1, limitPrice=70120.500000, "
     "volumeTotalOriginal=3, minVolume=2, exchangeFront=1/4/9, timeCondition=3, "
     "volumeCondition=1, contingentCondition=1, userRef=-5, orderGroupID=3, participantID=P01, "
     "clientID=C0001, userID=trader1, orderPriceType=2, stopPrice=0.250000, "
     "forceCloseReason=0, isAutoSuspend=0, gtdDate=20260320"},
    // A response without an error record shows errorCode=0.
    {"ORDER-INSERT-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kInputOrderRsp, 14, inputOrder()); },
     "[requestID=14, errorCode=0] HH:MM:SS.uuuuuu ORDER-INSERT-RSP: instrumentID=cu2603, "
     "systemOrderNo=5001, localOrderNo=1001, exchangeOrderID=123456789, direction=0, "
     "combOffsetFlag=0, combHedgeFlag=1, limitPrice=70120.500000, volumeTotalOriginal=3, "
     "minVolume=2, exchangeFront=1/4/9, timeCondition=3, volumeCondition=1, "
     "contingentCondition=1, userRef=-5, orderGroupID=3, participantID=P01, clientID=C0001, "
     "userID=trader1, orderPriceType=2, stopPrice=0.250000, forceCloseReason=0, "
     "isAutoSuspend=0, gtdDate=20260320"},
    {"ORDER-INSERT-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(1234);
       // The one row whose record comes from inputOrderError(), which is why its line has the long
       // binary ID and isAutoSuspend=1.
       logEvent(l, ev::kInputOrderError, 15, inputOrderError(), &info);
     },
     "[requestID=15, errorCode=1234] HH:MM:SS.uuuuuu ORDER-INSERT-ERROR: instrumentID=cu2603, "
     "systemOrderNo=5001, localOrderNo=1001, exchangeOrderID=9876543210123, direction=0, "
     "combOffsetFlag=0, combHedgeFlag=1, limitPrice=70120.500000, volumeTotalOriginal=3, "
     "timeCondition=3, volumeCondition=1, minVolume=2, contingentCondition=1, "
     "exchangeFront=1/4/9, userRef=-5, orderGroupID=3, participantID=P01, clientID=C0001, "
     "userID=trader1, orderPriceType=2, gtdDate=20260320, stopPrice=0.250000, "
     "forceCloseReason=0, isAutoSuspend=1"},
    {"ORDER-ACTION", [](KvtTradeLogger& l) { l.logOrderAction(orderActionMessage()); },
     "[requestID=16] HH:MM:SS.uuuuuu ORDER-ACTION: systemOrderNo=5001, localOrderNo=0, "
     "localActionNo=7, seqNo=18, actionFlag=0, token=43981, clientIndex=2, messageId=103, "
     "userRef=-5, exchangeFront=4, orderFeature=0"},
    {"ORDER-ACTION-SYSTEM-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kOrderActionSysRsp, 17, orderAction(), &kOk); },
     "[requestID=17, errorCode=0] HH:MM:SS.uuuuuu ORDER-ACTION-SYSTEM-RSP: systemOrderNo=5001, "
     "localOrderNo=1001, systemActionNo=A0000042, localActionNo=7, limitPrice=70120.500000, "
     "volumeChange=-3, actionFlag=0, userRef=-5, orderGroupID=3, exchangeFront=1/4/9, "
     "participantID=P01, clientID=C0001, userID=trader1"},
    {"ORDER-ACTION-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kOrderActionRsp, 18, orderAction(), &kOk); },
     "[requestID=18, errorCode=0] HH:MM:SS.uuuuuu ORDER-ACTION-RSP: systemOrderNo=5001, "
     "localOrderNo=1001, systemActionNo=A0000042, localActionNo=7, limitPrice=70120.500000, "
     "volumeChange=-3, actionFlag=0, userRef=-5, orderGroupID=3, exchangeFront=1/4/9, "
     "participantID=P01, clientID=C0001, userID=trader1"},
    {"ORDER-ACTION-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(25);
       logEvent(l, ev::kOrderActionError, 19, orderAction(), &info);
     },
     "[requestID=19, errorCode=25] HH:MM:SS.uuuuuu ORDER-ACTION-ERROR: systemOrderNo=5001, "
     "localOrderNo=1001, systemActionNo=A0000042, localActionNo=7, limitPrice=70120.500000, "
     "volumeChange=-3, actionFlag=0, userRef=-5, orderGroupID=3, exchangeFront=1/4/9, "
     "participantID=P01, clientID=C0001, userID=trader1"},
    {"ORDER-REPORT", [](KvtTradeLogger& l) { logEvent(l, ev::kOrderReport, 20, orderReport()); },
     "[requestID=20] HH:MM:SS.uuuuuu ORDER-REPORT: instrumentID=cu2603, systemOrderNo=5001, "
     "localOrderNo=1001, exchangeOrderID=123456789, orderStatus=1, orderType=0, direction=0, "
     "combOffsetFlag=0, limitPrice=70120.500000, volumeTraded=1, volumeTotal=2, "
     "volumeTotalOriginal=3, minVolume=2, insertTime=21:00:01, exchangeFront=1/4/9, "
     "combHedgeFlag=1, timeCondition=3, volumeCondition=1, contingentCondition=1, userRef=-5, "
     "orderGroupID=3, tradingDay=20260319, participantID=P01, clientID=C0001, userID=trader1, "
     "orderPriceType=2, gtdDate=, stopPrice=0.000000, forceCloseReason=\x7f, isAutoSuspend=0, "
     "orderSource= , insertDate=20260318, activeTime=21:00:02, suspendTime=, "
     "updateTime=21:00:03, cancelTime=, activeUserID=tra\tder2, priority=9, timeSortID=44"},
    {"TRADE-REPORT", [](KvtTradeLogger& l) { logEvent(l, ev::kTradeReport, 21, tradeReport()); },
     "[requestID=21] HH:MM:SS.uuuuuu TRADE-REPORT: instrumentID=rb2605, tradeID=4400000001, "
     "systemOrderNo=5002, localOrderNo=1002, exchangeOrderID=777, orderType=1, direction=1, "
     "offsetFlag=0, hedgeFlag=1, price=3150.000000, volume=2, tradeTime=21:05:00, "
     "tradeType=48, exchangeFront=2/1/0, tradingDay=20260319, userRef=8, orderGroupID=6, "
     "settlementGroupID=SG1, settlementID=2, participantID=P01, clientID=C0001, "
     "tradingRole=1, accountID=acct9, priceSource=1, userID=trader1"},

    {"INPUT-COMB-POSITION", [](KvtTradeLogger& l) { l.logInputCombPosition(22, combRequest()); },
     "[requestID=22] HH:MM:SS.uuuuuu INPUT-COMB-POSITION: "
     "instrumentID=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789, instrumentIndex=901, "
     "localOrderID=2001, combHedgeFlag=1, combAction=1, volume=4, channelSelectionType=0, "
     "channelID=0, userRef=12"},
    {"COMB-POSITION-INSERT",
     [](KvtTradeLogger& l) { l.logCombPositionInsert(combInsertMessage()); },
     "[requestID=23] HH:MM:SS.uuuuuu COMB-POSITION-INSERT: instrumentIndex=901, seqNo=19, "
     "localOrderNo=2001, combHedgeFlag=1, combAction=1, volume=4, token=7, clientIndex=1, "
     "messageId=105, userRef=12"},
    // The combination answers show no errorCode, even with an error record.
    {"COMB-POSITION-SYS-RSP",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(9);
       // as() gives the record the type that belongs to the system answer, although its contents
       // match the rows below.
       logEvent(l, ev::kInputCombPositionSysRsp, 24, as<FtdSysRspInputCombOrder>(combOrder()),
                &info);
     },
     "[requestID=24] HH:MM:SS.uuuuuu COMB-POSITION-SYS-RSP: combInstrumentID=SP m2605&m2609, "
     "systemOrderNo=6001, localOrderNo=2001, exchangeOrderID=0, combHedgeFlag=1, combAction=2, "
     "combVolume=4, combTime=10:15:00, userRef=12, orderGroupID=2, clientID=C0001, "
     "userID=trader1"},
    {"COMB-POSITION-RSP",
     [](KvtTradeLogger& l) {
       // Passes an error record with code 0, and the next row one with code 10; neither leaves a
       // trace in the brackets.
       logEvent(l, ev::kInputCombPositionRsp, 25, as<FtdInputCombOrder>(combOrder()), &kOk);
     },
     "[requestID=25] HH:MM:SS.uuuuuu COMB-POSITION-RSP: combInstrumentID=SP m2605&m2609, "
     "systemOrderNo=6001, localOrderNo=2001, exchangeOrderID=0, combHedgeFlag=1, combAction=2, "
     "combVolume=4, combTime=10:15:00, userRef=12, orderGroupID=2, clientID=C0001, "
     "userID=trader1"},
    {"COMB-POSITION-ERROR-REPORT",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(10);
       logEvent(l, ev::kInputCombPositionError, 26, as<FtdInputCombOrder>(combOrder()), &info);
     },
     "[requestID=26] HH:MM:SS.uuuuuu COMB-POSITION-ERROR-REPORT: "
     "combInstrumentID=SP m2605&m2609, systemOrderNo=6001, localOrderNo=2001, "
     "exchangeOrderID=0, combHedgeFlag=1, combAction=2, combVolume=4, combTime=10:15:00, "
     "userRef=12, orderGroupID=2, clientID=C0001, userID=trader1"},
    {"COMB-POSITION-REPORT",
     [](KvtTradeLogger& l) {
       // No error record at all. The line has the same form as those of the three answers above,
       // so only the label tells them apart.
       logEvent(l, ev::kCombPositionReport, 27, as<FtdCombOrder>(combOrder()));
     },
     "[requestID=27] HH:MM:SS.uuuuuu COMB-POSITION-REPORT: combInstrumentID=SP m2605&m2609, "
     "systemOrderNo=6001, localOrderNo=2001, exchangeOrderID=0, combHedgeFlag=1, combAction=2, "
     "combVolume=4, combTime=10:15:00, userRef=12, orderGroupID=2, clientID=C0001, "
     "userID=trader1"},

    {"EXEC-ORDER", [](KvtTradeLogger& l) { l.logExecOrder(28, execRequest()); },
     "[requestID=28] HH:MM:SS.uuuuuu EXEC-ORDER: instrumentID=IO2606-C-4200, "
     "localOrderID=3001, orderFlag=2, orderType=21, offsetFlag=1, direction=1, hedgeFlag=1, "
     "volume=6, minProfit=0.500000, channelSelectionType=2, channelID=3, userRef=30"},
    {"EXEC-ORDER-INSERT", [](KvtTradeLogger& l) { l.logExecOrderInsert(execInsertMessage()); },
     "[requestID=29] HH:MM:SS.uuuuuu EXEC-ORDER-INSERT: instrumentID=IO2606-C-4200000, "
     "seqNo=20, localOrderNo=3001, volume=6, minProfit=0.500000, execFlag=1, offsetFlag=1, "
     "hedgeFlag=1, closeFlag=1, exchangeFront=3, instrumentIndex=55, token=99, clientIndex=3, "
     "messageId=107, userRef=30, orderFeature=2"},
    {"EXEC-ORDER-INSERT-SYSTEM-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kInputExecOrderSysRsp, 30, inputExecOrder(), &kOk); },
     "[requestID=30, errorCode=0] HH:MM:SS.uuuuuu EXEC-ORDER-INSERT-SYSTEM-RSP: "
     "instrumentID=IO2606-C-4200, systemOrderNo=7001, localOrderNo=3001, "
     "exchangeOrderID=31337, volume=6, minProfit=0.500000, execFlag=1, offsetFlag=1, "
     "hedgeFlag=1, closeFlag=1, positionDirection=2, exchangeFront=1/3/0, orderGroupID=4, "
     "participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-INSERT-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kInputExecOrderRsp, 31, inputExecOrder(), &kOk); },
     "[requestID=31, errorCode=0] HH:MM:SS.uuuuuu EXEC-ORDER-INSERT-RSP: "
     "instrumentID=IO2606-C-4200, systemOrderNo=7001, localOrderNo=3001, "
     "exchangeOrderID=31337, volume=6, minProfit=0.500000, execFlag=1, offsetFlag=1, "
     "hedgeFlag=1, closeFlag=1, execResult=n, positionDirection=2, exchangeFront=1/3/0, "
     "orderGroupID=4, participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-INSERT-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(41);
       // The same record as in the two rows above; the nonzero code and the label are what makes
       // this line different from the answer's.
       logEvent(l, ev::kInputExecOrderError, 32, inputExecOrder(), &info);
     },
     "[requestID=32, errorCode=41] HH:MM:SS.uuuuuu EXEC-ORDER-INSERT-ERROR: "
     "instrumentID=IO2606-C-4200, systemOrderNo=7001, localOrderNo=3001, "
     "exchangeOrderID=31337, volume=6, minProfit=0.500000, execFlag=1, offsetFlag=1, "
     "hedgeFlag=1, closeFlag=1, execResult=n, positionDirection=2, exchangeFront=1/3/0, "
     "orderGroupID=4, participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-ACTION", [](KvtTradeLogger& l) { l.logExecOrderAction(execActionMessage()); },
     "[requestID=33] HH:MM:SS.uuuuuu EXEC-ORDER-ACTION: systemOrderNo=7001, "
     "localOrderNo=3001, localActionNo=8, seqNo=21, instrumentID=IO2606-C-4200, "
     "instrumentIndex=55, execFlag=1, actionFlag=0, token=99, clientIndex=3, messageId=109, "
     "userRef=30"},
    {"EXEC-ORDER-ACTION-SYSTEM-RSP",
     [](KvtTradeLogger& l) {
       logEvent(l, ev::kExecOrderActionSysRsp, 34, execOrderAction(), &kOk);
     },
     "[requestID=34, errorCode=0] HH:MM:SS.uuuuuu EXEC-ORDER-ACTION-SYSTEM-RSP: "
     "systemOrderNo=7001, localOrderNo=3001, systemActionNo=88, localActionNo=8, execFlag=1, "
     "actionFlag=0, orderGroupID=4, participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-ACTION-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kExecOrderActionRsp, 35, execOrderAction(), &kOk); },
     "[requestID=35, errorCode=0] HH:MM:SS.uuuuuu EXEC-ORDER-ACTION-RSP: systemOrderNo=7001, "
     "localOrderNo=3001, systemActionNo=88, localActionNo=8, execFlag=1, actionFlag=0, "
     "orderGroupID=4, participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-ACTION-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(42);
       logEvent(l, ev::kExecOrderActionError, 36, execOrderAction(), &info);
     },
     "[requestID=36, errorCode=42] HH:MM:SS.uuuuuu EXEC-ORDER-ACTION-ERROR: "
     "systemOrderNo=7001, localOrderNo=3001, systemActionNo=88, localActionNo=8, execFlag=1, "
     "actionFlag=0, orderGroupID=4, participantID=P01, clientID=C0001, userID=trader1"},
    {"EXEC-ORDER-REPORT",
     [](KvtTradeLogger& l) { logEvent(l, ev::kExecOrderReport, 37, execOrderReport()); },
     "[requestID=37] HH:MM:SS.uuuuuu EXEC-ORDER-REPORT: instrumentID=IO2606-C-4200, "
     "systemOrderNo=7001, localOrderNo=3001, exchangeOrderID=31337, volume=6, "
     "minProfit=0.500000, execFlag=1, offsetFlag=1, hedgeFlag=1, closeFlag=1, execResult=n, "
     "positionDirection=2, insertTime=09:31:00, exchangeFront=1/3/0, orderGroupID=4, "
     "tradingDay=20260319, participantID=P01, clientID=C0001, userID=trader1, "
     "insertDate=20260319, cancelTime="},

    {"INPUT-QUOTE", [](KvtTradeLogger& l) { l.logInputQuote(38, quoteRequest()); },
     "[requestID=38] HH:MM:SS.uuuuuu INPUT-QUOTE: instrumentID=m2605-C-3000, "
     "quoteDemandID=5550001, localOrderID=4001, orderType=4, bidOffsetFlag=0, "
     "bidPrice=120.500000, bidVolume=10, askOffsetFlag=1, askPrice=121.500000, askVolume=11, "
     "channelSelectionType=0, channelID=0, replaceType=1, replaceOrderId=3999, "
     "userRef=4000000000"},
    {"QUOTE-INSERT",
     [](KvtTradeLogger& l) { l.logQuoteInsert(quoteMessage<KvtQuoteInsertMessage>('o', 22, 39)); },
     "[requestID=39] HH:MM:SS.uuuuuu QUOTE-INSERT: instrumentIndex=66, seqNo=22, "
     "localOrderNo=4001, bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, askOffsetFlag=1, "
     "askPrice=121.500000, askVolume=11, exchangeFront=2, token=5, clientIndex=1, "
     "messageId=111, userRef=7, orderFeature=0, orderAttr=3"},
    {"QUOTE-INSERT-EX", [](KvtTradeLogger& l) { l.logQuoteInsertEx(quoteInsertExMessage()); },
     "[requestID=40] HH:MM:SS.uuuuuu QUOTE-INSERT-EX: instrumentIndex=66, seqNo=23, "
     "localOrderNo=4001, bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, askOffsetFlag=1, "
     "askPrice=121.500000, askVolume=11, exchangeFront=2, token=5, clientIndex=1, "
     "messageId=123, userRef=7, orderFeature=0, orderAttr=3, replaceType=1, "
     "replaceOrderId=3999"},
    {"QUOTE-INSERT-SYSTEM-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kInputQuoteSysRsp, 41, inputQuote(), &kOk); },
     "[requestID=41, errorCode=0] HH:MM:SS.uuuuuu QUOTE-INSERT-SYSTEM-RSP: "
     "instrumentID=m2605-C-3000, systemOrderNo=8001, localOrderNo=4001, "
     "exchangeOrderID=424242, bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, "
     "askOffsetFlag=1, askPrice=121.500000, askVolume=11, exchangeFront=1/2/0, "
     "orderGroupID=1, orderAttr=3, replaceType=1, replaceOrderId=3999, participantID=P01, "
     "clientID=C0001, userID=trader1"},
    {"QUOTE-INSERT-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kInputQuoteRsp, 42, inputQuote(), &kOk); },
     "[requestID=42, errorCode=0] HH:MM:SS.uuuuuu QUOTE-INSERT-RSP: "
     "instrumentID=m2605-C-3000, systemOrderNo=8001, localOrderNo=4001, "
     "exchangeOrderID=424242, bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, "
     "askOffsetFlag=1, askPrice=121.500000, askVolume=11, exchangeFront=1/2/0, userRef=7, "
     "orderGroupID=1, orderAttr=3, replaceType=1, replaceOrderId=3999, participantID=P01, "
     "clientID=C0001, userID=trader1"},
    {"QUOTE-INSERT-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(51);
       // Prints the same fields as QUOTE-INSERT-RSP, userRef included, with errorCode=51 in the
       // brackets.
       logEvent(l, ev::kInputQuoteError, 43, inputQuote(), &info);
     },
     "[requestID=43, errorCode=51] HH:MM:SS.uuuuuu QUOTE-INSERT-ERROR: "
     "instrumentID=m2605-C-3000, systemOrderNo=8001, localOrderNo=4001, "
     "exchangeOrderID=424242, bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, "
     "askOffsetFlag=1, askPrice=121.500000, askVolume=11, exchangeFront=1/2/0, userRef=7, "
     "orderGroupID=1, orderAttr=3, replaceType=1, replaceOrderId=3999, participantID=P01, "
     "clientID=C0001, userID=trader1"},
    {"QUOTE-ACTION", [](KvtTradeLogger& l) { l.logQuoteAction(quoteActionMessage()); },
     "[requestID=44] HH:MM:SS.uuuuuu QUOTE-ACTION: systemOrderNo=8001, localOrderNo=4001, "
     "localActionNo=9, seqNo=24, actionFlag=0, token=5, clientIndex=1, messageId=113, "
     "exchangeFront=2, userRef=7, orderFeature=1"},
    {"QUOTE-ACTION-SYSTEM-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteActionSysRsp, 45, quoteAction(), &kOk); },
     "[requestID=45, errorCode=0] HH:MM:SS.uuuuuu QUOTE-ACTION-SYSTEM-RSP: "
     "systemOrderNo=8001, localOrderNo=4001, systemActionNo=99, localActionNo=9, "
     "actionFlag=0, userRef=7, orderGroupID=1, participantID=P01, clientID=C0001, "
     "userID=trader1"},
    {"QUOTE-ACTION-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteActionRsp, 46, quoteAction(), &kOk); },
     "[requestID=46, errorCode=0] HH:MM:SS.uuuuuu QUOTE-ACTION-RSP: systemOrderNo=8001, "
     "localOrderNo=4001, systemActionNo=99, localActionNo=9, actionFlag=0, userRef=7, "
     "orderGroupID=1, participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-ACTION-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(61);
       logEvent(l, ev::kQuoteActionError, 47, quoteAction(), &info);
     },
     "[requestID=47, errorCode=61] HH:MM:SS.uuuuuu QUOTE-ACTION-ERROR: systemOrderNo=8001, "
     "localOrderNo=4001, systemActionNo=99, localActionNo=9, actionFlag=0, userRef=7, "
     "orderGroupID=1, participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-REPORT", [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteReport, 48, quoteReport()); },
     "[requestID=48] HH:MM:SS.uuuuuu QUOTE-REPORT: instrumentID=m2605-C-3000, "
     "systemOrderNo=8001, localOrderNo=4001, exchangeOrderID=424242, bidSystemOrderNo=8002, "
     "bidOffsetFlag=0, bidPrice=120.500000, bidVolume=10, askSystemOrderNo=8003, "
     "askOffsetFlag=1, askPrice=121.500000, askVolume=11, quoteDemandNo=5550001, "
     "insertTime=09:32:00, exchangeFront=1/2/0, userRef=7, orderGroupID=1, orderAttr=3, "
     "tradingDay=20260319, participantID=P01, clientID=C0001, userID=trader1, "
     "insertDate=20260319, cancelTime=09:33:00"},

    {"INPUT-QUOTE-DEMAND",
     [](KvtTradeLogger& l) { l.logInputQuoteDemand(49, quoteDemandRequest()); },
     "[requestID=49] HH:MM:SS.uuuuuu INPUT-QUOTE-DEMAND: instrumentID=m2605-C-3000, "
     "localOrderID=5001, channelSelectionType=1, channelID=2, userRef=-1"},
    {"QUOTE-DEMAND", [](KvtTradeLogger& l) { l.logQuoteDemand(quoteDemandMessage()); },
     "[requestID=50] HH:MM:SS.uuuuuu QUOTE-DEMAND: instrumentID=m2605-C-3000, "
     "instrumentIndex=66, seqNo=25, localOrderNo=5001, exchangeFront=2, token=5, "
     "clientIndex=1, messageId=115, userRef=-1, orderFeature=0"},
    {"QUOTE-DEMAND-SYS-RSP",
     [](KvtTradeLogger& l) {
       // Puts the common demand fields into the record type of the system answer, so the size
       // handed to the logger is that of this type.
       logEvent(l, ev::kQuoteDemandSysRsp, 51, FtdSysRspQuoteDemand{quoteDemand()}, &kOk);
     },
     "[requestID=51, errorCode=0] HH:MM:SS.uuuuuu QUOTE-DEMAND-SYS-RSP: "
     "instrumentID=m2605-C-3000, systemOrderNo=9001, localOrderNo=5001, tradingDay=20260319, "
     "actionDay=20260319, demandTime=09:34:00, exchangeFront=1/2/0, userRef=-1, "
     "orderGroupID=1, participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-DEMAND-RSP",
     [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteDemandRsp, 52, quoteDemand(), &kOk); },
     "[requestID=52, errorCode=0] HH:MM:SS.uuuuuu QUOTE-DEMAND-RSP: "
     "instrumentID=m2605-C-3000, systemOrderNo=9001, localOrderNo=5001, tradingDay=20260319, "
     "actionDay=20260319, demandTime=09:34:00, exchangeFront=1/2/0, userRef=-1, "
     "orderGroupID=1, participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-DEMAND-REPORT",
     [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteDemandReport, 53, quoteDemand()); },
     "[requestID=53] HH:MM:SS.uuuuuu QUOTE-DEMAND-REPORT: instrumentID=m2605-C-3000, "
     "systemOrderNo=9001, localOrderNo=5001, tradingDay=20260319, actionDay=20260319, "
     "demandTime=09:34:00, exchangeFront=1/2/0, userRef=-1, orderGroupID=1, "
     "participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-DEMAND-ERROR",
     [](KvtTradeLogger& l) {
       const FtdRspInfo info = error(71);
       // The demand's four answers and reports end with this one; its fields match
       // QUOTE-DEMAND-RSP and only code and label change.
       logEvent(l, ev::kQuoteDemandError, 54, quoteDemand(), &info);
     },
     "[requestID=54, errorCode=71] HH:MM:SS.uuuuuu QUOTE-DEMAND-ERROR: "
     "instrumentID=m2605-C-3000, systemOrderNo=9001, localOrderNo=5001, tradingDay=20260319, "
     "actionDay=20260319, demandTime=09:34:00, exchangeFront=1/2/0, userRef=-1, "
     "orderGroupID=1, participantID=P01, clientID=C0001, userID=trader1"},
    {"QUOTE-DEMAND-NOTIFY",
     [](KvtTradeLogger& l) { logEvent(l, ev::kQuoteDemandNotify, 55, quoteDemandNotify()); },
     "[requestID=55] HH:MM:SS.uuuuuu QUOTE-DEMAND-NOTIFY: instrumentID=m2605-C-3000, "
     "quoteDemandNo=18446744073709551615, actionDay=20260319, demandTime=09:34:01"},
};

/// The line with its time of writing replaced by a placeholder.
std::string withoutTime(const std::string& line) {
  // The first group keeps the bracketed head, whether it holds just a request ID or an error code
  // too. The anchor limits the match to the time right after it, so values such as
  // insertTime=21:00:01 stay as they are. Exactly six decimals are required.
  static const std::regex time(R"(^(\[[^\]]*\] )\d{2}:\d{2}:\d{2}\.\d{6} )");
  // A line that does not fit the pattern comes back unchanged, and the comparison then fails on
  // it. So the placeholder also proves that a time in the right form was there.
  return std::regex_replace(line, time, "$1HH:MM:SS.uuuuuu ");
}

TEST(TradeLogLines, EveryLabelWritesItsFieldsInOrder) {
  // Declared before the logger so that it outlives it, because the logger is given its address.
  HeldQueue queue;
  {
    // The logger is destroyed at the end of this block, before any task has run. The queued write
    // must therefore be able to finish without it.
    KvtTradeLogger logger("trade/", "lines.log", &queue);
    // Switched on before the first row is logged, since the test counts on a line from each of
    // them.
    logger.setEnabled(true);
    for (const LineCase& row : kLines) row.log(logger);
  }
  // One write task takes every line queued before it runs.
  ASSERT_EQ(queue.size(), 1u);
  queue.runAll();

  const std::vector<std::string> lines = fileLines("trade/lines.log");
  // Stops the test on a missing or extra line. Without it, the loop could index past the table or
  // compare shifted rows.
  ASSERT_EQ(lines.size(), std::size(kLines));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(withoutTime(lines[i]), kLines[i].expected) << kLines[i].label;
  }
}

// The builder reads no clock: it puts the time text it is given between the head and the label.
// That makes the whole line predictable here, including the newline at its end, which the returned
// length counts.
TEST(TradeLogLines, TimeIsTheLocalTimeWithMicroseconds) {
  char line[kTradeLogLineSize + 1];
  const FtdQuoteDemandNotify notify = quoteDemandNotify();
  const TradeLogEntry entry{ev::kQuoteDemandNotify, 3, reinterpret_cast<const uint8_t*>(&notify),
                            sizeof notify, nullptr};
  const size_t length = buildTradeLogLine(entry, "09:30:01.000250", line);
  // The string is made from pointer and length, so the check does not rely on a NUL behind the
  // line.
  EXPECT_EQ(std::string(line, length),
            "[requestID=3] 09:30:01.000250 QUOTE-DEMAND-NOTIFY: instrumentID=m2605-C-3000, "
            "quoteDemandNo=18446744073709551615, actionDay=20260319, demandTime=09:34:01\n");
}

// A record copy shorter than its kind reads as zero-padded, never past the copy.
TEST(TradeLogLines, AShortRecordReadsAsZeroPadded) {
  char line[kTradeLogLineSize + 1];
  // The full record stays in memory but the entry's length ends just before actionDay. Code that
  // ignored the length would still find 20260319 there and print it, so the empty actionDay= and
  // demandTime= prove that the length is respected, while the two fields before the cut print
  // whole.
  const FtdQuoteDemandNotify notify = quoteDemandNotify();
  const TradeLogEntry entry{ev::kQuoteDemandNotify, 3, reinterpret_cast<const uint8_t*>(&notify),
                            offsetof(FtdQuoteDemandNotify, actionDay), nullptr};
  const size_t length = buildTradeLogLine(entry, "09:30:01.000250", line);
  EXPECT_EQ(std::string(line, length),
            "[requestID=3] 09:30:01.000250 QUOTE-DEMAND-NOTIFY: instrumentID=m2605-C-3000, "
            "quoteDemandNo=18446744073709551615, actionDay=, demandTime=\n");
}

// Some of these codes are close in name to ones that do have lines, such as kCombOrderReport
// beside kCombPositionReport. The two functions have to agree: an event for which
// hasTradeLogLine() is false also gets length 0 from the builder.
TEST(TradeLogLines, EventsOutsideTheFormatHaveNoLine) {
  char line[kTradeLogLineSize + 1];
  for (const uint32_t eventID : {ev::kPreFund, ev::kInputCombOrder, ev::kCombOrderReport,
                                 ev::kBatchOrderActionSysRsp, ev::kMarketData}) {
    // With no record and no length, the builder has to decide from the event code alone.
    const TradeLogEntry entry{eventID, 1, nullptr, 0, nullptr};
    EXPECT_FALSE(hasTradeLogLine(eventID)) << eventID;
    EXPECT_EQ(buildTradeLogLine(entry, "09:30:01.000250", line), 0u) << eventID;
  }
}

}  // namespace
}  // namespace kvt
