/*
 * Builds one text line of the trade log from a storage event and its raw record. A constant table
 * ties an event code to a label, a prefix form and a formatter; buildTradeLogLine finds the row,
 * writes the prefix, time and label, and lets the formatter add the record's fields through a
 * LineBuilder. Requests from the user come in as TradeLogRequest records, which
 * makeTradeLogRequest must have made beforehand, because they carry the instrument's name in place
 * of a pointer. The only state changed while a line is built is the builder and the caller's
 * buffer.
 */
#include "mirror/trade_log_line.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "wire/fast_messages.h"
#include "wire/ftd_fields_derived.h"
#include "wire/packet_read.h"
#include "wire/storage_event.h"

namespace kvt {

namespace {

/// A record's byte as it came, but a NUL (a code the trading system left empty) shows as a
/// blank: it would end the line for every reader and make the log a binary file.
char printable(char c) {
  // A direction code of NUL therefore shows as "direction= ", with the blank standing where the
  // code would be, and the line keeps its full length for string functions.
  return c == '\0' ? ' ' : c;
}

/// Builds one line: the header, then key=value fields, ": " before the first and ", " before
/// every further one. Text past the line's room is cut.
class LineBuilder {
 public:
  // Terminates the buffer at once, so it reads as an empty string before the first append. The
  // parameter is a reference to an array, so a buffer of another size does not compile.
  explicit LineBuilder(char (&out)[kTradeLogLineSize + 1]) : out_(out) { out_[0] = '\0'; }

  // The attribute lets the compiler check the arguments against the format. Its numbers are 2 and
  // 3 because the hidden this pointer counts as argument 1 of a member function.
  __attribute__((format(printf, 2, 3))) void append(const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendV(format, args);
    va_end(args);
  }

  /// One field with the printf conversion of its key, such as "volume=%d".
  __attribute__((format(printf, 2, 3))) void field(const char* format, ...) {
    // The separator goes in before the field, so a line never ends in a dangling comma. The key is
    // part of the printf format here, and a percent sign in it would be taken as a conversion.
    separate();
    va_list args;
    va_start(args, format);
    appendV(format, args);
    va_end(args);
  }

  /// A text field (%s): up to its terminator or the end of its member.
  void text(const char* key, std::string_view value) {
    separate();
    append("%s=", key);
    // Goes character by character and not through %s, because a string_view need not be terminated
    // and each NUL inside it has to become a blank. Characters past the line's room are dropped by
    // put.
    for (const char c : value) put(printable(c));
  }
  template <size_t N>
  void text(const char* key, const char (&member)[N]) {
    // The qualified name is needed: inside the class, plain text would find these member functions
    // and hide the free function that turns a character array into a view.
    text(key, kvt::text(member));
  }

  /// A one-character code (%c).
  void character(const char* key, char code) {
    separate();
    // The key and the code are written apart, since a NUL passed through %c would land in the
    // buffer and end the line there.
    append("%s=", key);
    put(printable(code));
  }

  /// The three exchange-front bytes (%c/%d/%d): the channel-selection character, then two numbers.
  void front(const char* key, const uint8_t (&bytes)[3]) {
    separate();
    append("%s=", key);
    // Only the first byte is a character and needs the NUL replaced; the other two are promoted to
    // int and print as numbers. The bytes 'A', 1 and 12 give "A/1/12".
    put(printable(static_cast<char>(bytes[0])));
    append("/%d/%d", bytes[1], bytes[2]);
  }

  size_t finish() {
    // The text stops at kTextRoom, which is kTradeLogLineSize - 1, so even a full line has room
    // for the newline at that index and the terminator in the last element. This must be the last
    // call on the builder, and it is made once: the two writes have no room check of their own.
    // The returned length counts the newline but not the terminator.
    out_[length_++] = '\n';
    out_[length_] = '\0';
    return length_;
  }

 private:
  // Room for the text before the newline.
  static constexpr size_t kTextRoom = kTradeLogLineSize - 1;

  void separate() {
    // The first field follows the label with a colon and later ones follow a comma. With the label
    // ORDER-ACTION and the numbers 7 and 3, the text runs "ORDER-ACTION: systemOrderNo=7,
    // localOrderNo=3".
    append(fields_ == 0 ? ": " : ", ");
    ++fields_;
  }

  void put(char c) {
    // A full line ignores further characters without an error, so formatters need not check for
    // room between fields.
    if (length_ >= kTextRoom) return;
    out_[length_++] = c;
    // The terminator is rewritten after each character, so the buffer is a complete string at
    // every step and a later vsnprintf simply overwrites it.
    out_[length_] = '\0';
  }

  void appendV(const char* format, va_list args) {
    // Guards the subtraction below as well: the room left is unsigned and must not be computed
    // from a length past the limit.
    if (length_ >= kTextRoom) return;
    // The size passed counts the terminator, hence the + 1. With a room of 10 and 7 characters
    // written, it is 4: three characters and the NUL. The argument list is used up by this call,
    // so it cannot be formatted a second time.
    const int written = vsnprintf(out_ + length_, kTextRoom - length_ + 1, format, args);
    // vsnprintf returns the length the whole text would have had, not what it stored. In the case
    // of 7 characters in a room of 10, a text of 5 returns 5, and the sum of 12 is brought back to
    // 10. A negative result, an encoding error, leaves the length as it was, so the next text
    // starts at the same place.
    if (written > 0) length_ = std::min(length_ + static_cast<size_t>(written), kTextRoom);
  }

