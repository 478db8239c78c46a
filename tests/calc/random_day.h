// A seeded random trading day fed to a session's mirror the way the trading system feeds it:
// orders answered, reported, filled in parts and canceled (and canceled again), their reports
// and trades interleaved at random, with market ticks between. After every event the day checks
// what holds under every exchange's money model:
// - volume equals the details' remaining volumes, and no side closes more than it holds;
// - commission, premium and close profit roll up from the exchanges to the account, and a
//   position's profit to the account's;
// - the funds rule: the balance is the static balance with the day's money moves, and the
//   available funds are the balance less what margin, freezes and floating profit hold back;
// - no trade is called back twice;
// and, once every order is finished, that no lots and none of the account's funds are frozen.
// A day that ends flat may further check that no account margin is left, and a day may be
// changed in mid-day (a re-login, a static record sent again) in ways that must change no figure.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "mirror/storage_fixture.h"
#include "support/margin_model_days.h"
#include "wire/ftd_fields.h"
#include "wire/storage_event.h"

namespace kvt::calc_test {

/// Takes every callback and does nothing with it.
class QuietSpi : public KVTSpiAdapter {
 public:
  void onTrade(const KVTTrade*) override {}
  void onStart(int, bool) override {}
  void onStop(int) override {}
  void onServerReboot() override {}
  void onLogin(int, int) override {}
  void onLogout(int) override {}
  void onChangePassword(int) override {}
  void onStaticDataReady(const KVTAccount*) override {}
  void onReadyToTrade(const KVTAccount*) override {}
  void onOrder(int, const KVTOrder*) override {}
  void onCancelOrder(int, const KVTOrder*) override {}
  void onExecOrder(int, const KVTOrder*) override {}
  void onCancelExecOrder(int, const KVTOrder*) override {}
  void onQuote(int, const KVTQuote*) override {}
  void onCancelQuote(int, const KVTQuote*) override {}
  void onDemandQuote(int, KVTQuoteDemand) override {}
  void onQuoteDemandNotify(KVTQuoteDemandNotify) override {}
  void onCombinePositions(int, KVTCombOrder) override {}
  void onAccount(int, int, const KVTAccount*) override {}
  void onExchange(int, int, const KVTExchange*) override {}
  void onInstrument(int, const KVTInstrument*) override {}
  void onBookUpdate(const KVTMarketData*) override {}
  void onEvent(KVTEvent) override {}
  void onError(int, void*, uint64_t) override {}
};

/// Takes every callback and counts how often each trade was called back.
class CountingSpi : public QuietSpi {
 public:
  void onTrade(const KVTTrade* trade) override;

  std::map<int64_t, int> tradeCallbacks;  // trade ID -> calls
};

/// A session's mirror with both calculation switches on (or, `calculating` false, both off),
/// logged in to the given exchanges. Static records go in through `sync`, the private flow's
/// live events through `send` and market data through `tick`.
class MirrorDay {
 public:
  /// A `combMarginType` above 0 is announced by the login, as the trading system announces
  /// a portfolio margin model.
  explicit MirrorDay(const std::vector<uint8_t>& exchangeCodes, uint8_t combMarginType = 0,
                     bool calculating = true);
  /// The same day on a mirror the caller built, such as a session's own: the day lends it its
  /// host while it runs and gives the mirror back its own host at the end. The mirror outlives
  /// the day.
  MirrorDay(KvtSessionStorage& mirror, const std::vector<uint8_t>& exchangeCodes,
            uint8_t combMarginType = 0, bool calculating = true);
  ~MirrorDay();
  MirrorDay(const MirrorDay&) = delete;
  MirrorDay& operator=(const MirrorDay&) = delete;

  /// Logs in again to the same exchanges: every exchange gets new calculators, the day's
  /// records stay.
  void relogin();

  template <class Record>
  int sync(uint32_t eventID, const Record& record) {
    return storage.storeSync(eventID, reinterpret_cast<const uint8_t*>(&record), sizeof record, 2,
                             1);
  }
  template <class Record>
  int send(uint32_t eventID, const Record& record) {
    return sendBytes(eventID, reinterpret_cast<const uint8_t*>(&record), sizeof record);
  }
  int sendBytes(uint32_t eventID, const uint8_t* bytes, size_t size);
  /// A market-data record of the instrument at `last`, run at once.
  int tick(const std::string& instrumentID, double last);

  KvtAccount& account() { return *storage.account(); }

  mirror_test::FakeHost host;
  CountingSpi spi;

 private:
  std::unique_ptr<KvtSessionStorage> ownMirror_;  // null on a borrowed mirror

 public:
  KvtSessionStorage& storage;

 private:
  KvtStorageHost* mirrorsHost_;
  KVTSpiAdapter* mirrorsSpi_;
  MirrorDay(std::unique_ptr<KvtSessionStorage> own, KvtSessionStorage* borrowed,
            const std::vector<uint8_t>& exchangeCodes, uint8_t combMarginType, bool calculating);

