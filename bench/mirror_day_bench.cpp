// The mirror's cost per event over a long day, in-process: the events the trade session
// would hand it (answers, reports and trades) go straight into a session's storage with each
// exchange's own calculators. The shared library hides these internals, so this program
// links them as the tests do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "mirror/kvt_spi_adapter.h"
#include "mirror/session_storage.h"
#include "mirror/storage_fixture.h"
#include "ratio_table.h"
#include "session/session_config.h"
#include "wire/ftd_fields.h"
#include "wire/storage_event.h"

namespace kvt::bench {
namespace {

namespace ev = storage_event;
using mirror_test::FakeHost;
using mirror_test::setText;
using mirror_test::StorageFixture;

constexpr uint32_t kPrivateSeries = 2;
constexpr uint32_t kPrivateTopic = 7;
constexpr uint32_t kLastPushed = 100;
constexpr const char* kTradingDay = "20260312";
constexpr char kBuy = '0';
constexpr char kSell = '1';
constexpr char kOpen = '0';
constexpr char kClose = '1';
constexpr char kCloseToday = '3';
constexpr char kQueuing = '3';
constexpr char kAllTraded = '0';
constexpr int kEventsPerOrder = 4;  // answer, report, trade, final report
constexpr int kTenths = 10;

struct ExchangeUnderTest {
  const char* name;
  uint8_t code;
  char closeOffset;  // SHFE and INE close today's lots by close-today
};
constexpr ExchangeUnderTest kExchanges[] = {
    {"SHFE", 1, kCloseToday}, {"INE", 2, kCloseToday}, {"DCE", 3, kClose},
    {"CZCE", 4, kClose},      {"CFFEX", 5, kClose},    {"GFEX", 6, kClose},
};

/// Takes every callback and does nothing with it.
class QuietSpi : public KVTSpiAdapter {
 public:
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
  void onTrade(const KVTTrade*) override {}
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

/// A session's mirror on one exchange, with `instruments` futures spread over `products`
/// products, each with its ratios.
class MirrorDesk {
 public:
  MirrorDesk(const ExchangeUnderTest& exchange, bool calculating, size_t instruments,
             size_t products)
      : exchange_(exchange) {
    host_.config().set(&SessionConfig::positionCalcEnabled, calculating);
    host_.config().set(&SessionConfig::moneyCalcEnabled, calculating);
    storage_.setSession(&host_);
    storage_.setSpi(&spi_);
    storage_.setTradingDay(kTradingDay);
    FtdRspUserLogin answer{};
    setText(answer.TradingDay, kTradingDay);
    answer.ExchangeNum = 1;
    answer.exchangeDescriptor[0] = exchange.code;
    storage_.exchanges().initExchanges(answer);
    storage_.tracker().setExpectedSeqNo(kPrivateTopic, kLastPushed);
    for (size_t n = 0; n < instruments; ++n) {
      const std::string product = "p" + std::to_string(n % products);
      const std::string id = product + "_" + std::to_string(n);
      FtdPreInstrument future = StorageFixture::instrument(
          exchange.code, static_cast<uint32_t>(n + 1), id, product, product);
      future.preSettlementPrice = 1000;
      future.priceTick = 1;
      sync(ev::kInstrument, future);
      FtdInstrumentRatio ratio{};
      setText(ratio.instrumentID, id);
      ratio.productClass = '1';
      ratio.hedgeFlag = '1';
      ratio.longMarginRatioByMoney = 0.1;
      ratio.shortMarginRatioByMoney = 0.1;
      ratio.openRatioByVolume = 2;
      ratio.closeRatioByVolume = 3;
      ratio.closeTodayRatioByVolume = 4;
      sync(ev::kInstrumentRatio, ratio);
      ids_.push_back(id);
    }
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
    input.CombHedgeFlag[0] = '1';
    input.LimitPrice = 1000;
    input.VolumeTotalOriginal = 1;
    send(ev::kInputOrderRsp, input);

    FtdOrder report{};
    report.OrderSystemNo.value = static_cast<uint32_t>(number);
    report.OrderLocalNo.value = static_cast<uint32_t>(number);
    setText(report.InstrumentID, id);
    report.Direction = input.Direction;
    report.CombOffsetFlag[0] = input.CombOffsetFlag[0];
    report.CombHedgeFlag[0] = '1';
    report.LimitPrice = 1000;
    report.VolumeTotalOriginal = 1;
    report.VolumeTotal = 1;
    report.OrderStatus = kQueuing;
    send(ev::kOrderReport, report);

    FtdTrade fill{};
    fill.OrderSystemNo.value = static_cast<uint32_t>(number);
    fill.OrderLocalNo.value = static_cast<uint32_t>(number);
    fill.TradeID.setDecimal(number);
    setText(fill.InstrumentID, id);
    fill.Direction = input.Direction;
    fill.OffsetFlag = input.CombOffsetFlag[0];
    fill.HedgeFlag = '1';
    fill.Price = 1000;
    fill.Volume = 1;
    send(ev::kTradeReport, fill);

    report.VolumeTraded = 1;
    report.VolumeTotal = 0;
    report.OrderStatus = kAllTraded;
    send(ev::kOrderReport, report);
  }

