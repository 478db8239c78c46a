// A logged-in API object against a fresh stand-in trading system, for the fuzzers that feed
// its links.
#pragma once

#include <kvt/kvt_api.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "support/trading_system_standin.h"

namespace kvt::fuzz {

/// Hears when the session is ready and the last price of every book update.
class FuzzSpi : public KVTSpi {
 public:
  void onReadyToTrade(const KVTAccount*) override;
  void onBookUpdate(const KVTMarketData* book) override;

  bool awaitReady();

  /// Waits for a book update at `price`; false when none comes soon.
  bool awaitBook(double price);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int readyCount_ = 0;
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

  std::unique_ptr<standin::TradingSystemStandIn> standIn_;
  std::unique_ptr<FuzzSpi> spi_;
  std::unique_ptr<KVTApi> api_;
};

}  // namespace kvt::fuzz
