// A logged-in API object against a fresh stand-in trading system, for the fuzzers that feed
// its links.
#pragma once

#include <kvt/kvt_api.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "support/trading_system_standin.h"

namespace kvt::fuzz {

/// Hears when the session is ready or stopped, and the last price of every book update.
class FuzzSpi : public KVTSpi {
 public:
  void onStop(int reason) override;
  void onReadyToTrade(const KVTAccount*) override;
  void onBookUpdate(const KVTMarketData* book) override;

  int readyCount();
  int stopCount();
  /// Waits until the session was ready more than `readies` times.
  bool awaitReady(int readies = 0);
  /// Waits until the session stopped more than `stops` times.
  bool awaitStop(int stops);

  /// Waits up to `limit` for a book update at `price`.
  bool awaitBook(double price, std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int readyCount_ = 0;
  int stopCount_ = 0;
  double lastBookPrice_ = 0;
};

class FuzzSession {
 public:
  ~FuzzSession();
  /// Drops what there was and logs a new API object in to a new stand-in, with its market-data
  /// link logged in and every instrument subscribed when `marketData`. Aborts when the
  /// stand-in's own day does not come up: that is a fault of its own. The objects dropped are
  /// gone when it returns, so that no input is charged with another's memory.
  void connect(bool marketData);
  /// Brings a dropped trade link back on the same objects: the trading system restarts under a
  /// new run id, and the API object starts and logs in again. The session drops its whole mirror
  /// on the restart and takes the day anew, so what inputs stored is freed there, as a program
  /// sees it after a restart of the trading system. False when the session does not come up.
  bool relogin();

  standin::TradingSystemStandIn& standIn() { return *standIn_; }
  KVTApi& api() { return *api_; }
  FuzzSpi& spi() { return *spi_; }

 private:
  static constexpr int kStartAttempts = 3;
  bool tryConnect(bool marketData);
  /// Hands the API object and trading system in use to a thread of their own, which releases
  /// them while the next ones log in: a stop waits out the close of its link.
  void retire();
  void awaitRetired();

  std::thread retiring_;
  /// The session's stops up to its last login, and the trading system's run id.
  int stopsAtLogin_ = 0;
  uint32_t runtimeID_ = 0;

  std::unique_ptr<standin::TradingSystemStandIn> standIn_;
  std::unique_ptr<FuzzSpi> spi_;
  std::unique_ptr<KVTApi> api_;
};

}  // namespace kvt::fuzz
