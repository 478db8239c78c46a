// The callback object of a C program: a KVTSpi that calls the functions of its table.
#pragma once

#include <kvt/kvt_api.h>
#include <kvt/kvt_c_api.h>

namespace kvt {

/// Holds a copy of the program's callback table and forwards each KVTSpi callback to the
/// matching function. It overrides every callback, so the library always enters it; what
/// reaches the program is decided by the table: a null entry is skipped, and so is a callback
/// whose record pointer is null (the errors of batch and mass cancels, which C++ receives as
/// onCancelOrder and onCancelQuote without a record, are dropped here). Records passed by value
/// arrive as a pointer to a copy that lives during the call.
///
/// Nothing of the object is touched once a function has been called, so the function may
/// release the handle that owns it.
class KVTMMSpiC final : public KVTSpi {
 public:
  explicit KVTMMSpiC(const KVTSpiCallbacks& callbacks) : callbacks_(callbacks) {}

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
  const KVTSpiCallbacks callbacks_;
};

}  // namespace kvt
