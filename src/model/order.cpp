/*
 * Keeps one order record up to date from the user's request, the input fields echoed back, the
 * exchange's reports and the trades. A KvtOrderHandle points to the record, and its setters go
 * through write, which holds the record's guard while a lambda changes it. The fill methods start
 * a record and set its kind, insert type and hedge flag; the update methods refresh it later and
 * leave those three alone. Ordinary orders and exec orders take separate paths because their codes
 * and status are derived from different fields. The methods at the end pass inserts, cancels and
 * trades to the instrument's declaration counter.
 */
#include "model/order.h"

#include "model/declaration_counter.h"
#include "model/exchange_code.h"
#include "model/instrument.h"
#include "model/order_codes.h"
#include "model/public_part.h"
#include "model/record_text.h"
#include "model/trade.h"
#include "wire/fast_insert_type.h"
#include "wire/received_insert_type.h"

namespace kvt {
namespace {

void setChannels(KVTOrderInternal& order, const uint8_t (&front)[3]) {
  const Channels channels = channelsOf(front);
  order.channelSelectionType = channels.selectionType;
  order.channelID = channels.channelID;
  order.frontNo = channels.frontNo;
}

// Subtracts in 64 bits so that extreme wire values cannot overflow a signed int. An original
// volume of 10 with 3 remaining gives 7 traded.
int32_t tradedVolume(int32_t original, int32_t remaining) {
  return static_cast<int32_t>(int64_t{original} - int64_t{remaining});
}

// Requests carry the public part of an instrument; this goes back to the record around it, so the
// pointer must come from such a record. The const is dropped because the order links to a mutable
// record.
KVTInstrumentInternal* internalInstrument(const KVTInstrument* instrument) {
  return instrument == nullptr
             ? nullptr
             : const_cast<KVTInstrumentInternal*>(internalOf<KVTInstrumentInternal>(instrument));
}

// The internal and public pointers name the same instrument and are changed together; null clears
// both.
void linkInstrument(KVTOrderInternal& order, KVTInstrumentInternal* instrument) {
  order.instrumentRecord = instrument;
  order.instrument = instrument == nullptr ? nullptr : instrument->publicPart();
}

// The members every exec-order field kind carries alike.
template <class ExecField>
void setExecCodes(KVTOrderInternal& order, const ExecField& field) {
  // An exec order gets its direction and order type from the exec and close flags taken together.
  order.direction = execDirectionOf(field.execFlag, field.closeFlag);
  order.offsetFlag = offsetOf(field.offsetFlag);
  order.orderType = execOrderTypeOf(field.execFlag, field.closeFlag);
  order.orderFlag = execOrderFlagOf(field.execFlag);
}

// Keeps the raw result code beside the status derived from it. It must run before
// setExecReportTimes, which tests that status.
template <class ExecField>
void setExecResult(KVTOrderInternal& order, const ExecField& field) {
  order.execResult = static_cast<uint8_t>(field.execResult);
  order.orderStatus = execStatusOf(field.execResult);
}

template <class ExecField>
void setExecReportTimes(KVTOrderInternal& order, const ExecField& field) {
  copyText(order.insertDate, field.insertDate);
  copyText(order.insertTime, field.insertTime);
  // For any other status the cancel time keeps its earlier value.
  if (order.orderStatus == KVT_ORDER_STATUS_CANCELED) copyText(order.cancelTime, field.cancelTime);
}

// Leaves the status, traded volume and times alone, so it can be applied to an order that has
// already moved on.
void updateFromInput(KVTOrderInternal& order, const FtdInputOrder& field) {
  order.sysOrderID = static_cast<int32_t>(field.OrderSystemNo.value);
  order.localOrderID = static_cast<int32_t>(field.OrderLocalNo.value);
  order.exchangeOrderID = identifierOf(field.ExchangeOrderSysID);
  order.direction = directionOf(field.Direction);
  // Only the first character of the combined offset flag is used.
  order.offsetFlag = offsetOf(field.CombOffsetFlag[0]);
  order.orderType = orderTypeOf(field.TimeCondition, field.VolumeCondition);
  order.orderFlag = kOrderFlagNormal;
  order.price = field.LimitPrice;
  order.volume = static_cast<uint32_t>(field.VolumeTotalOriginal);
  order.minVolume = static_cast<uint32_t>(field.MinVolume);
  setChannels(order, field.ExchangeFront);
  order.userRef = field.userRef;
  order.orderGroupID = field.orderGroupID;
}

// The caller chooses whether the traded volume is taken: fillFromOrder leaves it as it is, both
// forms of updateFromOrder compute it from the report.
void updateFromReport(KVTOrderInternal& order, const FtdOrder& field, bool withTradedVolume) {
  order.sysOrderID = static_cast<int32_t>(field.OrderSystemNo.value);
  order.localOrderID = static_cast<int32_t>(field.OrderLocalNo.value);
  order.exchangeOrderID = identifierOf(field.ExchangeOrderSysID);
  order.direction = directionOf(field.Direction);
  order.offsetFlag = offsetOf(field.CombOffsetFlag[0]);
  order.orderType = orderTypeOf(field.TimeCondition, field.VolumeCondition);
  order.orderFlag = orderFlagOf(field.OrderType);
  order.price = field.LimitPrice;
  order.volume = static_cast<uint32_t>(field.VolumeTotalOriginal);
  order.minVolume = static_cast<uint32_t>(field.MinVolume);
  if (withTradedVolume) {
    order.volumeTraded = tradedVolume(field.VolumeTotalOriginal, field.VolumeTotal);
  }
  order.orderStatus = orderStatusOf(field.OrderStatus);
  setChannels(order, field.ExchangeFront);
  copyText(order.insertDate, field.InsertDate);
  copyText(order.insertTime, field.InsertTime);
  copyText(order.updateTime, field.UpdateTime);
  // The cancel time is the update time of the report that announces the cancellation.
  if (field.OrderStatus == kWireStatusCanceled) copyText(order.cancelTime, field.UpdateTime);
  order.userRef = field.userRef;
  // A report carries the group inside its system number, while an input field has a member of its
  // own for it.
  order.orderGroupID = field.OrderSystemNo.orderGroup;
}

// With withResult false, the result, status, price, minimum volume and traded volume stay as they
// are, so a refresh does not undo what a report has set.
void updateFromInputExec(KVTOrderInternal& order, const FtdInputExecOrder& field, bool withResult) {
  if (withResult) setExecResult(order, field);
  order.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
  order.localOrderID = static_cast<int32_t>(field.localOrderNo);
  const int64_t exchangeID = identifierOf(field.exchangeOrderID);
  // The first nonzero exchange ID stays. A record at 0 that receives 1234 takes it; a later field
  // with 0 or another number does not replace it.
  if (order.exchangeOrderID == 0 && exchangeID != 0) order.exchangeOrderID = exchangeID;
  setExecCodes(order, field);
  if (withResult) {
    order.price = 0;
    order.minVolume = 0;
    order.volumeTraded = 0;
  }
  order.volume = static_cast<uint32_t>(field.volume);
  setChannels(order, field.exchangeFront);
  order.userRef = field.userRef;
  order.orderGroupID = field.orderGroupID;
}

}  // namespace

KVTOrderInternal::KVTOrderInternal() : KVTOrder{}, hedgeFlag(kDefaultHedgeFlag) {}

// Returns the record to its unused state. Members outside the public part are cleared one by one,
// so a new member needs a line here or its value passes to the next order.
void KVTOrderInternal::resetForPool() {
  SpinGuard hold(guard);
  // Assigning through the base reference clears the public part alone and leaves the guard, which
  // is held at this moment, untouched.
  static_cast<KVTOrder&>(*this) = KVTOrder{};
  handle = nullptr;
  instrumentRecord = nullptr;
  index = 0;
  errorID = 0;
  hedgeFlag = kDefaultHedgeFlag;
  insertType = 0;
  kind = 0;
  // Removes just the in-use bits; any others survive the return to the pool.
  calcFlags &= static_cast<uint16_t>(~kCalcFlagsInUse);
  execResult = 0;
  execMinProfit = 0;
  quote = nullptr;
  accountSlot = kNotListed;
  indexed = {};
  trades.clear();
}

int KVTOrderInternal::tradeCount() const {
  SpinGuard hold(guard);
  return static_cast<int>(trades.size());
}

// The guard covers the lookup, not the use of the returned trade. An index outside the list gives
// null.
const KVTTrade* KVTOrderInternal::trade(int i) const {
  SpinGuard hold(guard);
  return i >= 0 && static_cast<size_t>(i) < trades.size() ? trades[i] : nullptr;
}

// Runs the callback on the attached record with its guard held, so a reader taking the guard never
// sees half an update. The callback should be short and must not take the guard again. Without a
// record nothing is written, and the handle is still returned so that calls can be chained.
template <class Write>
KvtOrderHandle* KvtOrderHandle::write(Write&& write) {
  KVTOrderInternal* order = record();
  if (order == nullptr) return this;
  SpinGuard hold(order->guard);
  write(*order);
  return this;
}

// Prepares the fresh record completely before publishing it, so a thread that loads the pointer
// with acquire order finds these values in place. Returns the record attached before, or null, and
// leaves its disposal to the caller. Passing null detaches.
KVTOrderInternal* KvtOrderHandle::attach(KVTOrderInternal* fresh) {
  if (fresh != nullptr) {
    SpinGuard hold(fresh->guard);
    fresh->handle = this;
    fresh->hedgeFlag = kDefaultHedgeFlag;
    fresh->orderStatus = KVT_ORDER_STATUS_CREATED;
    fresh->channelID = kUnknownChannel;
    fresh->frontNo = kUnknownChannel;
  }
  return record_.exchange(fresh, std::memory_order_acq_rel);
}

// Clears the record but keeps it attached, with status INVALID instead of the CREATED that attach
// gives.
void KvtOrderHandle::reset() {
  KVTOrderInternal* order = record();
  if (order == nullptr) return;
  // Takes the guard itself, which is why it is called outside write.
  order->resetForPool();
  // Drops the bits resetForPool keeps; otherwise flags of the previous order would be handed to
  // the declaration counter.
  order->calcFlags = 0;
  write([this](KVTOrderInternal& o) {
    // resetForPool has just cleared the back pointer, and the record still belongs to this handle.
    o.handle = this;
    o.orderStatus = KVT_ORDER_STATUS_INVALID;
    o.channelID = kUnknownChannel;
    o.frontNo = kUnknownChannel;
  });
}

KvtOrderHandle* KvtOrderHandle::setIndex(uint32_t index) {
  return write([index](KVTOrderInternal& o) { o.index = index; });
}
KvtOrderHandle* KvtOrderHandle::setStatus(uint8_t status) {
  return write([status](KVTOrderInternal& o) { o.orderStatus = status; });
}
KvtOrderHandle* KvtOrderHandle::setHistory(uint8_t history) {
  return write([history](KVTOrderInternal& o) { o.historyFlag = history; });
}
KvtOrderHandle* KvtOrderHandle::setErrorID(int32_t errorID) {
  return write([errorID](KVTOrderInternal& o) { o.errorID = errorID; });
}
KvtOrderHandle* KvtOrderHandle::setInstrument(KVTInstrumentInternal* instrument) {
  return write([instrument](KVTOrderInternal& o) { linkInstrument(o, instrument); });
}
KvtOrderHandle* KvtOrderHandle::setQuote(KVTQuoteInternal* quote) {
  return write([quote](KVTOrderInternal& o) { o.quote = quote; });
}

// The answer is -1 for a null trade and 0 otherwise, including when no record is attached. The
// list refers to the trade's public part, so the trade must outlive its listing.
int KvtOrderHandle::addTrade(const KVTTradeInternal* trade) {
  if (trade == nullptr) return -1;
  write([trade](KVTOrderInternal& o) { o.trades.add(trade->publicPart()); });
  return 0;
}

// Does not touch the status, so the CREATED set by attach stays until an answer or report changes
// it.
KvtOrderHandle* KvtOrderHandle::fillFromOrderRequest(const KVTOrderRequest& request) {
  return write([&request](KVTOrderInternal& o) {
    o.hedgeFlag = kDefaultHedgeFlag;
    o.insertType =
        insertTypeCode(request.direction, request.offsetFlag, request.orderType, request.minVolume);
    o.kind = kKindFromRequest;
    o.localOrderID = request.localOrderID;
    o.direction = request.direction;
    o.offsetFlag = request.offsetFlag;
    o.orderType = request.orderType;
    o.price = request.price;
    o.volume = request.volume;
    o.minVolume = request.minVolume;
    o.channelSelectionType = request.channelSelectionType;
    o.channelID = request.channelID;
    o.orderFlag = request.orderFlag;
    o.userRef = request.userRef;
    // The request names a channel but no front; the front number arrives with the exchangeFront
    // bytes of a later field.
    o.frontNo = kUnknownChannel;
    linkInstrument(o, internalInstrument(request.instrument));
  });
}

KvtOrderHandle* KvtOrderHandle::fillFromExecOrderRequest(const KVTExecOrderRequest& request) {
  return write([&request](KVTOrderInternal& o) {
    o.kind = kKindFromRequest;
    // Exec orders have no insert type of their own; all three exec fills store the unknown code.
    o.insertType = kUnknownCode;
    // As sent: the answers bring the same digit back, and the order keeps one flag throughout.
    o.hedgeFlag = request.hedgeFlag;
    o.localOrderID = request.localOrderID;
    o.direction = request.direction;
    o.offsetFlag = request.offsetFlag;
    o.orderType = request.orderType;
    o.orderFlag = request.orderFlag;
    o.volume = request.volume;
    o.execMinProfit = request.minProfit;
    o.channelSelectionType = request.channelSelectionType;
    o.channelID = request.channelID;
    o.userRef = request.userRef;
    o.execResult = 0;
    o.price = 0;
    o.minVolume = 0;
    o.frontNo = kUnknownChannel;
    linkInstrument(o, internalInstrument(request.instrument));
  });
}

// Like the other fills from wire fields, this does not link an instrument; setInstrument has to do
// that.
KvtOrderHandle* KvtOrderHandle::fillFromInputOrder(const FtdInputOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.hedgeFlag = kDefaultHedgeFlag;
    o.insertType = getInputOrderInsertType(field);
    o.kind = kKindFromInputField;
    updateFromInput(o, field);
  });
}

