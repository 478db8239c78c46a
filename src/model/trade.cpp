#include "model/trade.h"

#include "foundation/log.h"
#include "model/exchange_code.h"
#include "model/order.h"
#include "model/order_codes.h"
#include "model/record_text.h"

namespace kvt {

KVTTradeInternal::KVTTradeInternal() : KVTTrade{}, hedgeFlag(kDefaultHedgeFlag) {}

void KVTTradeInternal::reset() {
  static_cast<KVTTrade&>(*this) = KVTTrade{};
  orderRecord = nullptr;
  index = 0;
  hedgeFlag = 0;
  localOrderID = 0;
  sysOrderID = 0;
  exchangeOrderID = 0;
  closedDetails.clear();
  matched = nullptr;
  orderHandle_.store(nullptr, std::memory_order_release);
}

KVTTradeInternal* KVTTradeInternal::setIndex(uint32_t i) {
  index = i;
  return this;
}

KVTTradeInternal* KVTTradeInternal::setHistory(uint8_t history) {
  historyFlag = history;
  return this;
}

void KVTTradeInternal::setFromTradeField(const FtdTrade& field) {
  localOrderID = field.OrderLocalNo.value;
  sysOrderID = field.OrderSystemNo.value;
  exchangeOrderID = identifierOf(field.ExchangeOrderSysID);
  tradeID = identifierOf(field.TradeID);
  hedgeFlag = hedgeFlagOf(field.HedgeFlag);
  price = field.Price;
  volume = static_cast<uint32_t>(field.Volume);
  margin = 0;
  commission = 0;
  copyText(tradeTime, field.TradeTime);
  direction = directionOf(field.Direction);
  offsetFlag = offsetOf(field.OffsetFlag);
  historyFlag = 0;
  orderGroupID = field.OrderSystemNo.orderGroup;
  userRef = field.userRef;
}

void KVTTradeInternal::setOrder(KvtOrderHandle* handle) {
  if (handle == nullptr) {
    KVT_LOG_ERROR("order is nullptr.");
    return;
  }
  if (orderHandle() != nullptr) {
    KVT_LOG_WARN("order has been set.");
    return;
  }
  orderRecord = handle->record();
  order = orderRecord == nullptr ? nullptr : orderRecord->publicPart();
  orderHandle_.store(handle, std::memory_order_release);
}

void KVTTradeInternal::matchTrade(KVTTradeInternal* other) {
  if (other == nullptr) {
    KVT_LOG_ERROR("matched trade invalid.");
    return;
  }
  if (other == this) {
    KVT_LOG_WARN("forbid to match self.");
    return;
  }
  if (other->sysOrderID == sysOrderID) {
    KVT_LOG_ERROR(
        "the system id of the two orders is equal which is not occurred for matched "
        "trades.");
    return;
  }
  if (matched != nullptr) {
    KVT_LOG_WARN("matched trade has been set.");
    return;
  }
  matched = other;
  matchedTrade = other->publicPart();
}

KVTInstrumentInternal* KVTTradeInternal::getInstrument() const {
  const KvtOrderHandle* handle = orderHandle();
  const KVTOrderInternal* record = handle == nullptr ? nullptr : handle->record();
  return record == nullptr ? nullptr : record->instrumentRecord;
}

}  // namespace kvt