  // Borrowed from the caller, so the buffer must outlive the builder.
  char (&out_)[kTradeLogLineSize + 1];
  // Characters written so far, without the terminator; at most kTextRoom until finish adds the
  // newline.
  size_t length_ = 0;
  // Fields begun, counted even when their text was cut. It serves only to choose the separator.
  int fields_ = 0;
};

template <class Request>
TradeLogRequest<Request> withInstrument(const Request& request, std::string_view instrumentID,
                                        uint32_t instrumentIndex) {
  // Value-initialised first, so a member that the lines below do not set reads as zero.
  TradeLogRequest<Request> logged{};
  logged.request = request;
  copyText(logged.instrumentID, instrumentID);
  logged.instrumentIndex = instrumentIndex;
  return logged;
}

template <class Request>
TradeLogRequest<Request> withInstrumentOf(Request request) {
  const KVTInstrument* instrument = request.instrument;
  // The request is a by-value copy, so clearing the pointer does not touch the caller's. The name
  // and index take its place, and the logged record can be formatted without following a pointer
  // to the instrument.
  request.instrument = nullptr;
  // A request without an instrument is still logged, with an empty name and index 0. In the line
  // this shows as "instrumentID=" with nothing after it.
  if (instrument == nullptr) return withInstrument(request, {}, 0);
  return withInstrument(request, text(instrument->instrumentID), instrument->instrumentIndex);
}

// One formatter per record: its fields in the order of the format.

using Line = LineBuilder;

// The codes of the user's request, such as direction and orderType, print as numbers, while the
// records of the trading system show theirs mostly as characters. The table names two functions
// called inputOrder; the record type given to readRecord selects the overload, so both must keep
// the signature of a line and a const reference to the record.
void inputOrder(Line& line, const TradeLogRequest<KVTOrderRequest>& logged) {
  const KVTOrderRequest r = logged.request;
  line.text("instrumentID", logged.instrumentID);
  line.field("localOrderID=%d", r.localOrderID);
  line.field("direction=%u", r.direction);
  line.field("offsetFlag=%u", r.offsetFlag);
  line.field("orderType=%u", r.orderType);
  // With %.6f a price is rounded to six decimals and is never put in exponent form: 3.5 prints as
  // 3.500000, and 1e20 takes 21 digits before the point.
  line.field("price=%.6f", r.price);
  line.field("volume=%u", r.volume);
  line.field("minVolume=%u", r.minVolume);
  line.field("channelSelectionType=%u", r.channelSelectionType);
  line.field("channelID=%u", r.channelID);
  line.field("orderFlag=%u", r.orderFlag);
  line.field("userRef=%d", r.userRef);
}

// Shows the insert as it goes out in the message: seqNo, token, clientIndex and messageId come
// from the message head and the rest from the body. The request's key localOrderID is called
// localOrderNo here and in the answers, so a search by key needs both names. exchangeFront is a
// single number in this message, while the answers print three parts through front.
void orderInsert(Line& line, const KvtOrderInsertMessage& m) {
  const FastHead head = m.head;
  line.text("instrumentID", m.instrumentID);
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("limitPrice=%.6f", m.limitPrice);
  line.field("volumeTotalOriginal=%u", m.volumeTotalOriginal);
  line.field("insertType=%d", m.insertType);
  line.field("minVolume=%d", m.minVolume);
  line.field("exchangeFront=%d", m.exchangeFront);
  line.field("instrumentIndex=%d", static_cast<int>(m.instrumentIndex));
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
  line.field("orderFeature=%u", m.orderFeature);
}

// The identifying head shared by the answers to an order insert.
void inputOrderHead(Line& line, const FtdInputOrder& r) {
  // These nine fields open the lines of the response and of the error alike, so a change here
  // alters both.
  line.text("instrumentID", r.InstrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.OrderSystemNo.value));
  line.field("localOrderNo=%d", static_cast<int>(r.OrderLocalNo.value));
  // The cast makes the argument exactly the long long that %lld expects, whichever 64-bit type
  // value() returns; on some platforms that type is long, and the format check would complain.
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.ExchangeOrderSysID.value()));
  line.character("direction", r.Direction);
  // CombOffsetFlag and CombHedgeFlag are arrays, and only the first element of each is shown.
  line.character("combOffsetFlag", r.CombOffsetFlag[0]);
  line.character("combHedgeFlag", r.CombHedgeFlag[0]);
  // The 0 flag pads to a width, and no width is given, so this prints the same text as %.6f.
  line.field("limitPrice=%0.6f", r.LimitPrice);
  line.field("volumeTotalOriginal=%d", r.VolumeTotalOriginal);
}

// Serves both the system's answer and the later response to an order insert; only the label in the
// table tells the two lines apart.
void inputOrder(Line& line, const FtdInputOrder& r) {
  inputOrderHead(line, r);
  line.field("minVolume=%d", r.MinVolume);
  line.front("exchangeFront", r.ExchangeFront);
  line.character("timeCondition", r.TimeCondition);
  line.character("volumeCondition", r.VolumeCondition);
  line.character("contingentCondition", r.ContingentCondition);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.ParticipantID);
  line.text("clientID", r.ClientID);
  line.text("userID", r.UserID);
  line.character("orderPriceType", r.OrderPriceType);
  line.field("stopPrice=%.6f", r.StopPrice);
  line.character("forceCloseReason", r.ForceCloseReason);
  line.field("isAutoSuspend=%d", r.IsAutoSuspend);
  line.text("gtdDate", r.GTDDate);
}

// The error return names the same fields in an order of its own.
void inputOrderError(Line& line, const FtdInputOrder& r) {
  // Prints the same set of fields as the FtdInputOrder overload of inputOrder: minVolume,
  // exchangeFront and gtdDate merely stand elsewhere. A field added to one has to be added to the
  // other by hand, as only the head is shared.
  inputOrderHead(line, r);
  line.character("timeCondition", r.TimeCondition);
  line.character("volumeCondition", r.VolumeCondition);
  line.field("minVolume=%d", r.MinVolume);
  line.character("contingentCondition", r.ContingentCondition);
  line.front("exchangeFront", r.ExchangeFront);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.ParticipantID);
  line.text("clientID", r.ClientID);
  line.text("userID", r.UserID);
  line.character("orderPriceType", r.OrderPriceType);
  line.text("gtdDate", r.GTDDate);
  line.field("stopPrice=%.6f", r.StopPrice);
  line.character("forceCloseReason", r.ForceCloseReason);
  line.field("isAutoSuspend=%d", r.IsAutoSuspend);
}

