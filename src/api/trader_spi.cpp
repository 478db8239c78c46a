#include "api/trader_spi.h"

namespace kvt {

namespace {

// How deep the calling thread is in callbacks of the program, of any API object.
thread_local int callbackDepth = 0;

}  // namespace

void KVTMMTraderSpi::attach(KVTSpi* spi) {
  userSpi_.store(spi);
  detached_.store(false);
}

void KVTMMTraderSpi::detach() {
  detached_.store(true);
  if (insideCallback()) return;
  for (int word = inFlight_.fetch_add(kWaiter) + kWaiter; (word & (kWaiter - 1)) != 0;
       word = inFlight_.load()) {
    inFlight_.wait(word);
  }
  inFlight_.fetch_sub(kWaiter);
}

bool KVTMMTraderSpi::insideCallback() {
  return callbackDepth > 0;
}

template <class Call>
void KVTMMTraderSpi::forward(Call&& call) {
  // Counted before the door is looked at, so that a detach either sees this call or shuts it
  // out.
  inFlight_.fetch_add(1);
  // In a shared library each access to a thread-local asks the dynamic linker for it; the
  // empty statement keeps the compiler from asking again for the decrement.
  int* depth = &callbackDepth;
  asm("" : "+r"(depth));
  ++*depth;
  KVTSpi* spi = userSpi_.load();
  if (spi != nullptr && !detached_.load()) call(*spi);
  --*depth;
  // The last call in flight wakes the detaches waiting for it, if any; nothing of this object
  // is touched once the count is down.
  const int before = inFlight_.fetch_sub(1);
  if ((before & (kWaiter - 1)) == 1 && before > kWaiter) inFlight_.notify_all();
}

void KVTMMTraderSpi::onStart(int errorCode, bool isFirstTime) {
  forward([&](KVTSpi& spi) { spi.onStart(errorCode, isFirstTime); });
}
void KVTMMTraderSpi::onStop(int reason) {
  forward([&](KVTSpi& spi) { spi.onStop(reason); });
}
void KVTMMTraderSpi::onServerReboot() {
  forward([&](KVTSpi& spi) { spi.onServerReboot(); });
}
void KVTMMTraderSpi::onLogin(int errorCode, int exchangeCount) {
  forward([&](KVTSpi& spi) { spi.onLogin(errorCode, exchangeCount); });
}
void KVTMMTraderSpi::onLogout(int errorCode) {
  forward([&](KVTSpi& spi) { spi.onLogout(errorCode); });
}
void KVTMMTraderSpi::onChangePassword(int errorCode) {
  forward([&](KVTSpi& spi) { spi.onChangePassword(errorCode); });
}
void KVTMMTraderSpi::onStaticDataReady(const KVTAccount* account) {
  forward([&](KVTSpi& spi) { spi.onStaticDataReady(account); });
}
void KVTMMTraderSpi::onReadyToTrade(const KVTAccount* account) {
  forward([&](KVTSpi& spi) { spi.onReadyToTrade(account); });
}
void KVTMMTraderSpi::onOrder(int errorCode, const KVTOrder* order) {
  forward([&](KVTSpi& spi) { spi.onOrder(errorCode, order); });
}
void KVTMMTraderSpi::onCancelOrder(int errorCode, const KVTOrder* order) {
  forward([&](KVTSpi& spi) { spi.onCancelOrder(errorCode, order); });
}
void KVTMMTraderSpi::onTrade(const KVTTrade* trade) {
  forward([&](KVTSpi& spi) { spi.onTrade(trade); });
}
void KVTMMTraderSpi::onExecOrder(int errorCode, const KVTOrder* order) {
  forward([&](KVTSpi& spi) { spi.onExecOrder(errorCode, order); });
}
void KVTMMTraderSpi::onCancelExecOrder(int errorCode, const KVTOrder* order) {
  forward([&](KVTSpi& spi) { spi.onCancelExecOrder(errorCode, order); });
}
void KVTMMTraderSpi::onQuote(int errorCode, const KVTQuote* quote) {
  forward([&](KVTSpi& spi) { spi.onQuote(errorCode, quote); });
}
void KVTMMTraderSpi::onCancelQuote(int errorCode, const KVTQuote* quote) {
  forward([&](KVTSpi& spi) { spi.onCancelQuote(errorCode, quote); });
}
void KVTMMTraderSpi::onDemandQuote(int errorCode, KVTQuoteDemand demand) {
  forward([&](KVTSpi& spi) { spi.onDemandQuote(errorCode, demand); });
}
void KVTMMTraderSpi::onQuoteDemandNotify(KVTQuoteDemandNotify notify) {
  forward([&](KVTSpi& spi) { spi.onQuoteDemandNotify(notify); });
}
void KVTMMTraderSpi::onCombinePositions(int errorCode, KVTCombOrder order) {
  forward([&](KVTSpi& spi) { spi.onCombinePositions(errorCode, order); });
}
void KVTMMTraderSpi::onAccount(int event, int value, const KVTAccount* account) {
  forward([&](KVTSpi& spi) { spi.onAccount(event, value, account); });
}
void KVTMMTraderSpi::onExchange(int event, int channelID, const KVTExchange* exchange) {
  forward([&](KVTSpi& spi) { spi.onExchange(event, channelID, exchange); });
}
void KVTMMTraderSpi::onInstrument(int event, const KVTInstrument* instrument) {
  forward([&](KVTSpi& spi) { spi.onInstrument(event, instrument); });
}
void KVTMMTraderSpi::onBookUpdate(const KVTMarketData* marketData) {
  forward([&](KVTSpi& spi) { spi.onBookUpdate(marketData); });
}
void KVTMMTraderSpi::onEvent(KVTEvent event) {
  forward([&](KVTSpi& spi) { spi.onEvent(event); });
}
void KVTMMTraderSpi::onError(int errorCode, void* data, uint64_t size) {
  forward([&](KVTSpi& spi) { spi.onError(errorCode, data, size); });
}

}  // namespace kvt
