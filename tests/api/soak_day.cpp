#include "api/soak_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "foundation/task_service.h"
#include "model/exchange.h"
#include "model/exchange_code.h"
#include "model/instrument.h"
#include "model/public_part.h"
#include "model/totals.h"
#include "protocol/trade_session_fixture.h"

namespace kvt::soak {

namespace {

using standin::StandInOrder;

constexpr std::chrono::milliseconds kLimit{10'000};
constexpr int kMaxAttempts = 20;
constexpr int kMaxVolume = 4;
constexpr const char* kAccount = "880001";
constexpr const char* kPassword = "Trade1234";

// What the fault seed draws, in percent.
constexpr int kCutPercent = 12;
constexpr int kSplitPercent = 12;
constexpr int kTokenChangePercent = 50;
constexpr int kCompressPercent = 50;
constexpr uint32_t kMostOverlap = 6;
constexpr size_t kMostPiece = 48;
// Stages of a login the trading system answers in turn: login, static, non-static, trade flow.
constexpr int kLoginStages = 4;
constexpr int kStaticStage = 1;
// A login after a cut is cut again at any stage; the first logins are cut in the static
// records, which later logins do not receive again.
constexpr SoakDay::LoginCuts kReloginCuts = {25, 0, kLoginStages - 1};
constexpr SoakDay::LoginCuts kFirstLoginCuts = {100, kStaticStage, kStaticStage};

/// The order status the library reports for each wire status of the stand-in.
struct StatusRow {
  char wire;
  int status;
};
constexpr StatusRow kStatuses[] = {
    {standin::kWireAllTraded, KVT_ORDER_STATUS_ALL_TRADED},
    {standin::kWirePartTradedQueuing, KVT_ORDER_STATUS_PART_TRADED},
    {standin::kWireNoTradeQueuing, KVT_ORDER_STATUS_QUEUING},
    {standin::kWireCanceled, KVT_ORDER_STATUS_CANCELED},
};
int statusOf(char wire) {
  for (const StatusRow& row : kStatuses) {
    if (row.wire == wire) return row.status;
  }
  return KVT_ORDER_STATUS_INVALID;
}

bool resting(const StandInOrder& order) {
  return order.status == standin::kWireNoTradeQueuing ||
         order.status == standin::kWirePartTradedQueuing;
}

FtdInstrumentRatio ratioOf(double longMargin, double shortMargin, double openByVolume,
                           double closeByVolume, double closeTodayByVolume, double openByMoney) {
  FtdInstrumentRatio ratio{};
  ratio.longMarginRatioByMoney = longMargin;
  ratio.shortMarginRatioByMoney = shortMargin;
  ratio.openRatioByVolume = openByVolume;
  ratio.closeRatioByVolume = closeByVolume;
  ratio.closeTodayRatioByVolume = closeTodayByVolume;
  ratio.openRatioByMoney = openByMoney;
  ratio.closeRatioByMoney = openByMoney;
  ratio.closeTodayRatioByMoney = openByMoney;
  return ratio;
}

/// A money member of a packed record: its name and where it lies.
struct Figure {
  const char* name;
  size_t offset;
};

/// Adds a record's money figures to a day's end, each copied out of the packed record.
template <class Record>
void addFigures(DayEnd& end, const std::string& prefix, const Record& record,
                std::initializer_list<Figure> figures) {
  for (const Figure& figure : figures) {
    double value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&record) + figure.offset, sizeof value);
    end[prefix + figure.name] = value;
  }
}

/// The money an instrument's or an exchange's totals hold.
void addTotals(DayEnd& end, const std::string& prefix, const Totals& totals) {
  constexpr std::pair<const char*, double Totals::*> kMoney[] = {
      {"chargedMargin", &Totals::chargedMargin},
      {"longMargin", &Totals::longMargin},
      {"shortMargin", &Totals::shortMargin},
      {"frozenMargin", &Totals::frozenMargin},
      {"longFrozenMargin", &Totals::longFrozenMargin},
      {"shortFrozenMargin", &Totals::shortFrozenMargin},
      {"commission", &Totals::commission},
      {"frozenCommission", &Totals::frozenCommission},
      {"premium", &Totals::premium},
      {"frozenPremium", &Totals::frozenPremium},
      {"closeProfit", &Totals::closeProfit},
  };
  for (const auto& [name, member] : kMoney) end[prefix + "totals." + name] = totals.*member;
}

/// The hedge index of the day's orders.
constexpr uint8_t kSpeculation = *hedgeIndexOf(standin::kHedgeSpeculation);

}  // namespace