// The line has no instrument. The order to act on is named by its system and local numbers, and
// localActionNo numbers the action itself, so the instrument has to be found on an earlier line of
// the same order.
void orderActionMessage(Line& line, const KvtOrderActionMessage& m) {
  const FastHead head = m.head;
  line.field("systemOrderNo=%d", static_cast<int>(m.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("localActionNo=%d", static_cast<int>(m.localActionNo));
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.character("actionFlag", m.actionFlag);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
  line.field("exchangeFront=%u", m.exchangeFront);
  line.field("orderFeature=%u", m.orderFeature);
}

// One formatter for the system's answer, the response and the error of an order action. Like the
// action message it names no instrument, only the numbers of the order and of the action.
void orderAction(Line& line, const FtdOrderAction& r) {
  line.field("systemOrderNo=%d", static_cast<int>(r.OrderSystemNo.value));
  line.field("localOrderNo=%u", r.OrderLocalNo.value);
  // The keys do not follow the member names: systemActionNo is the text member ActionLocalID, and
  // localActionNo is the number ActionLocalNo. In the exercise and quote actions systemActionNo is
  // a number.
  line.text("systemActionNo", r.ActionLocalID);
  line.field("localActionNo=%d", static_cast<int>(r.ActionLocalNo));
  line.field("limitPrice=%.6f", r.LimitPrice);
  line.field("volumeChange=%d", r.VolumeChange);
  line.character("actionFlag", r.ActionFlag);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.front("exchangeFront", r.exchangeFront);
  line.text("participantID", r.ParticipantID);
  line.text("clientID", r.ClientID);
  line.text("userID", r.UserID);
}

// Prints more fields than the other formatters here, so it is the likeliest to meet the room
// limit. A cut takes the end of the line first, which is why the numbers that identify the order,
// its status and its volumes matter most at the front.
void orderReport(Line& line, const FtdOrder& r) {
  line.text("instrumentID", r.InstrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.OrderSystemNo.value));
  line.field("localOrderNo=%d", static_cast<int>(r.OrderLocalNo.value));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.ExchangeOrderSysID.value()));
  line.character("orderStatus", r.OrderStatus);
  line.character("orderType", r.OrderType);
  line.character("direction", r.Direction);
  line.character("combOffsetFlag", r.CombOffsetFlag[0]);
  line.field("limitPrice=%.6f", r.LimitPrice);
  line.field("volumeTraded=%d", r.VolumeTraded);
  line.field("volumeTotal=%d", r.VolumeTotal);
  line.field("volumeTotalOriginal=%d", r.VolumeTotalOriginal);
  line.field("minVolume=%d", r.MinVolume);
  line.text("insertTime", r.InsertTime);
  line.front("exchangeFront", r.ExchangeFront);
  line.character("combHedgeFlag", r.CombHedgeFlag[0]);
  line.character("timeCondition", r.TimeCondition);
  line.character("volumeCondition", r.VolumeCondition);
  line.character("contingentCondition", r.ContingentCondition);
  line.field("userRef=%d", r.userRef);
  // The group comes out of the system order number here, while the input and action records carry
  // an orderGroupID member of their own. The key in the line is the same for both.
  line.field("orderGroupID=%u", r.OrderSystemNo.orderGroup);
  line.text("tradingDay", r.TradingDay);
  line.text("participantID", r.ParticipantID);
  line.text("clientID", r.ClientID);
  line.text("userID", r.UserID);
  line.character("orderPriceType", r.OrderPriceType);
  line.text("gtdDate", r.GTDDate);
  line.field("stopPrice=%.6f", r.StopPrice);
  line.character("forceCloseReason", r.ForceCloseReason);
  line.field("isAutoSuspend=%d", r.IsAutoSuspend);
  line.character("orderSource", r.OrderSource);
  line.text("insertDate", r.InsertDate);
  line.text("activeTime", r.ActiveTime);
  line.text("suspendTime", r.SuspendTime);
  line.text("updateTime", r.UpdateTime);
  line.text("cancelTime", r.CancelTime);
  line.text("activeUserID", r.ActiveUserID);
  line.field("priority=%d", r.Priority);
  line.field("timeSortID=%d", r.TimeSortID);
}

// systemOrderNo, localOrderNo and exchangeOrderID are converted just as in orderReport, so the
// same order shows the same numbers on its trade and order lines. The flags do not share their
// keys: offsetFlag and hedgeFlag here are combOffsetFlag and combHedgeFlag there.
void tradeReport(Line& line, const FtdTrade& r) {
  line.text("instrumentID", r.InstrumentID);
  line.field("tradeID=%lld", static_cast<long long>(r.TradeID.value()));
  line.field("systemOrderNo=%d", static_cast<int>(r.OrderSystemNo.value));
  line.field("localOrderNo=%d", static_cast<int>(r.OrderLocalNo.value));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.ExchangeOrderSysID.value()));
  line.character("orderType", r.orderType);
  line.character("direction", r.Direction);
  line.character("offsetFlag", r.OffsetFlag);
  line.character("hedgeFlag", r.HedgeFlag);
  line.field("price=%.6f", r.Price);
  line.field("volume=%d", r.Volume);
  line.text("tradeTime", r.TradeTime);
  line.field("tradeType=%d", r.TradeType);  // the code's number, not its character
  line.front("exchangeFront", r.exchangeFront);
  line.text("tradingDay", r.TradingDay);
  line.field("userRef=%d", r.userRef);
  // Taken from the system order number, as in orderReport.
  line.field("orderGroupID=%u", r.OrderSystemNo.orderGroup);
  line.text("settlementGroupID", r.SettlementGroupID);
  line.field("settlementID=%d", r.SettlementID);
  line.text("participantID", r.ParticipantID);
  line.text("clientID", r.ClientID);
  line.character("tradingRole", r.TradingRole);
  line.text("accountID", r.AccountID);
  line.character("priceSource", r.PriceSource);
  line.text("userID", r.UserID);
}

