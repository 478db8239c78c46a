#include "api/c/c_callback_spi.h"

namespace kvt {
namespace {

/// Calls `function` when the program gave one. The entry is read before the call and nothing
/// is read after it.
template <class Function, class... Args>
void forward(Function* function, Args... args) {
  if (function != nullptr) function(args...);
}

/// As forward, for a callback about a record: without a record there is nothing to report.
template <class Function, class Record, class... Args>
void forwardRecord(Function* function, const Record* record, Args... args) {
  if (record != nullptr) forward(function, args..., record);
}

}  // namespace

void KVTMMSpiC::onStart(int errorCode, bool isFirstTime) {
  forward(callbacks_.onStart, errorCode, isFirstTime);
}
void KVTMMSpiC::onStop(int reason) {
  forward(callbacks_.onStop, reason);
}
void KVTMMSpiC::onServerReboot() {
  forward(callbacks_.onServerReboot);
}
void KVTMMSpiC::onLogin(int errorCode, int exchangeCount) {
  forward(callbacks_.onLogin, errorCode, exchangeCount);
}
void KVTMMSpiC::onLogout(int errorCode) {
  forward(callbacks_.onLogout, errorCode);
}
void KVTMMSpiC::onChangePassword(int errorCode) {
  forward(callbacks_.onChangePassword, errorCode);
}
void KVTMMSpiC::onStaticDataReady(const KVTAccount* account) {
  forwardRecord(callbacks_.onStaticDataReady, account);
}
void KVTMMSpiC::onReadyToTrade(const KVTAccount* account) {
  forwardRecord(callbacks_.onReadyToTrade, account);
}
void KVTMMSpiC::onOrder(int errorCode, const KVTOrder* order) {
  forwardRecord(callbacks_.onOrder, order, errorCode);
}
void KVTMMSpiC::onCancelOrder(int errorCode, const KVTOrder* order) {
  forwardRecord(callbacks_.onCancelOrder, order, errorCode);
}
void KVTMMSpiC::onTrade(const KVTTrade* trade) {
  forwardRecord(callbacks_.onTrade, trade);
}
void KVTMMSpiC::onExecOrder(int errorCode, const KVTOrder* order) {
  forwardRecord(callbacks_.onExecOrder, order, errorCode);
}
void KVTMMSpiC::onCancelExecOrder(int errorCode, const KVTOrder* order) {
  forwardRecord(callbacks_.onCancelExecOrder, order, errorCode);
}
void KVTMMSpiC::onQuote(int errorCode, const KVTQuote* quote) {
  forwardRecord(callbacks_.onQuote, quote, errorCode);
}
void KVTMMSpiC::onCancelQuote(int errorCode, const KVTQuote* quote) {
  forwardRecord(callbacks_.onCancelQuote, quote, errorCode);
}
// The by-value records are the parameters themselves: they live until the call returns.
void KVTMMSpiC::onDemandQuote(int errorCode, KVTQuoteDemand demand) {
  forward(callbacks_.onDemandQuote, errorCode, static_cast<const KVTQuoteDemand*>(&demand));
}
void KVTMMSpiC::onQuoteDemandNotify(KVTQuoteDemandNotify notify) {
  forward(callbacks_.onQuoteDemandNotify, static_cast<const KVTQuoteDemandNotify*>(&notify));
}
void KVTMMSpiC::onCombinePositions(int errorCode, KVTCombOrder order) {
  forward(callbacks_.onCombinePositions, errorCode, static_cast<const KVTCombOrder*>(&order));
}
void KVTMMSpiC::onAccount(int event, int value, const KVTAccount* account) {
  forwardRecord(callbacks_.onAccount, account, event, value);
}
void KVTMMSpiC::onExchange(int event, int channelID, const KVTExchange* exchange) {
  forwardRecord(callbacks_.onExchange, exchange, event, channelID);
}
void KVTMMSpiC::onInstrument(int event, const KVTInstrument* instrument) {
  forwardRecord(callbacks_.onInstrument, instrument, event);
}
void KVTMMSpiC::onBookUpdate(const KVTMarketData* marketData) {
  forwardRecord(callbacks_.onBookUpdate, marketData);
}
void KVTMMSpiC::onEvent(KVTEvent event) {
  forward(callbacks_.onEvent, static_cast<const KVTEvent*>(&event));
}
void KVTMMSpiC::onError(int errorCode, void* data, uint64_t size) {
  forward(callbacks_.onError, errorCode, data, size);
}

}  // namespace kvt
