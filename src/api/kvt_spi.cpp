// The callback object's defaults: a callback that the program does not override does nothing.
#include <kvt/kvt_api.h>

#include "wire/version.h"

KVTSpi::~KVTSpi() = default;
// Unlike the callbacks, this default has something to return: the version text, a different
// constant from the banner getKVTVersion gives.
const char* KVTSpi::getVersion() {
  return kvt::kVersionText;
}
// The parameters stay unnamed because the empty bodies ignore them, result codes included.
void KVTSpi::onStart(int, bool) {}
void KVTSpi::onStop(int) {}
void KVTSpi::onServerReboot() {}
void KVTSpi::onLogin(int, int) {}
void KVTSpi::onLogout(int) {}
void KVTSpi::onChangePassword(int) {}
void KVTSpi::onStaticDataReady(const KVTAccount*) {}
void KVTSpi::onReadyToTrade(const KVTAccount*) {}
void KVTSpi::onOrder(int, const KVTOrder*) {}
void KVTSpi::onCancelOrder(int, const KVTOrder*) {}
void KVTSpi::onTrade(const KVTTrade*) {}
void KVTSpi::onExecOrder(int, const KVTOrder*) {}
void KVTSpi::onCancelExecOrder(int, const KVTOrder*) {}
void KVTSpi::onQuote(int, const KVTQuote*) {}
void KVTSpi::onCancelQuote(int, const KVTQuote*) {}
// The demand arrives by value, so an override may keep its copy, but the instrument inside is
// still only a pointer.
void KVTSpi::onDemandQuote(int, KVTQuoteDemand) {}
void KVTSpi::onQuoteDemandNotify(KVTQuoteDemandNotify) {}
void KVTSpi::onCombinePositions(int, KVTCombOrder) {}
void KVTSpi::onAccount(int, int, const KVTAccount*) {}
void KVTSpi::onExchange(int, int, const KVTExchange*) {}
void KVTSpi::onInstrument(int, const KVTInstrument*) {}
void KVTSpi::onBookUpdate(const KVTMarketData*) {}
void KVTSpi::onEvent(KVTEvent) {}
// Without an override, an error reported here passes unseen.
void KVTSpi::onError(int, void*, uint64_t) {}

KVTApi::~KVTApi() = default;
