/* One sample of each request record, filled through its members by the same code compiled
 * once as C and once as C++, so that a test can compare what the two languages lay out. */
#ifndef KVT_TESTS_API_REQUEST_SAMPLES_H
#define KVT_TESTS_API_REQUEST_SAMPLES_H

#include <string.h>

#include <kvt/kvt_requests.h>

typedef struct ApiRequestSamples {
  KVTOrderRequest order;
  KVTExecOrderRequest execOrder;
  KVTQuoteRequest quote;
  KVTQuoteDemand demand;
  KVTCombPositionRequest combination;
  KVTCancelRequest cancel;
  KVTOrderFilter orderFilter;
} ApiRequestSamples;

static inline void apiFillRequestSamples(ApiRequestSamples* samples,
                                         const KVTInstrument* instrument,
                                         const KVTCombInstrument* combInstrument) {
  memset(samples, 0, sizeof *samples);

  samples->order.localOrderID = 0x01020304;
  samples->order.direction = KVT_DIRECTION_SELL;
  samples->order.offsetFlag = KVT_OFFSET_FLAG_CLOSE_TODAY;
  samples->order.orderType = KVT_ORDER_TYPE_FAK;
  samples->order.price = 3725.5;
  samples->order.volume = 0x1234;
  samples->order.minVolume = 2;
  samples->order.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  samples->order.channelID = 7;
  samples->order.orderFlag = 254;
  samples->order.userRef = 0x0A0B0C0D;
  samples->order.instrument = instrument;

  samples->execOrder.localOrderID = 77;
  samples->execOrder.orderFlag = 3;
  samples->execOrder.orderType = 32;
  samples->execOrder.offsetFlag = KVT_OFFSET_FLAG_CLOSE;
  samples->execOrder.direction = KVT_DIRECTION_BUY;
  samples->execOrder.hedgeFlag = KVT_HEDGE_FLAG_HEDGE;
  samples->execOrder.minProfit = -0.25;
  samples->execOrder.volume = 0x0102;
  samples->execOrder.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED_THEN_AUTO;
  samples->execOrder.channelID = 3;
  samples->execOrder.userRef = -2;
  samples->execOrder.instrument = instrument;

  samples->quote.quoteDemandID = 0x1112131415161718LL;
  samples->quote.localOrderID = 900;
  samples->quote.orderType = 4;
  samples->quote.bidOffsetFlag = KVT_OFFSET_FLAG_OPEN;
  samples->quote.bidPrice = 101.25;
  samples->quote.bidVolume = 5;
  samples->quote.askOffsetFlag = KVT_OFFSET_FLAG_CLOSE_YESTERDAY;
  samples->quote.askPrice = 102.75;
  samples->quote.askVolume = 6;
  samples->quote.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  samples->quote.channelID = 2;
  samples->quote.replaceType = 1;
  samples->quote.replaceOrderId = 0x21222324;
  samples->quote.userRef = 0xFFFFFFF0u;
  samples->quote.instrument = instrument;

  samples->demand.localOrderID = 12;
  samples->demand.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  samples->demand.channelID = 9;
  samples->demand.userRef = 0x31323334;
  samples->demand.instrument = instrument;

  samples->combination.localOrderID = 13;
  samples->combination.combHedgeFlag = KVT_HEDGE_FLAG_SPECULATION;
  samples->combination.combAction = 2;
  samples->combination.volume = 40;
  samples->combination.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  samples->combination.channelID = 4;
  samples->combination.userRef = 0x41424344;
  samples->combination.combInstrument = combInstrument;

  samples->cancel.kind = 2;
  samples->cancel.channelSelectionType = KVT_CHANNEL_SELECTION_FIXED;
  samples->cancel.channelID = 5;
  samples->cancel.idType = KVT_ORDER_ID_TYPE_SYSTEM;
  samples->cancel.orderID = -3;

  memcpy(samples->orderFilter.insertTimeFrom, "21:00:00", 9);
  memcpy(samples->orderFilter.insertTimeTo, "09:00:00", 9);
  samples->orderFilter.direction = KVT_DIRECTION_BUY;
  samples->orderFilter.offsetFlag = 255;
  samples->orderFilter.orderCategory = 2;
  samples->orderFilter.orderType = 255;
  samples->orderFilter.statuses[0] = KVT_ORDER_STATUS_QUEUING;
  samples->orderFilter.statuses[1] = KVT_ORDER_STATUS_PART_TRADED;
  samples->orderFilter.statuses[2] = 255;
  samples->orderFilter.statuses[3] = 255;
  samples->orderFilter.instrument = instrument;
  samples->orderFilter.product = NULL;
  samples->orderFilter.exchange = NULL;
}

#ifdef __cplusplus
extern "C" {
#endif
/* The same filling, compiled as C. */
void apiFillRequestSamplesInC(ApiRequestSamples* samples, const KVTInstrument* instrument,
                              const KVTCombInstrument* combInstrument);
#ifdef __cplusplus
}
#endif

#endif /* KVT_TESTS_API_REQUEST_SAMPLES_H */
