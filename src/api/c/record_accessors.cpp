// The C accessors of the public records: one plain function per const member function, the
// record last. They do not check the record; the program passes one the library handed out.
#include <kvt/kvt_c_api.h>

namespace {

/// A record the member function points to, copied out; a zeroed record where it points nowhere.
template <class Record>
Record copyOrZero(const Record* record) {
  return record == nullptr ? Record{} : *record;
}

}  // namespace

extern "C" {

// --- The account ---

KVT_EXPORT int CKVTGetOrderCount(const KVTAccount* account) {
  return account->getOrderCount();
}
KVT_EXPORT const KVTOrder* CKVTGetOrder(int index, const KVTAccount* account) {
  return account->getOrder(index);
}
KVT_EXPORT int CKVTGetPrePositionCount(const KVTAccount* account) {
  return account->getPrePositionCount();
}
KVT_EXPORT const KVTPrePosition* CKVTGetPrePositionByAccount(int index, const KVTAccount* account) {
  return account->getPrePosition(index);
}
KVT_EXPORT int CKVTGetPositionCount(const KVTAccount* account) {
  return account->getPositionCount();
}
KVT_EXPORT const KVTPosition* CKVTGetPosition(int index, const KVTAccount* account) {
  return account->getPosition(index);
}
KVT_EXPORT int CKVTGetTradeCountByAccount(const KVTAccount* account) {
  return account->getTradeCount();
}
KVT_EXPORT const KVTTrade* CKVTGetTradeByAccount(int index, const KVTAccount* account) {
  return account->getTrade(index);
}
KVT_EXPORT int CKVTGetCashInOutCount(const KVTAccount* account) {
  return account->getCashInOutCount();
}
KVT_EXPORT const KVTCashInOut* CKVTGetCashInOut(int index, const KVTAccount* account) {
  return account->getCashInOut(index);
}
KVT_EXPORT int CKVTGetCombPositionCount(const KVTAccount* account) {
  return account->getCombPositionCount();
}
KVT_EXPORT const KVTCombPosition* CKVTGetCombPositionByAccount(int index,
                                                               const KVTAccount* account) {
  return account->getCombPosition(index);
}
KVT_EXPORT bool CKVTIsSupportCancelOrderByLocalID(const KVTAccount* account) {
  return account->isSupportCancelOrderByLocalID();
}
KVT_EXPORT uint32_t CKVTGetMaxAllowedLocalOrderID(const KVTAccount* account) {
  return account->getMaxAllowedLocalOrderID();
}
KVT_EXPORT int CKVTGetMarginType(const KVTAccount* account) {
  return account->getMarginType();
}

// --- Combination instruments and combined positions ---

KVT_EXPORT const KVTInstrument* CKVTGetLeftInstrument(const KVTCombInstrument* combInstrument) {
  return combInstrument->getLeftInstrument();
}
KVT_EXPORT const KVTInstrument* CKVTGetRightInstrument(const KVTCombInstrument* combInstrument) {
  return combInstrument->getRightInstrument();
}
KVT_EXPORT const KVTCombPosition* CKVTGetCombPositionByCombInstrument(
    uint8_t index, const KVTCombInstrument* combInstrument) {
  return combInstrument->getCombPosition(index);
}
KVT_EXPORT uint32_t CKVTGetCombPriority(uint8_t index, const KVTCombInstrument* combInstrument) {
  return combInstrument->getCombPriority(index);
}
KVT_EXPORT const KVTExchange* CKVTGetExchangeByCombInstrument(
    const KVTCombInstrument* combInstrument) {
  return combInstrument->getExchange();
}
KVT_EXPORT const KVTCombInstrument* CKVTGetCombInstrumentByCombPosition(
    const KVTCombPosition* combPosition) {
  return combPosition->getCombInstrument();
}
KVT_EXPORT int CKVTGetCombPositionDetailCountByCombPosition(const KVTCombPosition* combPosition) {
  return combPosition->getCombPositionDetailCount();
}
KVT_EXPORT KVTCombPositionDetail
CKVTGetCombPositionDetailByCombPosition(int index, const KVTCombPosition* combPosition) {
  return copyOrZero(combPosition->getCombPositionDetail(index));
}

// --- Exchanges, ratios and market data ---

KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByCommissionRatio(
    const KVTCommissionRatio* commissionRatio) {
  return commissionRatio->getInstrument();
}
KVT_EXPORT int CKVTGetChannelCount(const KVTExchange* exchange) {
  return exchange->getChannelCount();
}
KVT_EXPORT uint8_t CKVTGetChannel(int index, const KVTExchange* exchange) {
  return exchange->getChannel(index);
}
KVT_EXPORT const char* CKVTGetChannelIP(int index, const KVTExchange* exchange) {
  return exchange->getChannelIP(index);
}
KVT_EXPORT const char* CKVTGetChannelIPByID(uint8_t channelID, const KVTExchange* exchange) {
  return exchange->getChannelIPByID(channelID);
}
KVT_EXPORT int CKVTGetProductGroupCount(const KVTExchange* exchange) {
  return exchange->getProductGroupCount();
}
KVT_EXPORT const KVTProductGroup* CKVTGetProductGroupByExchange(int index,
                                                                const KVTExchange* exchange) {
  return exchange->getProductGroup(index);
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByMarginRatio(const KVTMarginRatio* marginRatio) {
  return marginRatio->getInstrument();
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByMarketData(const KVTMarketData* marketData) {
  return marketData->getInstrument();
}

// --- Instruments ---

KVT_EXPORT const KVTExchange* CKVTGetExchangeByInstrument(const KVTInstrument* instrument) {
  return instrument->getExchange();
}
KVT_EXPORT const KVTProduct* CKVTGetProductByInstrument(const KVTInstrument* instrument) {
  return instrument->getProduct();
}
KVT_EXPORT const KVTMarginRatio* CKVTGetMarginRatio(uint8_t hedgeIndex,
                                                    const KVTInstrument* instrument) {
  return instrument->getMarginRatio(hedgeIndex);
}
KVT_EXPORT const KVTCommissionRatio* CKVTGetCommissionRatio(uint8_t hedgeIndex,
                                                            const KVTInstrument* instrument) {
  return instrument->getCommissionRatio(hedgeIndex);
}
KVT_EXPORT const KVTPrePosition* CKVTGetPrePositionByInstrument(uint8_t hedgeIndex,
                                                                const KVTInstrument* instrument) {
  return instrument->getPrePosition(hedgeIndex);
}
KVT_EXPORT const KVTPosition* CKVTGetLongPosition(const KVTInstrument* instrument) {
  return instrument->getLongPosition();
}
KVT_EXPORT const KVTPosition* CKVTGetShortPosition(const KVTInstrument* instrument) {
  return instrument->getShortPosition();
}
KVT_EXPORT const KVTMarketData* CKVTGetMarketData(const KVTInstrument* instrument) {
  return instrument->getMarketData();
}
KVT_EXPORT const KVTInstrument* CKVTGetUnderlyingInstrument(const KVTInstrument* instrument) {
  return instrument->getUnderlyingInstrument();
}

// --- Positions and their details ---

KVT_EXPORT int CKVTGetCloseTradeCount(const KVTPositionDetail* positionDetail) {
  return positionDetail->getCloseTradeCount();
}
KVT_EXPORT KVTCloseTradeDetail CKVTGetCloseTradeDetail(int index,
                                                       const KVTPositionDetail* positionDetail) {
  return copyOrZero(positionDetail->getCloseTradeDetail(index));
}
// A yesterday holding is the one detail without an opening trade.
KVT_EXPORT bool CKVTIsHistory(const KVTPositionDetail* positionDetail) {
  return positionDetail->trade == nullptr;
}
KVT_EXPORT int CKVTGetCombPositionDetailCountByPositionDetail(
    const KVTPositionDetail* positionDetail) {
  return positionDetail->getCombPositionDetailCount();
}
KVT_EXPORT KVTCombPositionDetail
CKVTGetCombPositionDetailByPositionDetail(int index, const KVTPositionDetail* positionDetail) {
  return copyOrZero(positionDetail->getCombPositionDetail(index));
}
KVT_EXPORT uint32_t CKVTGetCombinedVolume(const KVTPositionDetail* positionDetail) {
  return positionDetail->getCombinedVolume();
}
KVT_EXPORT double CKVTGetOpenPrice(const KVTPosition* position) {
  return position->getOpenPrice();
}
KVT_EXPORT int CKVTGetAvailablePosition(const KVTPosition* position) {
  return position->getAvailablePosition();
}
KVT_EXPORT int CKVTGetYesterdayPosition(const KVTPosition* position) {
  return position->getYesterdayPosition();
}
KVT_EXPORT int CKVTGetPositionDetailCount(const KVTPosition* position) {
  return position->getPositionDetailCount();
}
KVT_EXPORT const KVTPositionDetail* CKVTGetPositionDetail(int index, const KVTPosition* position) {
  return position->getPositionDetail(index);
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByPosition(const KVTPosition* position) {
  return position->getInstrument();
}

// --- Products and trades ---

KVT_EXPORT int CKVTGetProductCountByProductGroup(const KVTProductGroup* productGroup) {
  return productGroup->getProductCount();
}
KVT_EXPORT const KVTProduct* CKVTGetProductByProductGroup(int index,
                                                          const KVTProductGroup* productGroup) {
  return productGroup->getProduct(index);
}
KVT_EXPORT const KVTExchange* CKVTGetExchangeByProductGroup(const KVTProductGroup* productGroup) {
  return productGroup->getExchange();
}
KVT_EXPORT int CKVTGetInstrumentCountByProduct(const KVTProduct* product) {
  return product->getInstrumentCount();
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByProduct(int index, const KVTProduct* product) {
  return product->getInstrument(index);
}
KVT_EXPORT const KVTProductGroup* CKVTGetProductGroupByProduct(const KVTProduct* product) {
  return product->getProductGroup();
}
// Both sides of a self-trade belong to the account, and each links the other.
KVT_EXPORT bool CKVTTradeIsSelfTraded(const KVTTrade* trade) {
  return trade->matchedTrade != nullptr;
}

// --- Declaration fees, order details, quotes' legs and trades' orders ---

KVT_EXPORT int CKVTGetOrderCommissionRatioAmountLevelCount(const KVTInstrument* instrument) {
  return instrument->getOrderCommissionRatioAmountLevelCount();
}
KVT_EXPORT int CKVTGetOrderCommissionRatioOTRLevelCount(const KVTInstrument* instrument) {
  return instrument->getOrderCommissionRatioOTRLevelCount();
}
KVT_EXPORT const KVTOrderCommissionRatio* getOrderCommissionRatio(int amountLevel, int otrLevel,
                                                                  const KVTInstrument* instrument) {
  return instrument->getOrderCommissionRatio(amountLevel, otrLevel);
}
KVT_EXPORT double CKVTGetOrderCommission(const KVTInstrument* instrument) {
  return instrument->getOrderCommission();
}
KVT_EXPORT int CKVTGetMessageAmount(uint32_t* amount, uint32_t* trades,
                                    const KVTInstrument* instrument) {
  if (amount == nullptr || trades == nullptr) return -1;
  return instrument->getMessageAmount(*amount, *trades);
}
KVT_EXPORT double CKVTGetNextOrderCommissionRate(const KVTInstrument* instrument) {
  return instrument->getNextOrderCommissionRate();
}
KVT_EXPORT int CKVTGetTradeCountByOrder(const KVTOrder* order) {
  return order->getTradeCount();
}
KVT_EXPORT const KVTTrade* CKVTGetTradeByOrder(int index, const KVTOrder* order) {
  return order->getTrade(index);
}
KVT_EXPORT uint8_t CKVTGetHedgeFlag(const KVTOrder* order) {
  return order->getHedgeFlag();
}
KVT_EXPORT double CKVTGetOptionsExecMinProfit(const KVTOrder* order) {
  return order->getOptionsExecMinProfit();
}
KVT_EXPORT uint8_t CKVTGetOptionsExecResult(const KVTOrder* order) {
  return order->getOptionsExecResult();
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByPrePosition(const KVTPrePosition* prePosition) {
  return prePosition->getInstrument();
}
KVT_EXPORT const KVTInstrument* CKVTGetInstrumentByQuote(const KVTQuote* quote) {
  return quote->getInstrument();
}
KVT_EXPORT const KVTOrder* CKVTGetBidOrder(const KVTQuote* quote) {
  return quote->getBidOrder();
}
KVT_EXPORT const KVTOrder* CKVTGetAskOrder(const KVTQuote* quote) {
  return quote->getAskOrder();
}
KVT_EXPORT uint32_t CKVTGetLocalOrderID(const KVTTrade* trade) {
  return trade->getLocalOrderID();
}
KVT_EXPORT uint32_t CKVTGetSysOrderID(const KVTTrade* trade) {
  return trade->getSysOrderID();
}

}  // extern "C"