KvtOrderHandle* KvtOrderHandle::fillFromOrder(const FtdOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.hedgeFlag = kDefaultHedgeFlag;
    o.insertType = getOrderInsertType(field);
    o.kind = kKindFromReport;
    updateFromReport(o, field, false);
  });
}

KvtOrderHandle* KvtOrderHandle::fillFromInputExecOrder(const FtdInputExecOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.kind = kKindFromInputField;
    o.insertType = kUnknownCode;
    o.hedgeFlag = hedgeFlagOf(field.hedgeFlag);
    // Stores the result code without deriving a status from it, so the order keeps the status it
    // had.
    o.execResult = static_cast<uint8_t>(field.execResult);
    o.execMinProfit = field.minProfit;
    o.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
    o.localOrderID = static_cast<int32_t>(field.localOrderNo);
    o.exchangeOrderID = identifierOf(field.exchangeOrderID);
    setExecCodes(o, field);
    o.price = 0;
    o.volume = static_cast<uint32_t>(field.volume);
    o.minVolume = 0;
    setChannels(o, field.exchangeFront);
    o.userRef = field.userRef;
    o.orderGroupID = field.orderGroupID;
  });
}

KvtOrderHandle* KvtOrderHandle::fillFromExecOrder(const FtdExecOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.kind = kKindFromReport;
    o.insertType = kUnknownCode;
    o.hedgeFlag = hedgeFlagOf(field.hedgeFlag);
    o.execMinProfit = field.minProfit;
    o.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
    o.localOrderID = static_cast<int32_t>(field.localOrderNo);
    o.exchangeOrderID = identifierOf(field.exchangeOrderID);
    setExecCodes(o, field);
    o.price = 0;
    o.volume = static_cast<uint32_t>(field.volume);
    o.minVolume = 0;
    // Has to precede setExecReportTimes, which copies the cancel time depending on the status set
    // here.
    setExecResult(o, field);
    setChannels(o, field.exchangeFront);
    setExecReportTimes(o, field);
    o.userRef = field.userRef;
    o.orderGroupID = field.orderGroupID;
  });
}

