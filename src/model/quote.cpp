/*
 * Fills quote records from user requests, insert answers and quote reports, and derives a quote's
 * status from the statuses of its bid and ask orders. The public members are mostly written under
 * the record's spin guard, while the instrument and the two legs are atomic pointers set outside
 * it. Once a leg is attached or its order changes, updateQuoteStatus() looks the pair up in a
 * table built at compile time; pairs without an entry leave the status alone.
 */
#include "model/quote.h"

#include <array>

#include "model/instrument.h"
#include "model/order.h"
#include "model/order_codes.h"
#include "model/public_part.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// Marks a table entry that leaves the quote's status alone, so it must differ from every status a
// cell can give.
constexpr uint8_t kKeep = 255;
constexpr uint8_t kQueuing = KVT_ORDER_STATUS_QUEUING;
constexpr uint8_t kCanceled = KVT_ORDER_STATUS_CANCELED;
constexpr uint8_t kPartTraded = KVT_ORDER_STATUS_PART_TRADED;
constexpr uint8_t kAllTraded = KVT_ORDER_STATUS_ALL_TRADED;

// The cells that change the quote: a leg created, accepted, rejected or received never does;
// all-traded needs both legs; a lone all-traded leg is part of the quote.
struct Cell {
  uint8_t bid;
  uint8_t ask;
  uint8_t quote;
};
// Pairs not listed keep the current status. That includes a lone canceled leg: with the other leg
// missing, the quote stays as it was.
constexpr Cell kCells[] = {
    // bid queuing
    {kQueuing, kQueuing, kQueuing},
    {kQueuing, kCanceled, kQueuing},
    {kQueuing, kPartTraded, kPartTraded},
    {kQueuing, kAllTraded, kPartTraded},
    {kQueuing, kMissingLeg, kQueuing},
    // bid canceled
    {kCanceled, kQueuing, kQueuing},
    {kCanceled, kCanceled, kCanceled},
    {kCanceled, kPartTraded, kPartTraded},
    {kCanceled, kAllTraded, kCanceled},
    // bid part-traded
    {kPartTraded, kQueuing, kPartTraded},
    {kPartTraded, kCanceled, kPartTraded},
    {kPartTraded, kPartTraded, kPartTraded},
    {kPartTraded, kAllTraded, kPartTraded},
    {kPartTraded, kMissingLeg, kPartTraded},
    // bid all-traded
    {kAllTraded, kQueuing, kPartTraded},
    {kAllTraded, kCanceled, kCanceled},
    {kAllTraded, kPartTraded, kPartTraded},
    {kAllTraded, kAllTraded, kAllTraded},
    {kAllTraded, kMissingLeg, kPartTraded},
    // no bid leg
    {kMissingLeg, kQueuing, kQueuing},
    {kMissingLeg, kPartTraded, kPartTraded},
    {kMissingLeg, kAllTraded, kPartTraded},
};

// The missing leg takes the last row and column, so a leg pointer that is null can be looked up
// like any status.
constexpr size_t kLegStates = kMissingLeg + 1;
using StatusTable = std::array<std::array<uint8_t, kLegStates>, kLegStates>;

constexpr StatusTable buildTable() {
  StatusTable table{};
  // Must run before the cells are written: the table starts at zero, and an unlisted pair would
  // otherwise give status 0 instead of keeping the current one.
  for (auto& row : table) row.fill(kKeep);
  for (const Cell& cell : kCells) table[cell.bid][cell.ask] = cell.quote;
  return table;
}
constexpr StatusTable kStatusTable = buildTable();

uint8_t legStatus(const KVTOrderInternal* leg) {
  return leg == nullptr ? kMissingLeg : leg->orderStatus;
}

