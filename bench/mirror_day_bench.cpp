// The mirror's cost per event over a long day, in-process: the events the trade session
// would hand it (answers, reports and trades) go straight into the mirror of a trade session
// the session manager built, with each exchange's own calculators, under each margin model.
// The shared library hides these internals, so this program links them as the tests do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calc/random_day.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "protocol/kvt_trade_session_imp.h"
#include "ratio_table.h"
#include "session/session_manager.h"
#include "support/margin_model_days.h"

namespace kvt::bench {
namespace {

namespace ev = storage_event;
using calc_test::MirrorDay;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr char kBuy = '0';
constexpr char kSell = '1';
constexpr char kOpen = '0';
constexpr char kClose = '1';
constexpr char kCloseToday = '3';
constexpr char kQueuing = '3';
constexpr char kAllTraded = '0';
constexpr char kHedgeFlag = '1';
constexpr double kPrice = 1000;
constexpr int kEventsPerOrder = 4;  // answer, report, trade, final report
constexpr int kTenths = 10;

struct ExchangeUnderTest {
  const char* name;
  uint8_t code;
  char closeOffset;  // SHFE and INE close today's lots by close-today
};
constexpr ExchangeUnderTest kShfe{"SHFE", 1, kCloseToday};
constexpr ExchangeUnderTest kDce{"DCE", 3, kClose};
constexpr ExchangeUnderTest kCzce{"CZCE", 4, kClose};
constexpr ExchangeUnderTest kCffex{"CFFEX", 5, kClose};
constexpr ExchangeUnderTest kExchanges[] = {
    kShfe, {"INE", 2, kCloseToday}, kDce, kCzce, kCffex, {"GFEX", 6, kClose},
};

// The margin models' day: 2,000 instruments in 50 families, ten clusters of five families,
// and a hedge rule between every two families of a cluster, 100 in all.
constexpr size_t kModelInstruments = 2'000;
constexpr size_t kFamilies = 50;
constexpr size_t kFamiliesPerCluster = 5;
constexpr size_t kClusters = kFamilies / kFamiliesPerCluster;
constexpr size_t kRules = kClusters * kFamiliesPerCluster * (kFamiliesPerCluster - 1) / 2;
static_assert(kRules == 100);

// The terms of the models' parameters and hedge rules.
constexpr double kRuleRate = 0.6;
constexpr double kSpbmRuleRate = 0.4;
constexpr double kDceRuleLots = 1;  // standard lots of each family a rule locks
constexpr uint8_t kNettedType = 0;  // CFFEX's parameters net with offsets
constexpr double kNoOptionsFloor = 0;
const standin::DceRuleFigures kDceRuleFigures{1, 1000};  // a lot is one standard lot
constexpr uint8_t kDceRuleTimeRange = 1;  // the time range that locks across families
constexpr uint8_t kSpbmFullRange = 1;
constexpr uint8_t kSpbmBaseTier = 0;
constexpr uint8_t kSpbmAddonTier = 2;
constexpr uint8_t kNoCombMargin = 0;

std::string familyName(size_t family) {
  return "p" + std::to_string(family);
}
std::string instrumentName(size_t instrument, size_t product) {
  return familyName(product) + "_" + std::to_string(instrument);
}
size_t clusterOf(size_t family) {
  return family / kFamiliesPerCluster;
}

/// A day that is not the one meant ends the program: its figures would measure another day.
[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "the day is not as meant: %s: %s\n", what, detail.c_str());
  std::exit(1);
}

/// A static record the day cannot do without.
template <class Record>
void require(MirrorDay& day, uint32_t eventID, const Record& record) {
  const int result = day.sync(eventID, record);
  if (result != 0) {
    fail("static record refused", std::to_string(eventID) + ", " + std::to_string(result));
  }
}

/// Calls `visit(priority, left, right)` for every two families of a cluster.
template <class Visit>
void eachRule(Visit visit) {
  uint32_t priority = 1;
  for (size_t cluster = 0; cluster < kClusters; ++cluster) {
    const size_t first = cluster * kFamiliesPerCluster;
    for (size_t left = first; left < first + kFamiliesPerCluster; ++left) {
      for (size_t right = left + 1; right < first + kFamiliesPerCluster; ++right) {
        visit(priority++, left, right);
      }
    }
  }
}

/// What a model reads besides the instruments and their ratios; instrument n (from 0) has
/// reference index n + 1 and is in family n % 50.
using ModelRecords = void (*)(MirrorDay& day, uint8_t parameterType, size_t instruments);

void noRecords(MirrorDay&, uint8_t, size_t) {}

uint32_t indexOf(size_t instrument) {
  return static_cast<uint32_t>(instrument + 1);
}
/// CFFEX numbers its families and clusters, from 1.
uint32_t numberOf(size_t familyOrCluster) {
  return static_cast<uint32_t>(familyOrCluster + 1);
}

/// SHFE: every instrument's parameter of the model's type, in its family's cluster.
void shfeRecords(MirrorDay& day, uint8_t type, size_t instruments) {
  for (size_t n = 0; n < instruments; ++n) {
    const std::string cluster = "c" + std::to_string(clusterOf(n % kFamilies));
    require(day, ev::kCombMarginParam, standin::shfeParameter(indexOf(n), type, cluster));
  }
}

/// CFFEX: parameters that put each instrument in its family and cluster, and the rules.
void rcamsRecords(MirrorDay& day, uint8_t, size_t instruments) {
  for (size_t n = 0; n < instruments; ++n) {
    const size_t family = n % kFamilies;
    require(day, ev::kCombMarginParam,
            standin::cffexParameter(indexOf(n), numberOf(family), numberOf(clusterOf(family)),
                                    kNettedType, kNoOptionsFloor));
  }
  eachRule([&day](uint32_t priority, size_t left, size_t right) {
    require(day, ev::kProductHedgeRule,
            standin::cffexRule(priority, numberOf(left), numberOf(right), kRuleRate));
  });
}

/// DCE's rule model: every instrument's rule parameter, on itself as its base, and the rules.
void dceRuleRecords(MirrorDay& day, uint8_t, size_t instruments) {
  for (size_t n = 0; n < instruments; ++n) {
    const size_t family = n % kFamilies;
    const std::string id = instrumentName(n, family);
    require(day, ev::kCombMarginParam,
            standin::dceRuleParameter(indexOf(n), id, id, kDceRuleTimeRange, kDceRuleFigures,
                                      numberOf(clusterOf(family))));
  }
  eachRule([&day](uint32_t priority, size_t left, size_t right) {
    require(day, ev::kProductHedgeRule,
            standin::dceRule(priority, familyName(left), familyName(right), kRuleRate, kDceRuleLots,
                             kDceRuleLots));
  });
}

/// CZCE: every instrument's portfolio block, and the rules, on the base and add-on tiers in
/// turn.
void spbmRecords(MirrorDay& day, uint8_t, size_t instruments) {
  for (size_t n = 0; n < instruments; ++n) {
    require(day, ev::kCombMarginParam,
            standin::czceParameter(indexOf(n), standin::spbmFuturesBlock(kSpbmFullRange)));
  }
  eachRule([&day](uint32_t priority, size_t left, size_t right) {
    const uint8_t tier = priority % 2 == 0 ? kSpbmAddonTier : kSpbmBaseTier;
    require(day, ev::kProductHedgeRule,
            standin::czceRule(priority, familyName(left), familyName(right), tier, kSpbmRuleRate));
  });
}

/// A margin model: the exchange, what its login announces and the records it reads.
struct MarginModel {
  const char* name;
  ExchangeUnderTest exchange;
  uint8_t combMarginType = kNoCombMargin;
  uint8_t parameterType = 0;  // SHFE's parameter type
  ModelRecords records = noRecords;
  bool hedgeRules = false;
};
constexpr uint8_t kRcamsCombMargin = 2;
constexpr uint8_t kDceRuleCombMargin = 4;
constexpr uint8_t kSpmm = 3;
constexpr uint8_t kSpmmNormal1 = 1;
constexpr uint8_t kSpmmNormal4 = 4;
const MarginModel kPortfolioModels[] = {
    {"SHFE SPMM", kShfe, kNoCombMargin, kSpmm, shfeRecords},
    {"SHFE SPMM-normal type 1", kShfe, kNoCombMargin, kSpmmNormal1, shfeRecords},
    {"SHFE SPMM-normal type 4", kShfe, kNoCombMargin, kSpmmNormal4, shfeRecords},
    {"CFFEX RCAMS", kCffex, kRcamsCombMargin, 0, rcamsRecords, true},
    // Under the rule model an instrument without a parameter is margined by DSM.
    {"DCE DSM", kDce, kDceRuleCombMargin, 0, noRecords},
    {"DCE rule", kDce, kDceRuleCombMargin, 0, dceRuleRecords, true},
    {"CZCE SPBM", kCzce, kNoCombMargin, 0, spbmRecords, true},
};

/// A trade session as the library builds one for an API object; its mirror has the room the
/// session gives it for the day's orders and trades.
KvtSessionStorage& mirrorOf(const std::unique_ptr<TradeSessionImp>& session) {
  auto* trade = dynamic_cast<KvtTradeSessionImp*>(session.get());
  if (trade == nullptr || trade->storage().sessionMirror() == nullptr) {
    fail("no trade session", kTradeSessionTypeName);
  }
  return *trade->storage().sessionMirror();
}

/// A session's mirror on one exchange, with `instruments` futures spread over `products`
/// products (each its own family), each with its ratios, and what the model reads.
class MirrorDesk {
 public:
  MirrorDesk(const MarginModel& model, bool calculating, size_t instruments, size_t products)
      : exchange_(model.exchange),
        session_(SessionManager::getInstance()->createSessionImp(kTradeSessionTypeName)),
        day_(mirrorOf(session_), {model.exchange.code}, model.combMarginType, calculating) {
    // Counting every trade's callback would grow with the day.
    day_.storage.setSpi(&spi_);
    for (size_t n = 0; n < instruments; ++n) {
      const std::string product = familyName(n % products);
      const std::string id = instrumentName(n, n % products);
      FtdPreInstrument future =
          StorageFixture::instrument(exchange_.code, indexOf(n), id, product, product);
      future.preSettlementPrice = kPrice;
      future.priceTick = 1;
      require(day_, ev::kInstrument, future);
      FtdInstrumentRatio ratio{};
      setText(ratio.instrumentID, id);
      ratio.productClass = '1';
      ratio.hedgeFlag = kHedgeFlag;
      ratio.longMarginRatioByMoney = 0.1;
      ratio.shortMarginRatioByMoney = 0.1;
      ratio.secondLongMarginRatioByMoney = 0.08;
      ratio.secondShortMarginRatioByMoney = 0.08;
      ratio.openRatioByVolume = 2;
      ratio.closeRatioByVolume = 3;
      ratio.closeTodayRatioByVolume = 4;
      require(day_, ev::kInstrumentRatio, ratio);
      ids_.push_back(id);
    }
    model.records(day_, model.parameterType, instruments);
    if (model.records != noRecords) requireFamilies(model);
  }