// The one request formatter here that prints the index beside the name. The insert message that
// follows shows the index alone, so this line is what ties that number to an instrument ID.
void inputCombPosition(Line& line, const TradeLogRequest<KVTCombPositionRequest>& logged) {
  const KVTCombPositionRequest r = logged.request;
  line.text("instrumentID", logged.instrumentID);
  line.field("instrumentIndex=%u", logged.instrumentIndex);
  line.field("localOrderID=%d", r.localOrderID);
  line.field("combHedgeFlag=%u", r.combHedgeFlag);
  line.field("combAction=%u", r.combAction);
  line.field("volume=%u", r.volume);
  line.field("channelSelectionType=%u", r.channelSelectionType);
  line.field("channelID=%u", r.channelID);
  line.field("userRef=%d", r.userRef);
}

// The message has no text for the instrument, only instrumentIndex. Its hedge flag and action are
// characters, while the request line prints its own as numbers, so the two may look different for
// the same order.
void combPositionInsert(Line& line, const KvtCombPositionInsertMessage& m) {
  const FastHead head = m.head;
  line.field("instrumentIndex=%u", m.instrumentIndex);
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.character("combHedgeFlag", m.combHedgeFlag);
  line.character("combAction", m.combAction);
  line.field("volume=%d", m.volume);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
}

// One formatter for the system's answer, the response, the error and the report of a combination
// position. The table gives all four the short prefix, so the label is what sets an error line
// apart and no error code is shown.
void combOrder(Line& line, const FtdCombOrderRecord& r) {
  line.text("combInstrumentID", r.combInstrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(r.localOrderNo));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.exchangeOrderID.value()));
  line.character("combHedgeFlag", r.combHedgeFlag);
  line.character("combAction", r.combAction);
  line.field("combVolume=%d", r.combVolume);
  line.text("combTime", r.combTime);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}

// The request form of an exercise order. Its flags are printed with %u, so they show as numbers
// even where the insert message has a character for the same key, as with offsetFlag and
// hedgeFlag.
void execOrderRequest(Line& line, const TradeLogRequest<KVTExecOrderRequest>& logged) {
  const KVTExecOrderRequest r = logged.request;
  line.text("instrumentID", logged.instrumentID);
  line.field("localOrderID=%d", r.localOrderID);
  line.field("orderFlag=%u", r.orderFlag);
  line.field("orderType=%u", r.orderType);
  line.field("offsetFlag=%u", r.offsetFlag);
  line.field("direction=%u", r.direction);
  line.field("hedgeFlag=%u", r.hedgeFlag);
  line.field("volume=%u", r.volume);
  line.field("minProfit=%.6f", r.minProfit);
  line.field("channelSelectionType=%u", r.channelSelectionType);
  line.field("channelID=%u", r.channelID);
  line.field("userRef=%d", r.userRef);
}

// offsetFlag and hedgeFlag are character codes in this message, while execFlag and closeFlag are
// plain numbers; printing one of the first kind with %u would show '1' as 49.
void execOrderInsert(Line& line, const KvtExecOrderInsertMessage& m) {
  const FastHead head = m.head;
  line.text("instrumentID", m.instrumentID);
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("volume=%u", m.volume);
  line.field("minProfit=%.6f", m.minProfit);
  line.field("execFlag=%u", m.execFlag);
  line.character("offsetFlag", m.offsetFlag);
  line.character("hedgeFlag", m.hedgeFlag);
  line.field("closeFlag=%u", m.closeFlag);
  line.field("exchangeFront=%d", m.exchangeFront);
  line.field("instrumentIndex=%d", static_cast<int>(m.instrumentIndex));
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
  line.field("orderFeature=%u", m.orderFeature);
}

// The answers to an exercise insert; the system's own answer carries no result.
void inputExecOrderFields(Line& line, const FtdInputExecOrder& r, bool withResult) {
  line.text("instrumentID", r.instrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(r.localOrderNo));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.exchangeOrderID.value()));
  line.field("volume=%d", r.volume);
  line.field("minProfit=%0.6f", r.minProfit);
  line.field("execFlag=%u", r.execFlag);
  line.character("offsetFlag", r.offsetFlag);
  line.character("hedgeFlag", r.hedgeFlag);
  line.field("closeFlag=%u", r.closeFlag);
  // The result stands between closeFlag and positionDirection, so leaving it out changes nothing
  // in the order of the other fields.
  if (withResult) line.character("execResult", r.execResult);
  line.character("positionDirection", r.positionDirection);
  line.front("exchangeFront", r.exchangeFront);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}
void inputExecOrderSystem(Line& line, const FtdInputExecOrder& r) {
  // The table takes formatters with exactly two parameters as template arguments, so the flag has
  // to be fixed in a function of its own; this one and the next differ in that flag alone.
  inputExecOrderFields(line, r, false);
}
void inputExecOrder(Line& line, const FtdInputExecOrder& r) {
  inputExecOrderFields(line, r, true);
}