KvtOrderHandle* KvtOrderHandle::updateFromInputOrder(const FtdInputOrder& field) {
  return write([&field](KVTOrderInternal& o) { updateFromInput(o, field); });
}

// Applies the answer to an insert, which may arrive after a report has already advanced the order.
// The error number is stored in any case, while the status moves only when there is no error.
KvtOrderHandle* KvtOrderHandle::applyInsertAnswer(const FtdInputOrder& field, int32_t errorID,
                                                  uint8_t status, bool withFields) {
  return write([&field, errorID, status, withFields](KVTOrderInternal& o) {
    o.errorID = errorID;
    // A created order takes whatever status is given, and a received one can still become
    // accepted. An order that a report has already marked canceled therefore stays canceled when a
    // late ACCEPTED answer comes in.
    const bool movesOn =
        o.orderStatus == KVT_ORDER_STATUS_CREATED ||
        (status == KVT_ORDER_STATUS_ACCEPTED && o.orderStatus == KVT_ORDER_STATUS_RECEIVED);
    if (errorID == 0 && movesOn) o.orderStatus = status;
    if (withFields) updateFromInput(o, field);
  });
}

KvtOrderHandle* KvtOrderHandle::updateFromOrder(const FtdOrder& field) {
  return write([&field](KVTOrderInternal& o) { updateFromReport(o, field, true); });
}