  /// Order `number` (from 1) on its instrument: bought to open, then sold to close, so that
  /// every position stays at one lot; answered, reported, filled in one trade, reported again.
  void trade(uint64_t number) {
    const std::string& id = ids_[number % ids_.size()];
    const bool opens = (number / ids_.size()) % 2 == 0;
    FtdInputOrder input{};
    input.OrderSystemNo.value = static_cast<uint32_t>(number);
    input.OrderLocalNo.value = static_cast<uint32_t>(number);
    setText(input.InstrumentID, id);
    input.Direction = opens ? kBuy : kSell;
    input.CombOffsetFlag[0] = opens ? kOpen : exchange_.closeOffset;
    input.CombHedgeFlag[0] = kHedgeFlag;
    input.LimitPrice = kPrice;
    input.VolumeTotalOriginal = 1;
    day_.send(ev::kInputOrderRsp, input);

    FtdOrder report{};
    report.OrderSystemNo.value = static_cast<uint32_t>(number);
    report.OrderLocalNo.value = static_cast<uint32_t>(number);
    setText(report.InstrumentID, id);
    report.Direction = input.Direction;
    report.CombOffsetFlag[0] = input.CombOffsetFlag[0];
    report.CombHedgeFlag[0] = kHedgeFlag;
    report.LimitPrice = kPrice;
    report.VolumeTotalOriginal = 1;
    report.VolumeTotal = 1;
    report.OrderStatus = kQueuing;
    day_.send(ev::kOrderReport, report);

    FtdTrade fill{};
    fill.OrderSystemNo.value = static_cast<uint32_t>(number);
    fill.OrderLocalNo.value = static_cast<uint32_t>(number);
    fill.TradeID.setDecimal(number);
    setText(fill.InstrumentID, id);
    fill.Direction = input.Direction;
    fill.OffsetFlag = input.CombOffsetFlag[0];
    fill.HedgeFlag = kHedgeFlag;
    fill.Price = kPrice;
    fill.Volume = 1;
    day_.send(ev::kTradeReport, fill);

    report.VolumeTraded = 1;
    report.VolumeTotal = 0;
    report.OrderStatus = kAllTraded;
    day_.send(ev::kOrderReport, report);
  }