// Unlike the actions on orders and quotes, an exercise action message carries the instrument's
// name and index, so its line can be read without looking up the order first.
void execOrderActionMessage(Line& line, const KvtExecOrderActionMessage& m) {
  const FastHead head = m.head;
  line.field("systemOrderNo=%d", static_cast<int>(m.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("localActionNo=%d", static_cast<int>(m.localActionNo));
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.text("instrumentID", m.instrumentID);
  line.field("instrumentIndex=%d", static_cast<int>(m.instrumentIndex));
  line.field("execFlag=%u", m.execFlag);
  line.character("actionFlag", m.actionFlag);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
}

// Shared by the system's answer, the response and the error. userRef is printed for the action
// message but not here, so the two lines are matched by their order and action numbers.
void execOrderAction(Line& line, const FtdExecOrderAction& r) {
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%u", r.localOrderNo);
  line.field("systemActionNo=%d", static_cast<int>(r.systemActionNo));
  line.field("localActionNo=%d", static_cast<int>(r.localActionNo));
  line.field("execFlag=%u", r.execFlag);
  line.character("actionFlag", r.actionFlag);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}

// The first twelve fields, up to positionDirection, are those of the exercise insert's response in
// the same order; the report then adds the insert and cancel times and the trading day. There is
// no userRef in either line.
void execOrderReport(Line& line, const FtdExecOrder& r) {
  line.text("instrumentID", r.instrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(r.localOrderNo));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.exchangeOrderID.value()));
  line.field("volume=%d", r.volume);
  line.field("minProfit=%.6f", r.minProfit);
  line.field("execFlag=%u", r.execFlag);
  line.character("offsetFlag", r.offsetFlag);
  line.character("hedgeFlag", r.hedgeFlag);
  line.field("closeFlag=%u", r.closeFlag);
  line.character("execResult", r.execResult);
  line.character("positionDirection", r.positionDirection);
  line.text("insertTime", r.insertTime);
  line.front("exchangeFront", r.exchangeFront);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("tradingDay", r.tradingDay);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
  line.text("insertDate", r.insertDate);
  line.text("cancelTime", r.cancelTime);
}

// Both sides of the quote go on one line, the bid before the ask. The number of the demand being
// answered has the key quoteDemandID here and quoteDemandNo in the quote report and in the demand
// notice.
void inputQuoteRequest(Line& line, const TradeLogRequest<KVTQuoteRequest>& logged) {
  const KVTQuoteRequest r = logged.request;
  line.text("instrumentID", logged.instrumentID);
  line.field("quoteDemandID=%lld", static_cast<long long>(r.quoteDemandID));
  line.field("localOrderID=%d", r.localOrderID);
  line.field("orderType=%u", r.orderType);
  line.field("bidOffsetFlag=%u", r.bidOffsetFlag);
  line.field("bidPrice=%.6f", r.bidPrice);
  line.field("bidVolume=%u", r.bidVolume);
  line.field("askOffsetFlag=%u", r.askOffsetFlag);
  line.field("askPrice=%.6f", r.askPrice);
  line.field("askVolume=%u", r.askVolume);
  line.field("channelSelectionType=%u", r.channelSelectionType);
  line.field("channelID=%u", r.channelID);
  line.field("replaceType=%u", r.replaceType);
  line.field("replaceOrderId=%d", r.replaceOrderId);
  line.field("userRef=%u", r.userRef);
}

// Both quote forms share their first 61 bytes, and so the fields of their lines.
template <class Message>
void quoteInsertFields(Line& line, const Message& m) {
  // The fields are read by member name for each message type, not through a cast from one to the
  // other, so a member that one of the two lacks stops the build.
  const FastHead head = m.head;
  // The quote messages are identified by index alone. The instrument's name is on the INPUT-QUOTE
  // line before and on the answers after.
  line.field("instrumentIndex=%d", static_cast<int>(m.instrumentIndex));
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.character("bidOffsetFlag", m.bidOffsetFlag);
  line.field("bidPrice=%.6f", m.bidPrice);
  line.field("bidVolume=%u", m.bidVolume);
  line.character("askOffsetFlag", m.askOffsetFlag);
  line.field("askPrice=%.6f", m.askPrice);
  line.field("askVolume=%u", m.askVolume);
  line.field("exchangeFront=%d", m.exchangeFront);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
  line.field("orderFeature=%u", m.orderFeature);
  line.field("orderAttr=%u", m.orderAttr);
}
void quoteInsert(Line& line, const KvtQuoteInsertMessage& m) {
  quoteInsertFields(line, m);
}
void quoteInsertEx(Line& line, const KvtQuoteInsertExMessage& m) {
  // The two replacement fields go after the shared ones, so both forms of the line begin alike and
  // a reader of the common part needs no special case.
  quoteInsertFields(line, m);
  line.field("replaceType=%u", m.replaceType);
  line.field("replaceOrderId=%d", m.replaceOrderId);
}

// The answers to a quote insert; the system's own answer shows no userRef.
void inputQuoteFields(Line& line, const FtdInputQuote& r, bool withUserRef) {
  line.text("instrumentID", r.instrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(r.localOrderNo));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.exchangeOrderID.value()));
  line.character("bidOffsetFlag", r.bidOffsetFlag);
  line.field("bidPrice=%.6f", r.bidPrice);
  line.field("bidVolume=%u", r.bidVolume);
  line.character("askOffsetFlag", r.askOffsetFlag);
  line.field("askPrice=%.6f", r.askPrice);
  line.field("askVolume=%u", r.askVolume);
  line.front("exchangeFront", r.exchangeFront);
  // Left out between exchangeFront and orderGroupID, so the remaining fields keep their order in
  // both lines.
  if (withUserRef) line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.field("orderAttr=%u", r.orderAttr);
  line.field("replaceType=%u", r.replaceType);
  line.field("replaceOrderId=%d", r.replaceOrderId);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}
void inputQuoteSystem(Line& line, const FtdInputQuote& r) {
  // Fixes the flag for the table, which accepts only formatters of two parameters; inputQuote
  // below does the same for the response and the error.
  inputQuoteFields(line, r, false);
}
void inputQuote(Line& line, const FtdInputQuote& r) {
  inputQuoteFields(line, r, true);
}