// The members both the insert answer and the report carry alike.
template <class Field>
void setSides(KVTQuoteInternal& quote, const Field& field) {
  // Takes no lock itself; each caller already holds the quote's guard.
  quote.bidOffsetFlag = offsetOf(field.bidOffsetFlag);
  quote.bidPrice = field.bidPrice;
  quote.bidVolume = field.bidVolume;
  quote.askOffsetFlag = offsetOf(field.askOffsetFlag);
  quote.askPrice = field.askPrice;
  quote.askVolume = field.askVolume;
  const Channels channels = channelsOf(field.exchangeFront);
  quote.channelSelectionType = channels.selectionType;
  quote.channelID = channels.channelID;
  quote.frontNo = channels.frontNo;
  quote.userRef = static_cast<uint32_t>(field.userRef);
  quote.orderGroupID = field.orderGroupID;
  quote.replaceType = field.replaceType;
  quote.replaceOrderId = field.replaceOrderId;
}

uint8_t quoteTypeOf(uint8_t orderAttr) {
  if (orderAttr == kQuoteAttrDemandAnswer) return kQuoteTypeDemandAnswer;
  return KVT_ORDER_TYPE_LIMIT;
}

}  // namespace

uint8_t quoteStatusOf(uint8_t bidStatus, uint8_t askStatus, uint8_t current) {
  // Statuses beyond the table count as no change, which also keeps the lookup in bounds. Bid
  // canceled with ask part-traded gives part-traded; bid canceled with ask all-traded gives
  // canceled.
  if (bidStatus >= kLegStates || askStatus >= kLegStates) return current;
  const uint8_t cell = kStatusTable[bidStatus][askStatus];
  return cell == kKeep ? current : cell;
}

KVTQuoteInternal::KVTQuoteInternal() : KVTQuote{} {
  channelID = kUnknownChannel;
  frontNo = kUnknownChannel;
}

void KVTQuoteInternal::reset() {
  {
    SpinGuard hold(guard);
    // Assigns the public base alone, so the guard being held and the atomic pointers are not
    // overwritten. The zeroing also wipes the channel and front, hence the two lines after it.
    static_cast<KVTQuote&>(*this) = KVTQuote{};
    channelID = kUnknownChannel;
    frontNo = kUnknownChannel;
  }
  index = 0;
  errorID = 0;
  kind = 0;
  instrument_.store(nullptr, std::memory_order_release);
  bidOrder_.store(nullptr, std::memory_order_release);
  askOrder_.store(nullptr, std::memory_order_release);
}