// Sets the history flag under the same hold of the guard, so a reader taking the guard cannot see
// the report without its flag.
KvtOrderHandle* KvtOrderHandle::updateFromOrder(const FtdOrder& field, uint8_t history) {
  return write([&field, history](KVTOrderInternal& o) {
    updateFromReport(o, field, true);
    o.historyFlag = history;
  });
}

KvtOrderHandle* KvtOrderHandle::updateFromInputExecOrder(const FtdInputExecOrder& field) {
  return write([&field](KVTOrderInternal& o) { updateFromInputExec(o, field, true); });
}

KvtOrderHandle* KvtOrderHandle::refreshFromInputExecOrder(const FtdInputExecOrder& field) {
  return write([&field](KVTOrderInternal& o) { updateFromInputExec(o, field, false); });
}

// Unlike fillFromExecOrder this leaves the system order ID, hedge flag, minimum profit and price
// as they are. It replaces the exchange order ID without condition, where updateFromInputExec
// keeps the first one.
KvtOrderHandle* KvtOrderHandle::updateFromExecOrder(const FtdExecOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.localOrderID = static_cast<int32_t>(field.localOrderNo);
    o.exchangeOrderID = identifierOf(field.exchangeOrderID);
    setExecCodes(o, field);
    o.volume = static_cast<uint32_t>(field.volume);
    setChannels(o, field.exchangeFront);
    setExecResult(o, field);
    setExecReportTimes(o, field);
    o.userRef = field.userRef;
    o.orderGroupID = field.orderGroupID;
  });
}