 private:
  /// Every family joined a cluster, and the clusters took every rule.
  void requireFamilies(const MarginModel& model) {
    std::set<const KvtProductCluster*> clusters;
    for (size_t family = 0; family < kFamilies; ++family) {
      // CFFEX's families are the numbers its parameters give.
      const std::string id =
          model.exchange.code == kCffex.code ? std::to_string(family + 1) : familyName(family);
      const KvtProductFamily* found = day_.storage.productFamilies().find(id);
      if (found == nullptr || found->cluster == nullptr) fail("family without a cluster", id);
      clusters.insert(found->cluster);
    }
    size_t rules = 0;
    for (const KvtProductCluster* cluster : clusters) {
      rules += cluster->hedgeRuleCount() + cluster->addonHedgeRuleCount();
    }
    if (rules != (model.hedgeRules ? kRules : 0)) fail("rules taken", std::to_string(rules));
  }

  ExchangeUnderTest exchange_;
  std::unique_ptr<TradeSessionImp> session_;
  MirrorDay day_;
  calc_test::QuietSpi spi_;
  std::vector<std::string> ids_;
};

int64_t nanosNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The goals, as ratios to the baselines.
constexpr double kLongDayGoal = 1.25;
constexpr double kSingleSideGoal = 2;
constexpr double kPortfolioGoal = 5;

constexpr int kQuickDays = 3;
constexpr int kFullDays = 5;

uint64_t dayOrders() {
  return quick() ? 20'000 : 1'000'000;
}
uint64_t marginOrders() {
  return quick() ? 10'000 : 100'000;
}

/// A day of `orders` orders; nanoseconds per event of each tenth.
std::vector<double> runDay(MirrorDesk& desk, uint64_t orders) {
  std::vector<double> tenths;
  const uint64_t perTenth = orders / kTenths;
  uint64_t number = 1;
  for (int tenth = 0; tenth < kTenths; ++tenth) {
    const int64_t start = nanosNow();
    for (uint64_t n = 0; n < perTenth; ++n) desk.trade(number++);
    tenths.push_back(static_cast<double>(nanosNow() - start) /
                     static_cast<double>(perTenth * kEventsPerOrder));
  }
  return tenths;
}

std::string tenthCounter(int tenth) {
  return "tenth_" + std::to_string(tenth + 1) + "_ns";
}

void BM_LongDay(benchmark::State& state, MarginModel model) {
  for (auto _ : state) {
    MirrorDesk desk(model, true, 20, 5);
    const std::vector<double> tenths = runDay(desk, dayOrders());
    for (int tenth = 0; tenth < kTenths; ++tenth)
      state.counters[tenthCounter(tenth)] = tenths[tenth];
  }
}

void BM_MarginModel(benchmark::State& state, MarginModel model, bool calculating) {
  for (auto _ : state) {
    MirrorDesk desk(model, calculating, kModelInstruments, kFamilies);
    const std::vector<double> tenths = runDay(desk, marginOrders());
    double sum = 0;
    for (const double t : tenths) sum += t;
    state.counters["ns_per_event"] = sum / kTenths;
  }
}

/// The model's day with calculation on, and the same day with calculation off as its baseline.
void registerModel(const std::string& key, const MarginModel& model, const std::string& what,
                   double goal, const std::string& goalText) {
  const std::string on = "MarginOn/" + key;
  const std::string off = "MarginOff/" + key;
  benchmark::RegisterBenchmark(on.c_str(), BM_MarginModel, model, true)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(off.c_str(), BM_MarginModel, model, false)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  addRow({what, {on, "ns_per_event"}, {off, "ns_per_event"}, goal, goalText});
}

/// A benchmark's name: no spaces.
std::string keyOf(std::string name) {
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

void registerAll() {
  for (const ExchangeUnderTest& exchange : kExchanges) {
    const std::string day = std::string("LongDay/") + exchange.name;
    // Each day's own two tenths make its figure; a full day takes seconds, so fewer of them.
    benchmark::RegisterBenchmark(day.c_str(), BM_LongDay, MarginModel{exchange.name, exchange})
        ->Iterations(1)
        ->Repetitions(quick() ? kQuickDays : kFullDays)
        ->Unit(benchmark::kMillisecond);
    // Every tenth, so that a step of the day's growth shows wherever it falls.
    std::vector<Figure> tenths;
    for (int tenth = 0; tenth < kTenths; ++tenth) tenths.push_back({day, tenthCounter(tenth)});
    addRow({"cost per event, slowest tenth of a day of " + std::to_string(dayOrders()) +
                " orders and their trades, " + exchange.name,
            {},
            {},
            kLongDayGoal,
            "<= 1.25x the fastest tenth",
            tenths,
            std::string(exchange.name) + ", ns per event in each tenth"});
  }
  for (const ExchangeUnderTest& exchange : kExchanges) {
    registerModel(exchange.name, {exchange.name, exchange},
                  std::string("cost per event, ") + exchange.name +
                      " single-side margin on (2,000 instruments, 50 products)",
                  kSingleSideGoal, "<= 2x calculation off");
  }
  for (const MarginModel& model : kPortfolioModels) {
    registerModel(keyOf(model.name), model,
                  std::string("cost per event, ") + model.name + " margin on (2,000 instruments, " +
                      (model.hedgeRules ? "50 families, 100 rules)" : "50 families)"),
                  kPortfolioGoal, "<= 5x calculation off");
  }
}

}  // namespace
}  // namespace kvt::bench

int main(int argc, char** argv) {
  kvt::bench::registerAll();
  return kvt::bench::runBenchmarks(argc, argv);
}