 private:
  template <class Record>
  void sync(uint32_t eventID, const Record& record) {
    storage_.storeSync(eventID, reinterpret_cast<const uint8_t*>(&record), sizeof record, 2, 1);
  }
  template <class Record>
  void send(uint32_t eventID, const Record& record) {
    const FtdRspInfo info{};
    const KvtStorageEvent event{eventID,       0,    kPrivateSeries,
                                nextSeqNo_++,  0,    reinterpret_cast<const uint8_t*>(&record),
                                sizeof record, &info};
    storage_.storeEventSync(event);
    host_.runPosted();
  }

  ExchangeUnderTest exchange_;
  FakeHost host_;
  QuietSpi spi_;
  KvtSessionStorage storage_;
  std::vector<std::string> ids_;
  uint32_t nextSeqNo_ = kLastPushed + 1;
};

int64_t nanosNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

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

void BM_LongDay(benchmark::State& state, ExchangeUnderTest exchange) {
  for (auto _ : state) {
    MirrorDesk desk(exchange, true, 20, 5);
    const std::vector<double> tenths = runDay(desk, dayOrders());
    state.counters["first_tenth_ns"] = tenths.front();
    state.counters["last_tenth_ns"] = tenths.back();
  }
}

void BM_MarginModel(benchmark::State& state, ExchangeUnderTest exchange, bool calculating) {
  for (auto _ : state) {
    MirrorDesk desk(exchange, calculating, 2'000, 50);
    const std::vector<double> tenths = runDay(desk, marginOrders());
    double sum = 0;
    for (const double t : tenths) sum += t;
    state.counters["ns_per_event"] = sum / kTenths;
  }
}

void registerAll() {
  for (const ExchangeUnderTest& exchange : kExchanges) {
    const std::string day = std::string("LongDay/") + exchange.name;
    benchmark::RegisterBenchmark(day.c_str(), BM_LongDay, exchange)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    addRow({"cost per event, last tenth of a day of " + std::to_string(dayOrders()) +
                " orders and their trades, " + exchange.name,
            {day, "last_tenth_ns"},
            {day, "first_tenth_ns"},
            1.25,
            "<= 1.25x the first tenth"});
  }
  for (const ExchangeUnderTest& exchange : kExchanges) {
    const std::string on = std::string("MarginOn/") + exchange.name;
    const std::string off = std::string("MarginOff/") + exchange.name;
    benchmark::RegisterBenchmark(on.c_str(), BM_MarginModel, exchange, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(off.c_str(), BM_MarginModel, exchange, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    addRow({std::string("cost per event, ") + exchange.name +
                " single-side margin on (2,000 instruments, 50 products)",
            {on, "ns_per_event"},
            {off, "ns_per_event"},
            2,
            "<= 2x calculation off"});
  }
}

}  // namespace
}  // namespace kvt::bench

int main(int argc, char** argv) {
  kvt::bench::registerAll();
  return kvt::bench::runBenchmarks(argc, argv);
}
