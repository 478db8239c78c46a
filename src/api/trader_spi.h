// The door from the library's callbacks to the program's callback object.
#pragma once

#include <kvt/kvt_api.h>

#include <atomic>

#include "mirror/kvt_spi_adapter.h"

namespace kvt {

/// Forwards every callback to the program's KVTSpi, a plain virtual call: a callback the
/// program does not override lands in KVTSpi's empty default inside the library.
///
/// The door can be shut: once `detach` has returned no callback enters the program any more,
/// so the program may free its object. A callback in flight is waited for, except by a thread
/// that is itself inside a callback, which would wait for itself.
class KVTMMTraderSpi final : public KVTSpiAdapter {
 public:
  KVTMMTraderSpi() = default;
  KVTMMTraderSpi(const KVTMMTraderSpi&) = delete;
  KVTMMTraderSpi& operator=(const KVTMMTraderSpi&) = delete;

  /// From now on callbacks go to `spi` (null: nowhere).
  void attach(KVTSpi* spi);
  /// No callback starts from now on; waits for those in flight unless called from one.
  void detach();
  KVTSpi* userSpi() const { return userSpi_.load(); }
  /// Whether the calling thread is inside a callback of the program, of any API object.
  static bool insideCallback();

  void onStart(int errorCode, bool isFirstTime) override;
  void onStop(int reason) override;
  void onServerReboot() override;
  void onLogin(int errorCode, int exchangeCount) override;
  void onLogout(int errorCode) override;
  void onChangePassword(int errorCode) override;
  void onStaticDataReady(const KVTAccount* account) override;
  void onReadyToTrade(const KVTAccount* account) override;
  void onOrder(int errorCode, const KVTOrder* order) override;
  void onCancelOrder(int errorCode, const KVTOrder* order) override;
  void onTrade(const KVTTrade* trade) override;
  void onExecOrder(int errorCode, const KVTOrder* order) override;
  void onCancelExecOrder(int errorCode, const KVTOrder* order) override;
  void onQuote(int errorCode, const KVTQuote* quote) override;
  void onCancelQuote(int errorCode, const KVTQuote* quote) override;
  void onDemandQuote(int errorCode, KVTQuoteDemand demand) override;
  void onQuoteDemandNotify(KVTQuoteDemandNotify notify) override;
  void onCombinePositions(int errorCode, KVTCombOrder order) override;
  void onAccount(int event, int value, const KVTAccount* account) override;
  void onExchange(int event, int channelID, const KVTExchange* exchange) override;
  void onInstrument(int event, const KVTInstrument* instrument) override;
  void onBookUpdate(const KVTMarketData* marketData) override;
  void onEvent(KVTEvent event) override;
  void onError(int errorCode, void* data, uint64_t size) override;

 private:
  template <class Call>
  void forward(Call&& call);

  std::atomic<KVTSpi*> userSpi_{nullptr};
  std::atomic<bool> detached_{false};
  /// The callbacks in flight, plus kWaiter for each detach waiting for them: a callback that
  /// ends the last one learns from the same word whether anyone is to be woken.
  static constexpr int kWaiter = 1 << 16;
  std::atomic<int> inFlight_{0};
};

}  // namespace kvt
