#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

namespace kvt {

/// The one door through which the library calls the program back. The API object, the trade
/// session and the storage's tasks and executors all report here; the implementation behind it
/// forwards each callback to the program's KVTSpi, and only when the program overrides it.
///
/// The callbacks are those of KVTSpi from onStart to onError, in the same order and with the
/// same arguments; getVersion is not one of them. They are called on the session's network
/// thread (session events also on the thread of start or stop), one at a time per session.
/// Record pointers are the mirror's public records, or scratch records in the minimal run mode.
class KVTSpiAdapter {
 public:
  virtual ~KVTSpiAdapter() = default;

  virtual void onStart(int errorCode, bool isFirstTime) = 0;
  virtual void onStop(int reason) = 0;
  virtual void onServerReboot() = 0;
  virtual void onLogin(int errorCode, int exchangeCount) = 0;
  virtual void onLogout(int errorCode) = 0;
  virtual void onChangePassword(int errorCode) = 0;
  virtual void onStaticDataReady(const KVTAccount* account) = 0;
  virtual void onReadyToTrade(const KVTAccount* account) = 0;
  virtual void onOrder(int errorCode, const KVTOrder* order) = 0;
  /// order is null for the error of a batch or mass cancel.
  virtual void onCancelOrder(int errorCode, const KVTOrder* order) = 0;
  virtual void onTrade(const KVTTrade* trade) = 0;
  virtual void onExecOrder(int errorCode, const KVTOrder* order) = 0;
  virtual void onCancelExecOrder(int errorCode, const KVTOrder* order) = 0;
  virtual void onQuote(int errorCode, const KVTQuote* quote) = 0;
  /// quote is null for the error of a mass quote cancel.
  virtual void onCancelQuote(int errorCode, const KVTQuote* quote) = 0;
  virtual void onDemandQuote(int errorCode, KVTQuoteDemand demand) = 0;
  virtual void onQuoteDemandNotify(KVTQuoteDemandNotify notify) = 0;
  virtual void onCombinePositions(int errorCode, KVTCombOrder order) = 0;
  virtual void onAccount(int event, int value, const KVTAccount* account) = 0;
  virtual void onExchange(int event, int channelID, const KVTExchange* exchange) = 0;
  virtual void onInstrument(int event, const KVTInstrument* instrument) = 0;
  virtual void onBookUpdate(const KVTMarketData* marketData) = 0;
  virtual void onEvent(KVTEvent event) = 0;
  /// The library always passes null and 0 for data and size.
  virtual void onError(int errorCode, void* data, uint64_t size) = 0;
};

}  // namespace kvt