KVTQuoteInternal* KVTQuoteInternal::setIndex(uint32_t i) {
  index = i;
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setErrorID(int32_t id) {
  errorID = id;
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setQuoteStatus(uint8_t status) {
  // Shares the guard with updateQuoteStatus(), so a status set here cannot slip in between that
  // method's read and its write.
  SpinGuard hold(guard);
  quoteStatus = status;
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setHistory(uint8_t history) {
  historyFlag = history;
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setInstrument(KVTInstrumentInternal* record) {
  instrument_.store(record, std::memory_order_release);
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setBidOrder(KvtOrderHandle* handle) {
  // A null handle detaches the leg, which then counts as missing in the status table.
  bidOrder_.store(handle == nullptr ? nullptr : handle->record(), std::memory_order_release);
  return this;
}
KVTQuoteInternal* KVTQuoteInternal::setAskOrder(KvtOrderHandle* handle) {
  askOrder_.store(handle == nullptr ? nullptr : handle->record(), std::memory_order_release);
  return this;
}

void KVTQuoteInternal::forgetOrder(const KVTOrderInternal* order) {
  if (order == nullptr) return;
  // Each exchange clears a leg only if it still points to this order, so a leg set meanwhile to
  // another order survives. The cast serves the comparison; the order itself is not written.
  KVTOrderInternal* expected = const_cast<KVTOrderInternal*>(order);
  bidOrder_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  // A failed exchange overwrites `expected` with the pointer it found, so it must be set again
  // before the ask side is tried.
  expected = const_cast<KVTOrderInternal*>(order);
  askOrder_.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void KVTQuoteInternal::updateQuoteStatus() {
  const uint8_t bid = legStatus(bidOrder());
  const uint8_t ask = legStatus(askOrder());
  // The current status is read and replaced under one hold, because an unlisted pair writes back
  // what it read. Example: with the bid all-traded and no ask leg the quote becomes part-traded;
  // once an all-traded ask is attached, the next call makes it all-traded.
  SpinGuard hold(guard);
  quoteStatus = quoteStatusOf(bid, ask, quoteStatus);
}

void KVTQuoteInternal::setFromInputQuote(const KVTQuoteRequest& request) {
  {
    SpinGuard hold(guard);
    quoteDemandID = request.quoteDemandID;
    localOrderID = request.localOrderID;
    orderType = request.orderType;
    bidOffsetFlag = request.bidOffsetFlag;
    bidPrice = request.bidPrice;
    bidVolume = request.bidVolume;
    askOffsetFlag = request.askOffsetFlag;
    askPrice = request.askPrice;
    askVolume = request.askVolume;
    channelSelectionType = request.channelSelectionType;
    channelID = request.channelID;
    replaceType = request.replaceType;
    replaceOrderId = request.replaceOrderId;
    userRef = request.userRef;
    // A request names no front; setSides() fills it in from a later answer or report.
    frontNo = kUnknownChannel;
  }
  kind = kKindFromRequest;
  // The request carries the public part of an instrument, which must lie inside an internal record
  // for the cast back to hold. Null is passed on as no instrument.
  const KVTInstrument* instrument = request.instrument;
  setInstrument(instrument == nullptr ? nullptr
                                      : const_cast<KVTInstrumentInternal*>(
                                            internalOf<KVTInstrumentInternal>(instrument)));
}

void KVTQuoteInternal::setFromInputQuoteField(const FtdInputQuote& field) {
  // Only the first fill sets the kind; a later update from the same field type keeps the one the
  // quote was created with.
  kind = kKindFromInputField;
  updateFromInputQuoteField(field);
}

void KVTQuoteInternal::updateFromInputQuoteField(const FtdInputQuote& field) {
  SpinGuard hold(guard);
  quoteDemandID = field.quoteDemandID;
  exchangeOrderID = identifierOf(field.exchangeOrderID);
  localOrderID = static_cast<int32_t>(field.localOrderNo);
  sysOrderID = static_cast<int32_t>(field.systemOrderNo);
  orderType = quoteTypeOf(field.orderAttr);
  setSides(*this, field);
}

void KVTQuoteInternal::setFromQuoteReportField(const FtdQuote& field) {
  kind = kKindFromReport;
  SpinGuard hold(guard);
  // A quote first seen in a report starts as queuing, until its legs or setQuoteStatus() change
  // it.
  quoteStatus = KVT_ORDER_STATUS_QUEUING;
  quoteDemandID = field.quoteDemandNo;
  exchangeOrderID = identifierOf(field.exchangeOrderID);
  localOrderID = static_cast<int32_t>(field.localOrderNo);
  sysOrderID = static_cast<int32_t>(field.systemOrderNo);
  orderType = quoteTypeOf(field.orderAttr);
  setSides(*this, field);
  copyText(insertDate, field.insertDate);
  copyText(insertTime, field.insertTime);
}

void KVTQuoteInternal::updateFromQuoteReportField(const FtdQuote& field) {
  // Leaves status, kind, order type and the local and system order numbers untouched, and adds the
  // cancel time, which the first fill does not copy.
  SpinGuard hold(guard);
  quoteDemandID = field.quoteDemandNo;
  exchangeOrderID = identifierOf(field.exchangeOrderID);
  setSides(*this, field);
  copyText(insertDate, field.insertDate);
  copyText(insertTime, field.insertTime);
  copyText(cancelTime, field.cancelTime);
}

void KVTQuoteInternal::setIDsFromQuoteReportField(const FtdQuote& field) {
  // Takes over the two identifiers alone, so prices, volumes and status stay as they are.
  SpinGuard hold(guard);
  sysOrderID = static_cast<int32_t>(field.systemOrderNo);
  exchangeOrderID = identifierOf(field.exchangeOrderID);
}

}  // namespace kvt