const std::vector<SoakMarket>& soakMarkets() {
  using standin::kExchangeGfex;
  // Portfolio models charge this share of what they work out.
  constexpr double kPortfolioRatio = 1.1;
  constexpr double kWholeRatio = 1;
  // Combination-margin types the trading system announces: SHFE's SPMM-normal (1, 4) and SPMM
  // (3), CFFEX's RCAMS (2) and DCE's rule model (4). CZCE's SPBM needs only the parameters that
  // any announced type brings.
  constexpr uint8_t kSingleSide = 0;
  constexpr uint8_t kSpmmNormal1 = 1;
  constexpr uint8_t kRcams = 2;
  constexpr uint8_t kSpmm = 3;
  constexpr uint8_t kSpmmNormal4 = 4;
  constexpr uint8_t kDceRule = 4;
  constexpr uint8_t kParametersOnly = kSpmm;
  // The exchanges' price types of options margin: the greater of last and pre-settlement
  // price, the pre-settlement price, the trade or order price.
  constexpr uint8_t kGreaterPrice = 0;
  constexpr uint8_t kPreSettlementPrice = 1;
  constexpr uint8_t kTradePrice = 2;
  // DCE's rule parameters by hedge rules across families; CZCE's blocks by the full
  // requirement.
  constexpr uint8_t kAcrossFamilies = 1;
  constexpr uint8_t kFullRequirement = 1;
  constexpr uint8_t kNoParameters = 0;
  static const std::vector<SoakMarket> markets = {
      {"shfe_single_side", standin::shfeCopperDay(kGreaterPrice), kSingleSide, kWholeRatio,
       KVT_OFFSET_FLAG_CLOSE_TODAY},
      {"shfe_spmm", standin::shfeCopperDay(kTradePrice, kSpmm), kSpmm, kPortfolioRatio,
       KVT_OFFSET_FLAG_CLOSE_TODAY},
      {"shfe_spmm_normal_1", standin::shfeCopperDay(kPreSettlementPrice, kSpmmNormal1),
       kSpmmNormal1, kPortfolioRatio, KVT_OFFSET_FLAG_CLOSE_TODAY},
      {"shfe_spmm_normal_4", standin::shfeCopperDay(kGreaterPrice, kSpmmNormal4), kSpmmNormal4,
       kPortfolioRatio, KVT_OFFSET_FLAG_CLOSE_TODAY},
      {"cffex_single_side", standin::cffexIndexDay(kGreaterPrice), kSingleSide, kWholeRatio,
       KVT_OFFSET_FLAG_CLOSE},
      {"cffex_rcams", standin::cffexIndexDay(kTradePrice), kRcams, kPortfolioRatio,
       KVT_OFFSET_FLAG_CLOSE},
      {"gfex",
       standin::futuresDay({{kExchangeGfex, 601, "si2606", "si", 5, 5, 12'000},
                            {kExchangeGfex, 602, "si2607", "si", 5, 5, 12'100}},
                           ratioOf(0.09, 0.09, 3, 3, 1.5, 0)),
       kSingleSide, kWholeRatio, KVT_OFFSET_FLAG_CLOSE},
      {"dce_single_side", standin::dceSoybeanDay(kGreaterPrice), kSingleSide, kWholeRatio,
       KVT_OFFSET_FLAG_CLOSE},
      {"dce_dsm", standin::dceSoybeanDay(kPreSettlementPrice, kNoParameters), kDceRule,
       kPortfolioRatio, KVT_OFFSET_FLAG_CLOSE},
      {"dce_rule", standin::dceSoybeanDay(kGreaterPrice, kAcrossFamilies), kDceRule,
       kPortfolioRatio, KVT_OFFSET_FLAG_CLOSE},
      {"czce_single_side", standin::czceSoftsDay(kFullRequirement), kSingleSide, kWholeRatio,
       KVT_OFFSET_FLAG_CLOSE},
      {"czce_spbm", standin::czceSoftsDay(kFullRequirement), kParametersOnly, kPortfolioRatio,
       KVT_OFFSET_FLAG_CLOSE},
  };
  return markets;
}

// --- The callback object ------------------------------------------------------------------

void SoakSpi::changed() {
  changed_.notify_all();
}

void SoakSpi::onStart(int, bool) {
  {
    std::lock_guard lock(mutex_);
    ++starts;
  }
  changed();
}

void SoakSpi::onStop(int) {
  {
    std::lock_guard lock(mutex_);
    ++stops;
  }
  changed();
}

void SoakSpi::onLogin(int, int) {}

void SoakSpi::onReadyToTrade(const KVTAccount*) {
  {
    std::lock_guard lock(mutex_);
    ++readies;
  }
  changed();
}

void SoakSpi::keepOrder(const KVTOrder* order) {
  if (order == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    OrderView& view = orders[order->localOrderID];
    view.status = order->orderStatus;
    view.traded = order->volumeTraded;
  }
  changed();
}

void SoakSpi::onOrder(int, const KVTOrder* order) {
  keepOrder(order);
}

void SoakSpi::onCancelOrder(int, const KVTOrder* order) {
  keepOrder(order);
}

void SoakSpi::onTrade(const KVTTrade* trade) {
  {
    std::lock_guard lock(mutex_);
    const int64_t id = trade->tradeID;
    ++tradeCalls[id];
  }
  changed();
}

void SoakSpi::onBookUpdate(const KVTMarketData* marketData) {
  {
    std::lock_guard lock(mutex_);
    const KVTInstrument* instrument = marketData->getInstrument();
    const std::string id = instrument != nullptr ? instrument->instrumentID : "";
    const double last = marketData->lastPrice;
    prices[id] = last;
    ++books[id];
    // Taken under the lock, so that the waiting program sees all of it.
    if (take_ && id == takeInstrument_ && last == takePrice_) {
      take_();
      take_ = nullptr;
    }
  }
  changed();
}

void SoakSpi::takeAt(const std::string& instrumentID, double price, std::function<void()> take) {
  std::lock_guard lock(mutex_);
  takeInstrument_ = instrumentID;
  takePrice_ = price;
  take_ = std::move(take);
}

bool SoakSpi::await(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, condition);
}

bool SoakSpi::check(const std::function<bool()>& condition) {
  std::lock_guard lock(mutex_);
  return condition();
}

// --- The day ------------------------------------------------------------------------------

namespace {

constexpr double kPreBalance = 10'000'000.0;

standin::TradingDay dayOf(const SoakMarket& market) {
  standin::TradingDay day =
      standin::TradingDay::underModel(market.records, market.combMarginType, kPreBalance);
  day.investorFeatures.portfolioMarginRatio = market.portfolioMarginRatio;
  return day;
}

}  // namespace

SoakDay::SoakDay(const SoakMarket& market, SoakOptions options)
    : market_(market),
      options_(options),
      day_(options.daySeed),
      faults_(options.faultSeed),
      standIn_(dayOf(market)) {
  for (const standin::TradedInstrument& traded : market.records.traded) {
    last_.push_back(traded.price);
    for (const FtdPreInstrument& instrument : market.records.instruments) {
      const uint32_t index = instrument.instrumentIndex;  // a packed member, by value
      if (standin::textOf(instrument.instrumentID) == traded.id) indexes_.push_back(index);
    }
  }
  held_.resize(last_.size());
}

SoakDay::~SoakDay() {
  api_.reset();
  testing_support::drainTaskService();
  standIn_.stop();
}

std::string SoakDay::where() const {
  return std::string(market_.name) + ", day seed " + std::to_string(options_.daySeed) +
         ", fault seed " + std::to_string(options_.faultSeed) + ", action " +
         std::to_string(action_) + " (" + doing_ + ")";
}

bool SoakDay::begin() {
  TaskService::getInstance()->start();
  if (!standIn_.start()) return false;
  const std::string path = "soak-" + std::to_string(options_.faultSeed) + ".ini";
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::fprintf(file,
               "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=%u\nTRADE_SERVER_IP=127.0.0.1\n"
               "TRADE_SERVER_PORT=%u\nWIN_TCP_INTERVAL=1000\nWARM_ENABLED=false\n"
               "TCP_RECONNECT_ENABLED=true\nTCP_RETRY_INTERVAL=1\nTCP_RETRY_INTERVAL_MAX=8\n"
               "APP_ID=soak-app\nAUTH_CODE=soak-auth\n",
               standIn_.tcpPort(), standIn_.udpPort());
  std::fclose(file);
  api_.reset(makeKVTApi(path.c_str()));
  if (api_ == nullptr || api_->start(&spi_) != 0) return false;
  if (!spi_.await([&] { return spi_.starts > 0; }, kLimit)) return false;
  logInUntilReady(kFirstLoginCuts);
  if (!spi_.check([&] { return spi_.readies > 0; })) return false;
  for (const standin::TradedInstrument& instrument : market_.records.traded) {
    if (api_->subscribe(api_->getInstrumentByID(instrument.id.c_str())) != 0) return false;
  }
  spi_.check([&] {
    stopsAtReady_ = spi_.stops;
    return true;
  });
  expectModelInPlace();
  return true;
}

void SoakDay::expectModelInPlace() {
  const KVTAccount* account = api_->getAccount();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->getMarginType(), market_.combMarginType) << where();
  // The parameters come with an announced model only.
  const size_t sent = market_.combMarginType != 0 ? market_.records.parameters.size() : 0;
  size_t arrived = 0;
  for (const standin::TradedInstrument& traded : market_.records.traded) {
    const auto* instrument =
        internalOf<KVTInstrumentInternal>(api_->getInstrumentByID(traded.id.c_str()));
    ASSERT_NE(instrument, nullptr) << where() << ": " << traded.id;
    if (instrument->combMarginParams[kSpeculation].ruleFlag != 0) ++arrived;
  }
  EXPECT_EQ(arrived, sent) << where() << ": instruments with their parameter";
}

SoakOutcome SoakDay::run() {
  if (!begin() || ::testing::Test::HasFatalFailure()) {
    ADD_FAILURE() << where() << ": the day did not start";
    return outcome_;
  }
  for (action_ = 1; action_ <= options_.actions && !::testing::Test::HasFatalFailure(); ++action_) {
    step();
  }
  closingTicks();
  expectModelInPlace();  // after every login the day had
  outcome_.end = end_;
  spi_.check([&] {
    outcome_.tradeCallbacks = spi_.tradeCalls;
    return true;
  });
  return outcome_;
}

void SoakDay::step() {
  const int draw = std::uniform_int_distribution<int>(0, 99)(day_);
  if (draw < 40) {
    insert();
  } else if (draw < 60 && !resting_.empty()) {
    fillOne();
  } else if (draw < 75 && !resting_.empty()) {
    cancelOne();
  } else {
    const size_t i = std::uniform_int_distribution<size_t>(0, last_.size() - 1)(day_);
    const double tickSize = traded(i).tick;
    const int ticks = std::uniform_int_distribution<int>(-2, 2)(day_);
    last_[i] = std::max(tickSize, last_[i] + ticks * tickSize);
    tick(i, last_[i]);
  }
}

int32_t SoakDay::closable(size_t instrument, bool longSide) const {
  int32_t lots = held_[instrument].lots[longSide ? 0 : 1];
  for (const Resting& order : resting_) {
    // A sell closes the long side, a buy the short side.
    const bool closesLong = order.direction == KVT_DIRECTION_SELL;
    if (order.instrument != instrument || order.offset == KVT_OFFSET_FLAG_OPEN ||
        closesLong != longSide) {
      continue;
    }
    if (const auto held = standIn_.orderOf(static_cast<uint32_t>(order.localID))) {
      lots -= held->volume - held->traded;
    }
  }
  return lots;
}

void SoakDay::book(size_t instrument, uint8_t direction, uint8_t offset, int32_t lots) {
  const bool buy = direction == KVT_DIRECTION_BUY;
  Held& held = held_[instrument];
  if (offset == KVT_OFFSET_FLAG_OPEN) {
    held.lots[buy ? 0 : 1] += lots;
  } else {
    held.lots[buy ? 1 : 0] -= lots;
  }
}

bool SoakDay::converged(int localID) const {
  const auto order = standIn_.orderOf(static_cast<uint32_t>(localID));
  if (!order) return false;
  const auto view = spi_.orders.find(localID);
  return view != spi_.orders.end() && view->second.status == statusOf(order->status) &&
         view->second.traded == order->traded &&
         static_cast<int>(spi_.tradeCalls.size()) == outcome_.trades;
}

void SoakDay::insert() {
  const size_t i = std::uniform_int_distribution<size_t>(0, last_.size() - 1)(day_);
  const uint8_t direction =
      std::bernoulli_distribution(0.5)(day_) ? KVT_DIRECTION_BUY : KVT_DIRECTION_SELL;
  const int32_t room = closable(i, direction == KVT_DIRECTION_SELL);
  const bool open = room <= 0 || std::bernoulli_distribution(0.5)(day_);
  const int32_t most = open ? kMaxVolume : std::min(room, kMaxVolume);
  const auto volume = std::uniform_int_distribution<int32_t>(1, most)(day_);
  const double tickSize = traded(i).tick;
  const int ticks = std::uniform_int_distribution<int>(-3, 3)(day_);
  const double price = std::max(tickSize, last_[i] + ticks * tickSize);
  const int localID = nextLocalID_++;
  const uint8_t offset = open ? uint8_t{KVT_OFFSET_FLAG_OPEN} : market_.closeOffset;
  doing_ = "insert " + std::to_string(localID);

  const auto request = [&] {
    KVTOrderRequest order{};
    order.localOrderID = localID;
    order.direction = direction;
    order.offsetFlag = offset;
    order.orderType = KVT_ORDER_TYPE_LIMIT;
    order.price = price;
    order.volume = static_cast<uint32_t>(volume);
    order.instrument = api_->getInstrumentByID(traded(i).id.c_str());
    return api_->insertOrder(order);
  };
  const auto taken = [&] { return standIn_.orderOf(static_cast<uint32_t>(localID)).has_value(); };
  const Fault fault = drawFault();
  holdFor(fault);
  send(request);
  standIn_.await(taken);
  release(fault);
  // An order that crosses the trading system's price trades in full at once.
  const auto settled = [&] { return standIn_.orderOf(static_cast<uint32_t>(localID)); };
  if (const auto order = settled(); order && order->traded > 0) {
    ++outcome_.trades;
    book(i, direction, offset, order->traded);
  }
  settle([&] { return converged(localID); },
         [&] {
           if (!taken()) send(request);
         });
  const auto order = settled();
  if (order && resting(*order)) resting_.push_back({localID, i, direction, offset});
}

void SoakDay::fillOne() {
  const size_t pick = std::uniform_int_distribution<size_t>(0, resting_.size() - 1)(day_);
  const Resting chosen = resting_[pick];
  const auto order = standIn_.orderOf(static_cast<uint32_t>(chosen.localID));
  if (!order || !resting(*order)) {
    resting_.erase(resting_.begin() + static_cast<std::ptrdiff_t>(pick));
    return;
  }
  const auto lots = std::uniform_int_distribution<int32_t>(1, order->volume - order->traded)(day_);
  doing_ = "fill " + std::to_string(chosen.localID);
  const Fault fault = drawFault();
  holdFor(fault);
  EXPECT_TRUE(standIn_.fill(order->localNo, lots, order->price)) << where();
  release(fault);
  ++outcome_.trades;
  book(chosen.instrument, chosen.direction, chosen.offset, lots);
  settle([&] { return converged(chosen.localID); });
  if (order->traded + lots == order->volume) {
    resting_.erase(resting_.begin() + static_cast<std::ptrdiff_t>(pick));
  }
}

void SoakDay::cancelOne() {
  const size_t pick = std::uniform_int_distribution<size_t>(0, resting_.size() - 1)(day_);
  const int localID = resting_[pick].localID;
  resting_.erase(resting_.begin() + static_cast<std::ptrdiff_t>(pick));
  doing_ = "cancel " + std::to_string(localID);
  const auto canceled = [&] {
    const auto order = standIn_.orderOf(static_cast<uint32_t>(localID));
    return order && order->status == standin::kWireCanceled;
  };
  const auto request = [&] { return api_->cancelOrder(KVT_ORDER_ID_TYPE_LOCAL, localID); };
  const Fault fault = drawFault();
  holdFor(fault);
  send(request);
  standIn_.await(canceled);
  release(fault);
  settle([&] { return converged(localID); },
         [&] {
           if (!canceled()) send(request);
         });
}

void SoakDay::tick(size_t instrument, double price) {
  const standin::TradedInstrument& terms = traded(instrument);
  standIn_.setPrice(indexes_[instrument], price);
  doing_ = "tick " + terms.id;
  int before = 0;
  spi_.check([&] {
    before = spi_.books[terms.id];
    return true;
  });
  const auto request = [&] {
    return api_->updateBook(api_->getInstrumentByID(terms.id.c_str()), price, price - terms.tick, 1,
                            price + terms.tick, 1);
  };
  const Fault fault = drawFault();
  holdFor(fault);
  send(request);
  release(fault);
  settle([&] { return spi_.books[terms.id] > before && spi_.prices[terms.id] == price; },
         [&] { send(request); });
}

void SoakDay::closingTicks() {
  options_.faultSeed = 0;  // the same close for every day
  for (size_t i = 0; i < last_.size(); ++i) {
    if (i + 1 == last_.size()) {
      spi_.takeAt(traded(i).id, last_[i], [this] { end_ = takeEnd(); });
    }
    tick(i, last_[i]);
  }
  EXPECT_FALSE(end_.empty()) << where() << ": the day's end was not taken";
}

// --- Faults -------------------------------------------------------------------------------

SoakDay::Fault SoakDay::drawFault() {
  if (options_.faultSeed == 0) return Fault::None;
  const int draw = std::uniform_int_distribution<int>(0, 99)(faults_);
  if (draw < kCutPercent) return Fault::Cut;
  if (draw < kCutPercent + kSplitPercent) return Fault::Split;
  return Fault::None;
}

void SoakDay::holdFor(Fault fault) {
  if (fault != Fault::None) standIn_.holdOutput();
}

void SoakDay::release(Fault fault) {
  if (fault == Fault::Cut) {
    cutAtRandomByte();
  } else if (fault == Fault::Split) {
    for (size_t held = standIn_.heldOutput(); held > 0; held = standIn_.heldOutput()) {
      letOut(std::uniform_int_distribution<size_t>(1, std::min(held, kMostPiece))(faults_));
    }
    standIn_.resumeOutput();
  }
}

void SoakDay::letOut(size_t bytes) {
  const size_t sent = standIn_.outputSent();
  standIn_.releaseOutput(bytes);
  standIn_.await([&] { return standIn_.outputSent() >= sent + bytes || !standIn_.linked(); });
}

void SoakDay::cutAtRandomByte() {
  const size_t held = standIn_.heldOutput();
  letOut(held == 0 ? 0 : std::uniform_int_distribution<size_t>(0, held - 1)(faults_));
  standIn_.dropConnection();
  standIn_.resumeOutput();
  ++outcome_.cuts;
}

bool SoakDay::down() const {
  return spi_.stops > stopsAtReady_;
}

void SoakDay::send(const std::function<int()>& request) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int result = request();
    if (result == 0) return;
    ++outcome_.refusals;
    standIn_.resumeOutput();
    if (!spi_.check([&] { return down(); }) && !spi_.await([&] { return down(); }, kLimit)) {
      ADD_FAILURE() << where() << ": refused with " << result << " while the link is up";
      return;
    }
    recover();
  }
  ADD_FAILURE() << where() << ": still refused after " << kMaxAttempts << " recoveries";
}