// Takes over the two identifiers alone, replacing any exchange ID already held, and leaves status
// and volumes to the update methods.
KvtOrderHandle* KvtOrderHandle::setIDsFromInputExecOrder(const FtdInputExecOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
    o.exchangeOrderID = identifierOf(field.exchangeOrderID);
  });
}
KvtOrderHandle* KvtOrderHandle::setIDsFromExecOrder(const FtdExecOrder& field) {
  return write([&field](KVTOrderInternal& o) {
    o.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
    o.exchangeOrderID = identifierOf(field.exchangeOrderID);
  });
}
KvtOrderHandle* KvtOrderHandle::setExchangeOrderIDFromTrade(const FtdTrade& field) {
  return write([&field](KVTOrderInternal& o) {
    o.exchangeOrderID = identifierOf(field.ExchangeOrderSysID);
  });
}

namespace {

/// The declaration counter of a normal order's instrument; null when none counts.
KvtDeclarationCounter* declarationCounterOf(const KVTOrderInternal* order) {
  // Orders with another flag, such as those whose flag comes from execOrderFlagOf with a different
  // value, are left out of the count.
  if (order == nullptr || order->orderFlag != kOrderFlagNormal) return nullptr;
  if (order->instrumentRecord == nullptr) return nullptr;
  // The instrument's fee object need not be a counter; the cast gives null for one that is not,
  // and also when there is no fee object.
  return dynamic_cast<KvtDeclarationCounter*>(order->instrumentRecord->declarationFee.get());
}

}  // namespace

void KvtOrderHandle::countInsertDeclaration() {
  KVTOrderInternal* order = record();
  // A counter is found only for a non-null order, so order can be dereferenced inside the branch.
  if (KvtDeclarationCounter* counter = declarationCounterOf(order)) {
    counter->countInsert(order->calcFlags);
  }
}

void KvtOrderHandle::countCancelDeclaration() {
  KVTOrderInternal* order = record();
  if (KvtDeclarationCounter* counter = declarationCounterOf(order)) {
    // The insert is passed on ahead of the cancel, so a canceled order reaches the counter as
    // inserted even if countInsertDeclaration was never called for it.
    counter->countInsert(order->calcFlags);
    counter->countCancel(order->calcFlags);
  }
}

// Passes on the trade alone, without the insert call that the cancel path makes first.
void KvtOrderHandle::countTradeDeclaration() {
  KVTOrderInternal* order = record();
  if (KvtDeclarationCounter* counter = declarationCounterOf(order)) {
    counter->countTrade(order->calcFlags);
  }
}

}  // namespace kvt