// Names the quote by its numbers and shows no instrument, as orderActionMessage does for an order.
// exchangeFront is again one number and not the three parts of the answers.
void quoteActionMessage(Line& line, const KvtQuoteActionMessage& m) {
  const FastHead head = m.head;
  line.field("systemOrderNo=%d", static_cast<int>(m.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("localActionNo=%d", static_cast<int>(m.localActionNo));
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.character("actionFlag", m.actionFlag);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("exchangeFront=%u", m.exchangeFront);
  line.field("userRef=%d", m.userRef);
  line.field("orderFeature=%u", m.orderFeature);
}

// Used for the system's answer, the response and the error alike. The long prefix in the table
// carries the error code, so the record's own fields need not say whether the action succeeded.
void quoteAction(Line& line, const FtdQuoteAction& r) {
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%u", r.localOrderNo);
  line.field("systemActionNo=%d", static_cast<int>(r.systemActionNo));
  line.field("localActionNo=%d", static_cast<int>(r.localActionNo));
  line.character("actionFlag", r.actionFlag);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}

// A quote has three system numbers: its own, and one for each side, printed next to that side's
// price and volume. The side numbers are the ones to look for when following the bid or the ask by
// itself.
void quoteReport(Line& line, const FtdQuote& r) {
  line.text("instrumentID", r.instrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%d", static_cast<int>(r.localOrderNo));
  line.field("exchangeOrderID=%lld", static_cast<long long>(r.exchangeOrderID.value()));
  line.field("bidSystemOrderNo=%d", static_cast<int>(r.bidSystemOrderNo));
  line.character("bidOffsetFlag", r.bidOffsetFlag);
  line.field("bidPrice=%.6f", r.bidPrice);
  line.field("bidVolume=%u", r.bidVolume);
  line.field("askSystemOrderNo=%d", static_cast<int>(r.askSystemOrderNo));
  line.character("askOffsetFlag", r.askOffsetFlag);
  line.field("askPrice=%.6f", r.askPrice);
  line.field("askVolume=%u", r.askVolume);
  line.field("quoteDemandNo=%lld", static_cast<long long>(r.quoteDemandNo));
  line.text("insertTime", r.insertTime);
  line.front("exchangeFront", r.exchangeFront);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.field("orderAttr=%u", r.orderAttr);
  line.text("tradingDay", r.tradingDay);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
  line.text("insertDate", r.insertDate);
  line.text("cancelTime", r.cancelTime);
}

// A demand has no price or volume, so only the instrument, the local number and the channel choice
// are left to show. The logged index is not printed; the message line has it.
void inputQuoteDemand(Line& line, const TradeLogRequest<KVTQuoteDemand>& logged) {
  const KVTQuoteDemand r = logged.request;
  line.text("instrumentID", logged.instrumentID);
  line.field("localOrderID=%d", r.localOrderID);
  line.field("channelSelectionType=%u", r.channelSelectionType);
  line.field("channelID=%u", r.channelID);
  line.field("userRef=%d", r.userRef);
}

// Prints the name as well as the index, unlike the quote insert messages, which have the index
// only.
void quoteDemandMessage(Line& line, const KvtQuoteDemandMessage& m) {
  const FastHead head = m.head;
  line.text("instrumentID", m.instrumentID);
  line.field("instrumentIndex=%d", static_cast<int>(m.instrumentIndex));
  line.field("seqNo=%d", static_cast<int>(head.seqNo));
  line.field("localOrderNo=%d", static_cast<int>(m.localOrderNo));
  line.field("exchangeFront=%d", m.exchangeFront);
  line.field("token=%u", head.token);
  line.field("clientIndex=%u", head.clientIndex);
  line.field("messageId=%u", head.messageId);
  line.field("userRef=%d", m.userRef);
  line.field("orderFeature=%u", m.orderFeature);
}

// Serves the system's answer, the response, the report and the error of a demand. The report has
// the short prefix and so shows no error code; the other three show it.
void quoteDemand(Line& line, const FtdQuoteDemand& r) {
  line.text("instrumentID", r.instrumentID);
  line.field("systemOrderNo=%d", static_cast<int>(r.systemOrderNo));
  line.field("localOrderNo=%u", r.localOrderNo);
  line.text("tradingDay", r.tradingDay);
  line.text("actionDay", r.actionDay);
  line.text("demandTime", r.demandTime);
  line.front("exchangeFront", r.exchangeFront);
  line.field("userRef=%d", r.userRef);
  line.field("orderGroupID=%u", r.orderGroupID);
  line.text("participantID", r.participantID);
  line.text("clientID", r.clientID);
  line.text("userID", r.userID);
}

// The notice has no order number, user or front to show. quoteDemandNo is what links it to the
// quotes that answer it.
void quoteDemandNotify(Line& line, const FtdQuoteDemandNotify& r) {
  line.text("instrumentID", r.instrumentID);
  line.field("quoteDemandNo=%llu", static_cast<unsigned long long>(r.quoteDemandNo));
  line.text("actionDay", r.actionDay);
  line.text("demandTime", r.demandTime);
}

// The table of lines: event, label, prefix, and the formatter of the event's record.

enum class Prefix : uint8_t {
  RequestID,              // "[requestID=%u] "
  RequestIDAndErrorCode,  // "[requestID=%u, errorCode=%d] "
};

using Fields = void (*)(Line&, const uint8_t* data, uint64_t length);

/// Reads the record by value, zero-padded when the copy is shorter, and hands it to its formatter.
template <class Record, void (*Format)(Line&, const Record&)>
void readRecord(Line& line, const uint8_t* data, uint64_t length) {
  // Starts from zeros and copies the smaller of the two sizes. With a Record of 100 bytes and 80
  // bytes of data, the last 20 stay zero and show as 0, empty text or a blank code; data longer
  // than the Record is cut. Copying also avoids reading the bytes through a pointer that may not
  // be aligned for Record, and it needs a Record that may be filled by memcpy. A null pointer
  // still gives a full line, of zero values.
  Record record{};
  if (data != nullptr) std::memcpy(&record, data, std::min<uint64_t>(length, sizeof(Record)));
  Format(line, record);
}

// One row of the table. The fields pointer hides the record type: it is an instance of readRecord,
// which knows the size to copy, so the row must pair the event with the record type that its
// producer stores. Nothing checks that pairing when the line is built.
struct LineFormat {
  uint32_t eventID;
  const char* label;
  Prefix prefix;
  Fields fields;
};

constexpr Prefix kShort = Prefix::RequestID;
constexpr Prefix kLong = Prefix::RequestIDAndErrorCode;
namespace ev = storage_event;
using OrderRequest = TradeLogRequest<KVTOrderRequest>;
using CombRequest = TradeLogRequest<KVTCombPositionRequest>;
using ExecRequest = TradeLogRequest<KVTExecOrderRequest>;
using QuoteRequest = TradeLogRequest<KVTQuoteRequest>;
using DemandRequest = TradeLogRequest<KVTQuoteDemand>;

// Adding a line for an event takes a row here and a formatter for its record. The long prefix is
// for answers whose error code should show; requests, outgoing messages and reports have the short
// one. An event code should appear once, since the search stops at its first row.
constexpr LineFormat kLineFormats[] = {
    {ev::kInputOrder, "INPUT-ORDER", kShort, readRecord<OrderRequest, inputOrder>},
    {ev::kOrderInsertMessage, "ORDER-INSERT", kShort,
     readRecord<KvtOrderInsertMessage, orderInsert>},
    {ev::kInputOrderSysRsp, "ORDER-INSERT-SYSTEM-RSP", kLong,
     readRecord<FtdInputOrder, inputOrder>},
    {ev::kInputOrderRsp, "ORDER-INSERT-RSP", kLong, readRecord<FtdInputOrder, inputOrder>},
    {ev::kInputOrderError, "ORDER-INSERT-ERROR", kLong, readRecord<FtdInputOrder, inputOrderError>},
    {ev::kOrderActionMessage, "ORDER-ACTION", kShort,
     readRecord<KvtOrderActionMessage, orderActionMessage>},
    {ev::kOrderActionSysRsp, "ORDER-ACTION-SYSTEM-RSP", kLong,
     readRecord<FtdOrderAction, orderAction>},
    {ev::kOrderActionRsp, "ORDER-ACTION-RSP", kLong, readRecord<FtdOrderAction, orderAction>},
    {ev::kOrderActionError, "ORDER-ACTION-ERROR", kLong, readRecord<FtdOrderAction, orderAction>},
    {ev::kOrderReport, "ORDER-REPORT", kShort, readRecord<FtdOrder, orderReport>},
    {ev::kTradeReport, "TRADE-REPORT", kShort, readRecord<FtdTrade, tradeReport>},

    {ev::kInputCombPosition, "INPUT-COMB-POSITION", kShort,
     readRecord<CombRequest, inputCombPosition>},
    {ev::kCombPositionInsertMessage, "COMB-POSITION-INSERT", kShort,
     readRecord<KvtCombPositionInsertMessage, combPositionInsert>},
    {ev::kInputCombPositionSysRsp, "COMB-POSITION-SYS-RSP", kShort,
     readRecord<FtdCombOrderRecord, combOrder>},
    {ev::kInputCombPositionRsp, "COMB-POSITION-RSP", kShort,
     readRecord<FtdCombOrderRecord, combOrder>},
    {ev::kInputCombPositionError, "COMB-POSITION-ERROR-REPORT", kShort,
     readRecord<FtdCombOrderRecord, combOrder>},
    {ev::kCombPositionReport, "COMB-POSITION-REPORT", kShort,
     readRecord<FtdCombOrderRecord, combOrder>},

    {ev::kExecOrder, "EXEC-ORDER", kShort, readRecord<ExecRequest, execOrderRequest>},
    {ev::kExecOrderInsertMessage, "EXEC-ORDER-INSERT", kShort,
     readRecord<KvtExecOrderInsertMessage, execOrderInsert>},
    {ev::kInputExecOrderSysRsp, "EXEC-ORDER-INSERT-SYSTEM-RSP", kLong,
     readRecord<FtdInputExecOrder, inputExecOrderSystem>},
    {ev::kInputExecOrderRsp, "EXEC-ORDER-INSERT-RSP", kLong,
     readRecord<FtdInputExecOrder, inputExecOrder>},
    {ev::kInputExecOrderError, "EXEC-ORDER-INSERT-ERROR", kLong,
     readRecord<FtdInputExecOrder, inputExecOrder>},
    {ev::kExecOrderActionMessage, "EXEC-ORDER-ACTION", kShort,
     readRecord<KvtExecOrderActionMessage, execOrderActionMessage>},
    {ev::kExecOrderActionSysRsp, "EXEC-ORDER-ACTION-SYSTEM-RSP", kLong,
     readRecord<FtdExecOrderAction, execOrderAction>},
    {ev::kExecOrderActionRsp, "EXEC-ORDER-ACTION-RSP", kLong,
     readRecord<FtdExecOrderAction, execOrderAction>},
    {ev::kExecOrderActionError, "EXEC-ORDER-ACTION-ERROR", kLong,
     readRecord<FtdExecOrderAction, execOrderAction>},
    {ev::kExecOrderReport, "EXEC-ORDER-REPORT", kShort, readRecord<FtdExecOrder, execOrderReport>},

    {ev::kInputQuote, "INPUT-QUOTE", kShort, readRecord<QuoteRequest, inputQuoteRequest>},
    {ev::kQuoteInsertMessage, "QUOTE-INSERT", kShort,
     readRecord<KvtQuoteInsertMessage, quoteInsert>},
    {ev::kQuoteInsertExMessage, "QUOTE-INSERT-EX", kShort,
     readRecord<KvtQuoteInsertExMessage, quoteInsertEx>},
    {ev::kInputQuoteSysRsp, "QUOTE-INSERT-SYSTEM-RSP", kLong,
     readRecord<FtdInputQuote, inputQuoteSystem>},
    {ev::kInputQuoteRsp, "QUOTE-INSERT-RSP", kLong, readRecord<FtdInputQuote, inputQuote>},
    {ev::kInputQuoteError, "QUOTE-INSERT-ERROR", kLong, readRecord<FtdInputQuote, inputQuote>},
    {ev::kQuoteActionMessage, "QUOTE-ACTION", kShort,
     readRecord<KvtQuoteActionMessage, quoteActionMessage>},
    {ev::kQuoteActionSysRsp, "QUOTE-ACTION-SYSTEM-RSP", kLong,
     readRecord<FtdQuoteAction, quoteAction>},
    {ev::kQuoteActionRsp, "QUOTE-ACTION-RSP", kLong, readRecord<FtdQuoteAction, quoteAction>},
    {ev::kQuoteActionError, "QUOTE-ACTION-ERROR", kLong, readRecord<FtdQuoteAction, quoteAction>},
    {ev::kQuoteReport, "QUOTE-REPORT", kShort, readRecord<FtdQuote, quoteReport>},

    {ev::kInputQuoteDemand, "INPUT-QUOTE-DEMAND", kShort,
     readRecord<DemandRequest, inputQuoteDemand>},
    {ev::kQuoteDemandMessage, "QUOTE-DEMAND", kShort,
     readRecord<KvtQuoteDemandMessage, quoteDemandMessage>},
    {ev::kQuoteDemandSysRsp, "QUOTE-DEMAND-SYS-RSP", kLong,
     readRecord<FtdQuoteDemand, quoteDemand>},
    {ev::kQuoteDemandRsp, "QUOTE-DEMAND-RSP", kLong, readRecord<FtdQuoteDemand, quoteDemand>},
    {ev::kQuoteDemandReport, "QUOTE-DEMAND-REPORT", kShort,
     readRecord<FtdQuoteDemand, quoteDemand>},
    {ev::kQuoteDemandError, "QUOTE-DEMAND-ERROR", kLong, readRecord<FtdQuoteDemand, quoteDemand>},
    {ev::kQuoteDemandNotify, "QUOTE-DEMAND-NOTIFY", kShort,
     readRecord<FtdQuoteDemandNotify, quoteDemandNotify>},
};

// A plain search from the top, so the order of the rows does not affect the result as long as
// codes are not repeated. Null means the event has no line, which both public functions below rely
// on.
const LineFormat* findFormat(uint32_t eventID) {
  for (const LineFormat& format : kLineFormats) {
    if (format.eventID == eventID) return &format;
  }
  return nullptr;
}

}  // namespace

// This and the three overloads after it differ only in the request type. The result holds the
// instrument's name and index by value, so it can be stored as the event's raw bytes and read back
// by readRecord as the same TradeLogRequest type.
TradeLogRequest<KVTOrderRequest> makeTradeLogRequest(const KVTOrderRequest& request) {
  return withInstrumentOf(request);
}
TradeLogRequest<KVTExecOrderRequest> makeTradeLogRequest(const KVTExecOrderRequest& request) {
  return withInstrumentOf(request);
}
TradeLogRequest<KVTQuoteRequest> makeTradeLogRequest(const KVTQuoteRequest& request) {
  return withInstrumentOf(request);
}
TradeLogRequest<KVTQuoteDemand> makeTradeLogRequest(const KVTQuoteDemand& request) {
  return withInstrumentOf(request);
}
// A combination request shows its combination instrument and that one's exchange-side index.
TradeLogRequest<KVTCombPositionRequest> makeTradeLogRequest(const KVTCombPositionRequest& request) {
  // withInstrumentOf cannot serve here, because it reads a member called instrument and this
  // request has combInstrument. The steps are the same: copy, take the pointer, clear it in the
  // copy.
  KVTCombPositionRequest copy = request;
  const KVTCombInstrument* instrument = copy.combInstrument;
  copy.combInstrument = nullptr;
  // As for the other requests, a missing instrument gives an empty name and index 0 and the
  // request is still logged.
  if (instrument == nullptr) return withInstrument(copy, {}, 0);
  return withInstrument(copy, text(instrument->combInstrumentID), instrument->combInstrumentIndex);
}

// Uses the same search as buildTradeLogLine, so a true answer means that a line will be built for
// the event. A caller can ask first and skip preparing an entry that would give none.
bool hasTradeLogLine(uint32_t eventID) {
  return findFormat(eventID) != nullptr;
}

size_t buildTradeLogLine(const TradeLogEntry& entry, std::string_view timeText,
                         char (&out)[kTradeLogLineSize + 1]) {
  const LineFormat* format = findFormat(entry.eventID);
  // Returns before the builder touches the buffer, so with a result of 0 its old content is still
  // there and must not be taken for a line. A built line is never empty, as it has at least the
  // newline.
  if (format == nullptr) return 0;
  LineBuilder line(out);
  if (format->prefix == Prefix::RequestIDAndErrorCode) {
    // A response that came without an error record counts as a success.
    const int32_t errorCode = entry.errorInfo != nullptr ? entry.errorInfo->ErrorID : 0;
    // Both prefixes end in a blank, so the time can follow directly. Request 5 with error 0 begins
    // "[requestID=5, errorCode=0] ".
    line.append("[requestID=%u, errorCode=%d] ", entry.requestID, errorCode);
  } else {
    line.append("[requestID=%u] ", entry.requestID);
  }
  // The precision gives the length of the time text, since a string_view need not be terminated.
  // With the time "10:15:00", an order action for request 5 reads "[requestID=5] 10:15:00
  // ORDER-ACTION" up to this point.
  line.append("%.*s %s", static_cast<int>(timeText.size()), timeText.data(), format->label);
  // The first field adds the colon itself, so the label above must end without one.
  format->fields(line, entry.data, entry.length);
  return line.finish();
}

}  // namespace kvt