void SoakDay::settle(const std::function<bool()>& done, const std::function<void()>& resend) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (!spi_.await([&] { return done() || down(); }, kLimit)) {
      std::ostringstream seen;
      spi_.check([&] {
        for (const auto& [id, view] : spi_.orders) {
          seen << ' ' << id << ':' << view.status << '/' << view.traded;
        }
        seen << " trades " << spi_.tradeCalls.size() << " of " << outcome_.trades << "; held:";
        for (const StandInOrder& order : standIn_.orders()) {
          seen << ' ' << order.localNo << ':' << order.status << '/' << order.traded;
        }
        return true;
      });
      ADD_FAILURE() << where() << ": the library did not catch up with the trading system;"
                    << seen.str();
      return;
    }
    if (spi_.check(done)) return;
    recover();
    if (resend && !spi_.check(done)) resend();
  }
  ADD_FAILURE() << where() << ": not settled after " << kMaxAttempts << " recoveries";
}

void SoakDay::recover() {
  ++outcome_.recoveries;
  logInUntilReady(kReloginCuts);
}

void SoakDay::logInUntilReady(const LoginCuts& cuts) {
  if (options_.faultSeed != 0) {
    if (std::uniform_int_distribution<int>(0, 99)(faults_) < kTokenChangePercent) {
      standIn_.setToken(0, nextToken_++);
    }
    standin::StandInOptions served = standIn_.options();
    served.replayOverlap = std::uniform_int_distribution<uint32_t>(0, kMostOverlap)(faults_);
    served.compressReplay = std::uniform_int_distribution<int>(0, 99)(faults_) < kCompressPercent;
    standIn_.setOptions(served);
  }
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    if (!spi_.await([&] { return spi_.starts > spi_.stops; }, kLimit)) {
      ADD_FAILURE() << where() << ": the library did not reconnect";
      return;
    }
    int readies = 0;
    int stops = 0;
    spi_.check([&] {
      readies = spi_.readies;
      stops = spi_.stops;
      return true;
    });
    // A cut while the trading system answers the login: after one of its stages.
    const bool cut = options_.faultSeed != 0 && attempt < 3 &&
                     std::uniform_int_distribution<int>(0, 99)(faults_) < cuts.percent;
    const int stage = std::uniform_int_distribution<int>(cuts.firstStage, cuts.lastStage)(faults_);
    if (cut) standIn_.holdOutput();
    if (api_->login(kAccount, kPassword) != 0) {
      standIn_.resumeOutput();
      spi_.await([&] { return spi_.stops > stops; }, kLimit);
      continue;
    }
    if (cut) {
      for (int passed = 0; passed < stage; ++passed) {
        standIn_.await([&] { return standIn_.heldOutput() > 0 || !standIn_.linked(); });
        letOut(standIn_.heldOutput());
      }
      standIn_.await([&] { return standIn_.heldOutput() > 0 || !standIn_.linked(); });
      cutAtRandomByte();
      if (stage == kStaticStage && readies == 0) ++outcome_.staticCuts;
    }
    if (!spi_.await([&] { return spi_.readies > readies || spi_.stops > stops; }, kLimit)) {
      ADD_FAILURE() << where() << ": not ready after a login";
      return;
    }
    bool ready = false;
    spi_.check([&] {
      ready = spi_.stops == stops;
      if (ready) stopsAtReady_ = spi_.stops;
      return true;
    });
    if (ready) return;
  }
  ADD_FAILURE() << where() << ": no login after " << kMaxAttempts << " attempts";
}

