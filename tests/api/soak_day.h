// A seeded trading day through the public API against the stand-in trading system, with faults
// on the link, on one exchange under one of its margin models: the trading system announces the
// model at login and serves the static records it needs (parameters, families, clusters, hedge
// rules) with futures and options on them. One seed draws the day: orders (opening and closing,
// buying and selling, priced around a moving price), partial and full fills, cancels and market
// ticks. A second seed draws the faults: the link cut at a random byte of what the trading
// system is sending, the private flow replayed with overlap on reconnect, the exchange's token
// changed at the next login, frames split and released in pieces, and the replay compressed;
// the first logins are cut as well, while the static records come. After a cut the program
// waits for the library to reconnect, logs in again, waits for ready and repeats what was
// refused, as a trading program does.
//
// The day ends with the same closing ticks, and its end (orders, trades, positions, the money
// totals of every instrument and of the exchange, and the funds) is taken on the network thread
// inside the last tick's book update, so that it can be compared with the same day run without
// faults.
#pragma once

#include <kvt/kvt_api.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "support/margin_model_days.h"
#include "support/trading_day.h"
#include "support/trading_system_standin.h"

namespace kvt::soak {

/// One exchange and margin model the day is run on: the exchange's static records, and the
/// combination-margin type and portfolio margin ratio the trading system announces at login.
struct SoakMarket {
  const char* name;
  standin::ModelDay records;
  uint8_t combMarginType;  // 0: none, the single-side model
  double portfolioMarginRatio;
  uint8_t closeOffset;  // the offset flag of closing orders (a KVTOffsetFlag)
};

/// Each margin model of each exchange whose calculators the library has.
const std::vector<SoakMarket>& soakMarkets();

struct SoakOptions {
  uint32_t daySeed = 1;
  uint32_t faultSeed = 0;  // 0: no faults
  int actions = 120;
};

/// The figures a day ends with, by name: "account.balance", "order 7 status", ...
using DayEnd = std::map<std::string, double>;

/// What a run measured.
struct SoakOutcome {
  DayEnd end;
  int cuts = 0;                           // links cut by the trading system
  int staticCuts = 0;                     // of them, in the static records of a first login
  int recoveries = 0;                     // logins after a cut
  int trades = 0;                         // trades the trading system made
  int refusals = 0;                       // requests the library refused and the program repeated
  std::map<int64_t, int> tradeCallbacks;  // trade ID -> onTrade calls
};

/// The callback object of the day: it keeps what the program hears, and takes the day's end
/// when asked.
class SoakSpi : public KVTSpi {
 public:
  struct OrderView {
    int status = -1;
    int traded = 0;
  };

  void onStart(int code, bool first) override;
  void onStop(int reason) override;
  void onLogin(int code, int exchanges) override;
  void onReadyToTrade(const KVTAccount* account) override;
  void onOrder(int code, const KVTOrder* order) override;
  void onCancelOrder(int code, const KVTOrder* order) override;
  void onTrade(const KVTTrade* trade) override;
  void onBookUpdate(const KVTMarketData* marketData) override;

  /// Waits until `condition` holds (checked under the callback lock after every callback);
  /// false when `limit` passed.
  bool await(const std::function<bool()>& condition, std::chrono::milliseconds limit);
  /// `condition` under the callback lock.
  bool check(const std::function<bool()>& condition);

  // Read under the callback lock, from inside an `await` condition or after one.
  int starts = 0;
  int stops = 0;
  int readies = 0;
  std::map<int, OrderView> orders;       // by local order ID
  std::map<int64_t, int> tradeCalls;     // trade ID -> onTrade calls
  std::map<std::string, double> prices;  // last price of each book update, by instrument ID
  std::map<std::string, int> books;      // book updates, by instrument ID

  /// Runs inside a book update of `instrumentID` at `price`, on the network thread, once.
  void takeAt(const std::string& instrumentID, double price, std::function<void()> take);

 private:
  void changed();
  void keepOrder(const KVTOrder* order);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string takeInstrument_;
  double takePrice_ = 0;
  std::function<void()> take_;
};

/// One day on one market.
class SoakDay {
 public:
  /// How often the trading system's answers to a login are cut, and in which of its stages
  /// (0 login, 1 static records, 2 non-static records, 3 trade flow).
  struct LoginCuts {
    int percent;
    int firstStage;
    int lastStage;
  };

  SoakDay(const SoakMarket& market, SoakOptions options);
  ~SoakDay();

  /// Runs the day and its closing ticks; gtest failures name the seeds and the action.
  SoakOutcome run();

 private:
  struct Held {
    int32_t lots[2] = {0, 0};  // [0] long, [1] short
  };
  struct Resting {
    int localID;
    size_t instrument;
    uint8_t direction;
    uint8_t offset;
  };
  enum class Fault { None, Cut, Split };

  bool begin();
  void step();
  void insert();
  void fillOne();
  void cancelOne();
  void tick(size_t instrument, double price);
  void closingTicks();

  /// Sends a request until the library takes it: a refusal is followed by a recovery.
  void send(const std::function<int()>& request);
  /// Waits until `done` holds; a lost link is recovered and `resend` runs when `done` still
  /// does not hold after it.
  void settle(const std::function<bool()>& done, const std::function<void()>& resend = {});
  /// Waits for the reconnect, logs in again and waits for ready, with the faults of a login.
  void recover();
  /// Logs in until the library is ready; with faults, the next login's token and replay are
  /// drawn, and the trading system's answer is cut at a random byte of one of its stages as
  /// `cuts` says.
  void logInUntilReady(const LoginCuts& cuts);
  bool down() const;  // under the callback lock

  /// What the fault seed draws for the next action, and its bytes held back.
  Fault drawFault();
  void holdFor(Fault fault);
  /// Lets out the bytes of `fault` once the trading system has answered.
  void release(Fault fault);
  /// Lets `bytes` of the held output go, and waits until they are on the link.
  void letOut(size_t bytes);
  void cutAtRandomByte();

  /// Books traded lots into the held positions.
  void book(size_t instrument, uint8_t direction, uint8_t offset, int32_t lots);
  /// The library reports the order as the trading system holds it, and every trade so far.
  /// Under the callback lock.
  bool converged(int localID) const;
  int32_t closable(size_t instrument, bool longSide) const;
  std::string where() const;
  /// Every parameter the trading system sent for the announced model has reached its
  /// instrument.
  void expectModelInPlace();
  DayEnd takeEnd();

  const standin::TradedInstrument& traded(size_t instrument) const {
    return market_.records.traded[instrument];
  }

  const SoakMarket& market_;
  SoakOptions options_;
  std::mt19937 day_;
  std::mt19937 faults_;
  standin::TradingSystemStandIn standIn_;
  SoakSpi spi_;
  std::unique_ptr<KVTApi> api_;
  std::vector<uint32_t> indexes_;  // the trading system's index of each traded instrument
  std::vector<double> last_;
  std::vector<Held> held_;
  std::vector<Resting> resting_;
  int nextLocalID_ = 1;
  int action_ = 0;
  std::string doing_;
  int stopsAtReady_ = 0;
  uint32_t nextToken_ = 0x60000001;
  SoakOutcome outcome_;
  DayEnd end_;
};

}  // namespace kvt::soak