  static constexpr uint32_t kPrivateTopic = 7;
  static constexpr uint32_t kLastPushed = 100;
  std::vector<uint8_t> exchangeCodes_;
  uint32_t nextSeqNo_ = kLastPushed + 1;
};

/// Something that happens to the day after one of its random events and must change no
/// figure: the figures before and after it are compared.
struct MidDayChange {
  int afterEvent;
  std::string name;
  std::function<void()> apply;
};

using standin::TradedInstrument;

/// Stores a day's static records: the instruments, then the exchange's features, their ratios,
/// the combination-margin parameters and the hedge rules.
void syncStaticRecords(MirrorDay& day, const standin::ModelDay& records);
/// Everything but the instruments: what a repeated parameter push carries.
void syncParameters(MirrorDay& day, const standin::ModelDay& records);

struct RandomDayOptions {
  uint32_t seed = 1;
  int events = 300;
  int maxVolume = 4;
  /// The offset character the day's closing orders carry ('1', or '3' where today's
  /// positions are closed by a close-today order).
  char closeOffset = '1';
  char hedgeFlag = '1';
  /// Seeds the order in which each fill's trade and report arrive, and how long a trade may
  /// come late (after its order's cancel, say). Days with one seed and different orderings
  /// trade alike and end alike.
  uint32_t orderingSeed = 1;
  /// Whether a flat day is left with no account margin; a model whose rounding keeps a
  /// residue checks its own bound instead.
  bool flatMeansNoMargin = true;
  /// A model whose re-pricing of written options at the market is never taken back keeps a
  /// residue: a flat day may keep margin, and a position the re-pricing of its frozen lots.
  bool keepsRepricingResidue = false;
  std::vector<MidDayChange> midDay;
  /// What a model adds to the invariants, checked after every event; `at` names the moment.
  std::function<void(MirrorDay& day, const std::string& at)> modelCheck;
};

/// The figures of a moment: the account's funds and every traded position's.
struct DaySnapshot {
  std::vector<double> figures;
  std::vector<std::string> names;
};

/// Every snapshot equals the first, figure by figure, to the cent's millionth.
void expectAlike(const std::vector<DaySnapshot>& ends, uint32_t seed);

/// Drives a MirrorDay through one seeded day and checks the invariants after every event.
/// Failures are gtest failures naming the seed and the event.
class RandomDay {
 public:
  RandomDay(MirrorDay& day, std::vector<TradedInstrument> instruments, RandomDayOptions options);

  /// `options.events` random events.
  void run();
  /// Delivers the trades still on their way, cancels every live order, and checks that nothing
  /// is frozen any more.
  void finishOrders();
  /// A tick on every instrument at its last price, so that days end revalued alike.
  void closingTicks();
  DaySnapshot snapshot() const;
  /// Closes every position with fully filled closing orders, and checks the day is flat.
  void flatten();

  /// The invariants of any moment; `where` names the moment in failures.
  void checkInvariants(const std::string& where);
  /// With no live order: no lots and none of the account's funds are frozen.
  void checkNothingFrozen(const std::string& where);
  /// With no position: no account margin.
  void checkNoMargin(const std::string& where);
  /// While futures lots or written options are held, some account margin is booked.
  void checkMarginBooked(const std::string& where);

  int tradesSent() const { return static_cast<int>(nextTradeID_ - kFirstTradeID); }

 private:
  struct LiveOrder {
    uint32_t sysID;
    size_t instrument;
    char direction;
    char offset;
    int32_t volume;
    double price;
    int32_t traded = 0;
    bool answered = false;
    bool canceled = false;
  };

  struct PendingTrade {
    FtdTrade record;
    size_t instrument;
    size_t side;
    int32_t lots;  // signed: what the trade adds to the side
  };

  void newOrder();
  void deliver(const PendingTrade& trade);
  void deliverOneLate();
  void deliverLateOf(size_t instrument);
  void fill(LiveOrder& order, int32_t lots);
  void report(const LiveOrder& order);
  void cancel(LiveOrder& order);
  void moveTick();
  void step();
  void sendNew(LiveOrder& order);
  FtdOrder orderReport(const LiveOrder& order) const;
  /// Lots of the instrument's side that closing orders may still take.
  int32_t closable(size_t instrument, bool longSide) const;
  void dropFinished();
  void applyMidDay(const MidDayChange& change);
  std::string label(const std::string& where) const;

  static constexpr uint64_t kFirstTradeID = 500001;

  MirrorDay& day_;
  std::vector<TradedInstrument> instruments_;
  RandomDayOptions options_;
  std::mt19937 random_;
  std::mt19937 ordering_;
  std::vector<LiveOrder> live_;
  std::vector<LiveOrder> finished_;  // canceled ones, kept to cancel again
  std::vector<double> last_;
  // Lots per instrument, [0] long and [1] short: held once every fill so far is delivered, and
  // booked by the trades delivered.
  std::vector<int32_t> held_[2];
  std::vector<int32_t> booked_[2];
  std::vector<PendingTrade> late_;
  uint32_t nextSysID_ = 1;
  uint64_t nextTradeID_ = kFirstTradeID;
  int event_ = 0;
};

/// A kind of day, for the days run over many seeds: the login, the static records and the
/// instruments traded.
struct DayPlan {
  std::vector<uint8_t> exchanges;
  uint8_t combMarginType = 0;
  std::function<void(MirrorDay&)> staticRecords;
  std::vector<TradedInstrument> instruments;
  /// Seeds and mid-day changes are set per day.
  RandomDayOptions options;
};

/// Changes to make to one day in mid-day, given the day.
using MidDayPlan = std::function<std::vector<MidDayChange>(MirrorDay&)>;

/// The seeds run are 1 to `seeds`, or the one the test seed names.
/// Each seeded day keeps the invariants, trades more than 50 times, and ends flat with nothing
/// frozen.
void expectInvariantsOverSeeds(const DayPlan& plan, uint32_t seeds);
/// Each seeded day, in three orderings of its reports and trades, ends alike.
void expectAlikeInAnyOrder(const DayPlan& plan, uint32_t seeds);
/// In each seeded day the changes change no figure when they happen, and the day ends as it
/// does without them.
void expectMidDayChangesChangeNothing(const DayPlan& plan, const MidDayPlan& changes,
                                      uint32_t seeds);

}  // namespace kvt::calc_test