// --- The day's end ------------------------------------------------------------------------

DayEnd SoakDay::takeEnd() {
  DayEnd end;
  if (const KVTAccount* account = api_->getAccount()) {
    const KVTAccount funds = *account;  // packed: read by value
    addFigures(end, "account.", funds,
               {{"preBalance", offsetof(KVTAccount, preBalance)},
                {"staticBalance", offsetof(KVTAccount, staticBalance)},
                {"deposit", offsetof(KVTAccount, deposit)},
                {"withdraw", offsetof(KVTAccount, withdraw)},
                {"margin", offsetof(KVTAccount, margin)},
                {"frozenMargin", offsetof(KVTAccount, frozenMargin)},
                {"premium", offsetof(KVTAccount, premium)},
                {"frozenPremium", offsetof(KVTAccount, frozenPremium)},
                {"commission", offsetof(KVTAccount, commission)},
                {"frozenCommission", offsetof(KVTAccount, frozenCommission)},
                {"balance", offsetof(KVTAccount, balance)},
                {"available", offsetof(KVTAccount, available)},
                {"positionProfit", offsetof(KVTAccount, positionProfit)},
                {"closeProfit", offsetof(KVTAccount, closeProfit)}});
  }
  for (const standin::TradedInstrument& terms : market_.records.traded) {
    const KVTInstrument* instrument = api_->getInstrumentByID(terms.id.c_str());
    if (instrument == nullptr) continue;
    addTotals(end, terms.id + ".", internalOf<KVTInstrumentInternal>(instrument)->totals);
    for (const auto& [side, position] : {std::pair{".long.", instrument->getLongPosition()},
                                         std::pair{".short.", instrument->getShortPosition()}}) {
      if (position == nullptr) continue;
      const KVTPosition held = *position;
      const std::string prefix = terms.id + side;
      end[prefix + "position"] = held.position;
      end[prefix + "todayPosition"] = held.todayPosition;
      end[prefix + "frozenOpenVolume"] = held.frozenOpenVolume;
      end[prefix + "frozenCloseVolume"] = held.frozenCloseVolume;
      addFigures(end, prefix, held,
                 {{"margin", offsetof(KVTPosition, margin)},
                  {"chargedMargin", offsetof(KVTPosition, chargedMargin)},
                  {"frozenMargin", offsetof(KVTPosition, frozenMargin)},
                  {"frozenCommission", offsetof(KVTPosition, frozenCommission)},
                  {"positionCost", offsetof(KVTPosition, positionCost)},
                  {"positionProfit", offsetof(KVTPosition, positionProfit)},
                  {"closeProfit", offsetof(KVTPosition, closeProfit)}});
    }
  }
  if (!market_.records.traded.empty()) {
    const KVTInstrument* instrument =
        api_->getInstrumentByID(market_.records.traded.front().id.c_str());
    if (instrument != nullptr && instrument->getExchange() != nullptr) {
      addTotals(end, "exchange.",
                internalOf<KVTExchangeInternal>(instrument->getExchange())->totals);
    }
  }
  KVTOrderFilter orderFilter{};
  orderFilter.offsetFlag = KVT_OFFSET_FLAG_INVALID;
  orderFilter.orderCategory = 255;
  orderFilter.orderType = KVT_ORDER_TYPE_INVALID;
  std::memset(orderFilter.statuses, KVT_ORDER_STATUS_INVALID, sizeof(orderFilter.statuses));
  const int orderCount = api_->findOrders(orderFilter, 0, nullptr);
  std::vector<const KVTOrder*> orders(static_cast<size_t>(std::max(orderCount, 0)));
  api_->findOrders(orderFilter, static_cast<uint32_t>(orders.size()), orders.data());
  end["orders"] = orderCount;
  for (const KVTOrder* order : orders) {
    const KVTOrder record = *order;
    const std::string prefix = "order " + std::to_string(record.localOrderID) + " ";
    end[prefix + "status"] = record.orderStatus;
    end[prefix + "volume"] = record.volume;
    end[prefix + "volumeTraded"] = record.volumeTraded;
  }
  KVTTradeFilter tradeFilter{};
  tradeFilter.offsetFlag = KVT_OFFSET_FLAG_INVALID;
  const int tradeCount = api_->findTrades(tradeFilter, 0, nullptr);
  std::vector<const KVTTrade*> trades(static_cast<size_t>(std::max(tradeCount, 0)));
  api_->findTrades(tradeFilter, static_cast<uint32_t>(trades.size()), trades.data());
  end["trades"] = tradeCount;
  for (const KVTTrade* trade : trades) {
    const KVTTrade record = *trade;
    const std::string prefix = "trade " + std::to_string(record.tradeID) + " ";
    end[prefix + "volume"] = record.volume;
    end[prefix + "price"] = record.price;
    end[prefix + "direction"] = record.direction;
    end[prefix + "offsetFlag"] = record.offsetFlag;
    end[prefix + "margin"] = record.margin;
    end[prefix + "commission"] = record.commission;
  }
  return end;
}

}  // namespace kvt::soak
