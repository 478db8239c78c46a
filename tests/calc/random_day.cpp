/*
 * Plays a seeded random trading day into a session storage and checks after each event that the
 * storage's volumes and funds agree with figures worked out here. MirrorDay drives the storage: it
 * logs in, stores events and runs the work they post. RandomDay draws orders, fills, cancels and
 * ticks, keeps its own books of lots and sends the matching records. One generator decides what
 * happens and another when trades arrive, so one day can be replayed in several orderings. The
 * functions at the end run a plan over many seeds, and a plan's static records go in before the
 * first event.
 */
#include "random_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/account.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/position.h"
#include "model/trade.h"
#include "session/session_config.h"
#include "support/test_seed.h"

namespace kvt::calc_test {

namespace ev = storage_event;
using mirror_test::setText;

namespace {

constexpr uint32_t kPrivateSeries = 2;
// An absolute tolerance, since sums of doubles added up in a different order may differ in their
// last digits.
constexpr double kMoneyTolerance = 1e-6;
// The same character has different meanings in different fields: '0' is a buy, an open and a fully
// traded status, so a constant fits only its own field.
constexpr char kBuy = '0';
constexpr char kSell = '1';
constexpr char kOpen = '0';
constexpr char kQueuing = '3';
constexpr char kPartTraded = '1';
constexpr char kAllTraded = '0';
constexpr char kCanceled = '5';
constexpr const char* kTradingDay = "20250314";

/// A price `ticks` ticks from `price`, never at or below one tick.
double offsetPrice(double price, double tick, int ticks) {
  // With a price of 3, a tick of 1 and -5 ticks this gives max(1, -2) = 1, so a run of falls can't
  // take the price to zero or below.
  return std::max(tick, price + tick * ticks);
}

/// Every figure of `later` equals that of `first`, to the cent's millionth.
void expectSameFigures(const DaySnapshot& first, const DaySnapshot& later, const std::string& at) {
  // The loop reads both lists by one index, so the sizes must agree. They differ when one snapshot
  // lacks an instrument, which accounts for 20 figures. The assertion ends only this helper, not
  // its caller.
  ASSERT_EQ(later.figures.size(), first.figures.size()) << at;
  for (size_t i = 0; i < first.figures.size(); ++i) {
    EXPECT_NEAR(later.figures[i], first.figures[i], kMoneyTolerance)
        << at << ": " << first.names[i];
  }
}

}  // namespace

void expectAlike(const std::vector<DaySnapshot>& ends, uint32_t seed) {
  // The first snapshot is the reference; with fewer than two there is nothing to compare. The
  // label counts from 1, which matches the ordering seeds 1 to 3 of expectAlikeInAnyOrder.
  for (size_t n = 1; n < ends.size(); ++n) {
    expectSameFigures(ends[0], ends[n],
                      "seed " + std::to_string(seed) + ", ordering " + std::to_string(n + 1));
  }
}

// Instruments go in ahead of the ratios, parameters and rules. A refused record ends the function
// at once and fails the test, as a fatal assertion returns from the function it stands in.
void syncStaticRecords(MirrorDay& day, const standin::ModelDay& records) {
  for (const FtdPreInstrument& record : records.instruments) {
    ASSERT_EQ(day.sync(ev::kInstrument, record), 0);
  }
  syncParameters(day, records);
}

// Sends no instruments, so it can be called by itself for a day that already has them.
void syncParameters(MirrorDay& day, const standin::ModelDay& records) {
  ASSERT_EQ(day.sync(ev::kExchangeFeatures, records.features), 0);
  for (const FtdInstrumentRatio& record : records.ratios) {
    ASSERT_EQ(day.sync(ev::kInstrumentRatio, record), 0);
  }
  for (const FtdInstrumentCombMarginParam& record : records.parameters) {
    ASSERT_EQ(day.sync(ev::kCombMarginParam, record), 0);
  }
  for (const FtdProductHedgeRule& record : records.rules) {
    ASSERT_EQ(day.sync(ev::kProductHedgeRule, record), 0);
  }
}

void CountingSpi::onTrade(const KVTTrade* trade) {
  const int64_t id = trade->tradeID;
  // A new ID starts at zero in the map; checkInvariants then expects a count of exactly 1, so a
  // trade announced twice fails the day.
  ++tradeCallbacks[id];
}

// This day owns its storage, which goes away with it.
MirrorDay::MirrorDay(const std::vector<uint8_t>& exchangeCodes, uint8_t combMarginType,
                     bool calculating)
    : MirrorDay(std::make_unique<KvtSessionStorage>(), nullptr, exchangeCodes, combMarginType,
                calculating) {}

// This day borrows a storage that outlives it; the destructor gives back the session and spi found
// there.
MirrorDay::MirrorDay(KvtSessionStorage& mirror, const std::vector<uint8_t>& exchangeCodes,
                     uint8_t combMarginType, bool calculating)
    : MirrorDay(nullptr, &mirror, exchangeCodes, combMarginType, calculating) {}

// Exactly one of own and borrowed is set. Members are initialized in the order of their
// declaration, so ownMirror_ must be declared before storage, and storage before the saved session
// and spi, which have to be read before the body replaces them.
MirrorDay::MirrorDay(std::unique_ptr<KvtSessionStorage> own, KvtSessionStorage* borrowed,
                     const std::vector<uint8_t>& exchangeCodes, uint8_t combMarginType,
                     bool calculating)
    : ownMirror_(std::move(own)),
      storage(borrowed != nullptr ? *borrowed : *ownMirror_),
      mirrorsHost_(storage.session()),
      mirrorsSpi_(storage.spi()),
      exchangeCodes_(exchangeCodes) {
  host.config().set(&SessionConfig::positionCalcEnabled, calculating);
  host.config().set(&SessionConfig::moneyCalcEnabled, calculating);
  storage.setSession(&host);
  storage.setSpi(&spi);
  storage.setTradingDay(kTradingDay);
  // A type of 0 switches combination margin off. Both fields are written before relogin sets up
  // the exchanges.
  storage.systemInfoRecord().combMarginEnabled = combMarginType > 0 ? 1 : 0;
  storage.systemInfoRecord().combMarginType = combMarginType;
  relogin();
  storage.tracker().setExpectedSeqNo(kPrivateTopic, kLastPushed);
}

MirrorDay::~MirrorDay() {
  // A borrowed storage would otherwise keep pointers to the host and spi of a day that no longer
  // exists.
  if (ownMirror_ != nullptr) return;
  storage.setSession(mirrorsHost_);
  storage.setSpi(mirrorsSpi_);
}

void MirrorDay::relogin() {
  FtdRspUserLogin answer{};
  setText(answer.TradingDay, kTradingDay);
  // The count is narrowed to one byte and the loop fills the record's array by index, so the list
  // of codes must fit both.
  answer.ExchangeNum = static_cast<uint8_t>(exchangeCodes_.size());
  for (size_t i = 0; i < exchangeCodes_.size(); ++i) {
    answer.exchangeDescriptor[i] = exchangeCodes_[i];
  }
  storage.exchanges().initExchanges(answer);
}

int MirrorDay::sendBytes(uint32_t eventID, const uint8_t* bytes, size_t size) {
  const FtdRspInfo info{};
  // Each event takes the next sequence number, so events count up in the order they are sent.
  const KvtStorageEvent event{eventID, 0, kPrivateSeries, nextSeqNo_++, 0, bytes, size, &info};
  const int result = storage.storeEventSync(event);
  // Work that storing the event posted to the host runs here, so a caller can check the figures as
  // soon as this returns. The result is that of the store and not of the posted work.
  host.runPosted();
  return result;
}

int MirrorDay::tick(const std::string& instrumentID, double last) {
  const KVTInstrumentInternal* instrument = storage.instruments().find(instrumentID.c_str());
  FtdMarketData field{};
  setText(field.InstrumentID, instrumentID);
  field.prices[FtdMarketData::kLastPrice] = last;
  // The tick repeats the pre-settlement price the instrument already has, so that only the last
  // price moves; an unknown instrument gets 0.
  field.prices[FtdMarketData::kPreSettlementPrice] =
      instrument != nullptr ? static_cast<double>(instrument->marketData.preSettlementPrice) : 0;
  field.tradedVolume = 1;
  storage.storeAsync(ev::kMarketData, reinterpret_cast<const uint8_t*>(&field), sizeof field, 0, 0);
  const std::vector<int> results = host.runPosted();
  // Returns the result of the first posted task, or -1 if the tick posted none.
  return results.empty() ? -1 : results.front();
}

// random_ decides what happens and ordering_ when trades are delivered. A draw moved from one to
// the other would make days with equal seeds and different ordering seeds trade differently, and
// their ends could no longer be compared.
RandomDay::RandomDay(MirrorDay& day, std::vector<TradedInstrument> instruments,
                     RandomDayOptions options)
    : day_(day),
      instruments_(std::move(instruments)),
      options_(options),
      random_(options.seed),
      ordering_(options.orderingSeed) {
  for (const TradedInstrument& instrument : instruments_) last_.push_back(instrument.price);
  // held_ counts lots when they are filled and booked_ when their trade is sent, so the two differ
  // by the late trades. Index 0 is the long side and 1 the short side.
  for (auto& side : held_) side.assign(instruments_.size(), 0);
  for (auto& side : booked_) side.assign(instruments_.size(), 0);
}

std::string RandomDay::label(const std::string& where) const {
  return "seed " + std::to_string(options_.seed) + ", event " + std::to_string(event_) + " (" +
         where + ")";
}

// Lots held less what live closing orders may still take. With 5 lots held and a live close of 3
// of which 1 has traded, 5 - 2 = 3 may be closed; the traded lot has already left held_.
int32_t RandomDay::closable(size_t instrument, bool longSide) const {
  int32_t lots = held_[longSide ? 0 : 1][instrument];
  for (const LiveOrder& order : live_) {
    // A sell closes the long side, a buy the short side.
    const bool closesLong = order.direction == kSell;
    if (order.instrument == instrument && order.offset != kOpen && closesLong == longSide) {
      lots -= order.volume - order.traded;
    }
  }
  return lots;
}

FtdOrder RandomDay::orderReport(const LiveOrder& order) const {
  FtdOrder r{};
  r.OrderSystemNo.value = order.sysID;
  r.OrderLocalNo.value = order.sysID;
  setText(r.InstrumentID, instruments_[order.instrument].id);
  r.Direction = order.direction;
  r.CombOffsetFlag[0] = order.offset;
  r.CombHedgeFlag[0] = options_.hedgeFlag;
  r.LimitPrice = order.price;
  r.VolumeTotalOriginal = order.volume;
  r.VolumeTraded = order.traded;
  r.VolumeTotal = order.volume - order.traded;
  // The cancel is tested first, so an order canceled after a partial fill reports kCanceled and
  // still carries its traded volume.
  r.OrderStatus = order.canceled                 ? kCanceled
                  : order.traded == order.volume ? kAllTraded
                  : order.traded > 0             ? kPartTraded
                                                 : kQueuing;
  return r;
}

void RandomDay::sendNew(LiveOrder& order) {
  FtdInputOrder r{};
  r.OrderSystemNo.value = order.sysID;
  r.OrderLocalNo.value = order.sysID;
  setText(r.InstrumentID, instruments_[order.instrument].id);
  r.Direction = order.direction;
  r.CombOffsetFlag[0] = order.offset;
  r.CombHedgeFlag[0] = options_.hedgeFlag;
  r.LimitPrice = order.price;
  r.VolumeTotalOriginal = order.volume;
  // Both answers carry the same record and go out before the order's first report.
  day_.send(ev::kInputOrderSysRsp, r);
  day_.send(ev::kInputOrderRsp, r);
  order.answered = true;
}

void RandomDay::newOrder() {
  // There must be at least one instrument, as size() - 1 would wrap around for an empty list, and
  // maxVolume must be at least 1.
  std::uniform_int_distribution<size_t> pick(0, instruments_.size() - 1);
  std::uniform_int_distribution<int> lots(1, options_.maxVolume);
  std::uniform_int_distribution<int> ticks(-5, 5);
  LiveOrder order{};
  order.sysID = nextSysID_++;
  order.instrument = pick(random_);
  order.direction = random_() % 2 == 0 ? kBuy : kSell;
  order.volume = lots(random_);
  order.offset = kOpen;
  // Half of the orders close when there is something to close on their side.
  if (random_() % 2 == 0) {
    // A sell closes longs and a buy closes shorts, hence the comparison with kSell. With nothing
    // free the order stays an open.
    const int32_t free = closable(order.instrument, order.direction == kSell);
    if (free > 0) {
      order.offset = options_.closeOffset;
      // Cutting the volume to the free lots keeps all live closes together within what is held.
      order.volume = std::min(order.volume, free);
    }
  }
  // The trading system reports a fill before it accepts an order that closes its lots.
  if (order.offset != kOpen) deliverLateOf(order.instrument);
  const TradedInstrument& instrument = instruments_[order.instrument];
  order.price = offsetPrice(last_[order.instrument], instrument.tick, ticks(random_));
  sendNew(order);
  report(order);
  live_.push_back(order);
}

void RandomDay::report(const LiveOrder& order) {
  day_.send(ev::kOrderReport, orderReport(order));
}

void RandomDay::fill(LiveOrder& order, int32_t lots) {
  PendingTrade trade{};
  FtdTrade& r = trade.record;
  r.OrderSystemNo.value = order.sysID;
  r.OrderLocalNo.value = order.sysID;
  r.TradeID.setDecimal(nextTradeID_++);
  setText(r.InstrumentID, instruments_[order.instrument].id);
  r.Direction = order.direction;
  r.OffsetFlag = order.offset;
  r.HedgeFlag = options_.hedgeFlag;
  r.Price = order.price;
  r.Volume = lots;
  // The traded volume goes up before any report is built, so the report sent below already counts
  // this fill, even when its trade is still to come.
  order.traded += lots;
  trade.instrument = order.instrument;
  // The side whose lots change: buy-open and sell-close give 0, the long side, while sell-open and
  // buy-close give 1.
  trade.side = (order.direction == kBuy) == (order.offset == kOpen) ? 0 : 1;
  trade.lots = order.offset == kOpen ? lots : -lots;
  // Booked at the fill and not at delivery. closable() reads held_, so the same orders are drawn
  // however late the trades arrive.
  held_[trade.side][order.instrument] += trade.lots;
  last_[order.instrument] = order.price;
  // The trade comes before the report that counts it, after it, or later still; never before
  // an earlier trade of the instrument, so that closes take the same holdings.
  switch (ordering_() % 3) {
    case 0:
      // Earlier trades of this instrument go first here and in the next case, so closes find the
      // same details in every ordering.
      deliverLateOf(trade.instrument);
      deliver(trade);
      report(order);
      break;
    case 1:
      report(order);
      deliverLateOf(trade.instrument);
      deliver(trade);
      break;
    default:
      report(order);
      // The trade waits until a later step picks it, another trade or a closing order of its
      // instrument pushes it out, or the day is finished.
      late_.push_back(trade);
      break;
  }
}

void RandomDay::deliver(const PendingTrade& trade) {
  // Counted just before sending, because checkInvariants compares the storage's position with
  // delivered trades only.
  booked_[trade.side][trade.instrument] += trade.lots;
  day_.send(ev::kTradeReport, trade.record);
}

void RandomDay::deliverLateOf(size_t instrument) {
  for (auto it = late_.begin(); it != late_.end();) {
    if (it->instrument == instrument) {
      deliver(*it);
      // Erasing returns the next element, so the iterator advances by itself only in the other
      // branch.
      it = late_.erase(it);
    } else {
      ++it;
    }
  }
}

void RandomDay::deliverOneLate() {
  if (late_.empty()) return;
  // The oldest late trade of some instrument: an instrument's trades keep their order.
  const size_t instrument = late_[ordering_() % late_.size()].instrument;
  for (auto it = late_.begin(); it != late_.end(); ++it) {
    if (it->instrument == instrument) {
      // Copied before the erase, which would leave a reference into late_ dangling. The return
      // below also matters, as the erase invalidates the iterator.
      const PendingTrade trade = *it;
      late_.erase(it);
      deliver(trade);
      return;
    }
  }
}

// The traded volume stays as it is. Late trades of the order may still arrive after this report,
// and their lots must then be released and booked as usual.
void RandomDay::cancel(LiveOrder& order) {
  order.canceled = true;
  report(order);
}

void RandomDay::moveTick() {
  std::uniform_int_distribution<size_t> pick(0, instruments_.size() - 1);
  std::uniform_int_distribution<int> ticks(-3, 3);
  const size_t i = pick(random_);
  last_[i] = offsetPrice(last_[i], instruments_[i].tick, ticks(random_));
  day_.tick(instruments_[i].id, last_[i]);
}

void RandomDay::dropFinished() {
  for (auto it = live_.begin(); it != live_.end();) {
    if (it->canceled || it->traded == it->volume) {
      // Canceled orders are kept so that step() can report their cancel again; fully traded ones
      // are dropped for good.
      if (it->canceled) finished_.push_back(*it);
      it = live_.erase(it);
    } else {
      ++it;
    }
  }
}

void RandomDay::step() {
  // The draw is made in every step, whether or not a trade is waiting, and comes from ordering_,
  // so it leaves the choice of events below untouched.
  if (ordering_() % 3 == 0) deliverOneLate();
  const int roll = static_cast<int>(random_() % 100);
  // With live orders present, 30 of 100 rolls place an order, 30 fill, 12 cancel, 6 repeat a
  // cancel, 6 repeat a live report and 16 move a price. While no order has been canceled, rolls 72
  // to 77 repeat a live report too.
  if (live_.empty() || roll < 30) {
    newOrder();
  } else if (roll < 60) {
    LiveOrder& order = live_[random_() % live_.size()];
    // At least 1, since dropFinished removes fully traded orders at the end of a step; a range of
    // 1 to 0 would not be valid for the distribution.
    const int32_t rest = order.volume - order.traded;
    std::uniform_int_distribution<int32_t> lots(1, rest);
    fill(order, lots(random_));
  } else if (roll < 72) {
    cancel(live_[random_() % live_.size()]);
  } else if (roll < 78 && !finished_.empty()) {
    report(finished_[random_() % finished_.size()]);  // a cancel reported again
  } else if (roll < 84) {
    report(live_[random_() % live_.size()]);  // a repeated report
  } else {
    moveTick();
  }
  dropFinished();
}

void RandomDay::run() {
  for (int i = 0; i < options_.events; ++i) {
    ++event_;
    step();
    checkInvariants("random event");
    checkMarginBooked("random event");
    // Having no live order is not enough: a late trade's lots stay frozen until that trade is
    // delivered.
    if (live_.empty() && late_.empty()) checkNothingFrozen("no live order");
    for (const MidDayChange& change : options_.midDay) {
      // Changes come after the event's own checks, so a failure there is not mistaken for one
      // caused by the change.
      if (change.afterEvent == event_) applyMidDay(change);
    }
  }
}

void RandomDay::applyMidDay(const MidDayChange& change) {
  const DaySnapshot before = snapshot();
  change.apply();
  // The change must leave all figures as they were at this moment, not merely at the end of the
  // day.
  expectSameFigures(before, snapshot(), label(change.name));
  checkInvariants(change.name);
}

void RandomDay::finishOrders() {
  // Late trades go first, then the remaining orders are canceled from the back. dropFinished takes
  // each canceled order off the list, which is what ends the second loop.
  while (!late_.empty()) {
    ++event_;
    deliverOneLate();
    checkInvariants("late trade");
  }
  while (!live_.empty()) {
    ++event_;
    cancel(live_.back());
    dropFinished();
    checkInvariants("final cancel");
  }
  checkNothingFrozen("every order finished");
}

void RandomDay::closingTicks() {
  // Sends the last known prices once more after the final trade, so runs that received their
  // events in different orders are valued at the same prices.
  for (size_t i = 0; i < instruments_.size(); ++i) day_.tick(instruments_[i].id, last_[i]);
}

DaySnapshot RandomDay::snapshot() const {
  DaySnapshot shot;
  auto add = [&shot](const std::string& name, double value) {
    // Names and figures grow together, so one index finds both; the name appears only in a failure
    // message.
    shot.names.push_back(name);
    shot.figures.push_back(value);
  };
  const KvtAccount& a = day_.account();
  // The braces read the packed figures by value before the pairs take them.
  for (const auto& [name, value] : {std::pair<const char*, double>{"margin", double{a.margin}},
                                    {"frozenMargin", double{a.frozenMargin}},
                                    {"frozenPremium", double{a.frozenPremium}},
                                    {"frozenCommission", double{a.frozenCommission}},
                                    {"premium", double{a.premium}},
                                    {"commission", double{a.commission}},
                                    {"closeProfit", double{a.closeProfit}},
                                    {"positionProfit", double{a.positionProfit}},
                                    {"balance", double{a.balance}},
                                    {"available", double{a.available}}}) {
    add(std::string("account ") + name, value);
  }
  for (const TradedInstrument& traded : instruments_) {
    const KVTInstrumentInternal* instrument = day_.storage.instruments().find(traded.id.c_str());
    // A missing instrument is left out, which shows up as a difference in size when snapshots are
    // compared.
    if (instrument == nullptr) continue;
    const char* sideNames[2] = {" long ", " short "};
    const KVTPositionInternal* sides[2] = {instrument->longPosition, instrument->shortPosition};
    for (int side = 0; side < 2; ++side) {
      const KVTPositionInternal& p = *sides[side];
      const std::string prefix = traded.id + sideNames[side];
      add(prefix + "position", p.position);
      add(prefix + "frozenOpenVolume", p.frozenOpenVolume);
      add(prefix + "frozenCloseVolume", p.frozenCloseVolume);
      add(prefix + "margin", p.margin);
      add(prefix + "chargedMargin", p.chargedMargin);
      add(prefix + "frozenMargin", p.frozenMargin);
      add(prefix + "frozenCommission", p.frozenCommission);
      add(prefix + "positionCost", p.positionCost);
      add(prefix + "positionProfit", p.positionProfit);
      add(prefix + "closeProfit", p.closeProfit);
    }
  }
  return shot;
}

void RandomDay::flatten() {
  finishOrders();
  for (size_t i = 0; i < instruments_.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      if (held_[side][i] <= 0) continue;  // every trade is delivered by now
      ++event_;
      LiveOrder order{};
      order.sysID = nextSysID_++;
      order.instrument = i;
      // Long lots are closed by a sell and short lots by a buy, at the last price and in one order
      // for the whole side.
      order.direction = side == 0 ? kSell : kBuy;
      order.offset = options_.closeOffset;
      order.volume = held_[side][i];
      order.price = last_[i];
      deliverLateOf(i);
      sendNew(order);
      report(order);
      // The order is local and never enters live_, as it is filled completely at once and held_
      // for the side drops to 0.
      fill(order, order.volume);
      // fill() may have put the trade among the late ones; it has to arrive before the position is
      // checked.
      deliverLateOf(i);
      checkInvariants("flattening");
    }
  }
  checkNothingFrozen("flat");
  // The margin is checked only for models that end flat at zero and leave no remainder from
  // repricing.
  if (options_.flatMeansNoMargin && !options_.keepsRepricingResidue) checkNoMargin("flat");
}

void RandomDay::checkInvariants(const std::string& where) {
  const std::string at = label(where);
  const KvtAccount& account = day_.account();
  // Volumes: each side is what its details still hold, and what this day opened less closed.
  for (size_t i = 0; i < instruments_.size(); ++i) {
    KVTInstrumentInternal* instrument = day_.storage.instruments().find(instruments_[i].id.c_str());
    ASSERT_NE(instrument, nullptr) << at << ": " << instruments_[i].id;
    KVTPositionInternal* sides[2] = {instrument->longPosition, instrument->shortPosition};
    for (int side = 0; side < 2; ++side) {
      ASSERT_NE(sides[side], nullptr) << at;
      const KVTPositionInternal& position = *sides[side];
      int64_t remaining = 0;
      for (int d = 0; d < position.detailCount(); ++d) {
        remaining += position.detail(d)->remainingVolume;
      }
      // The packed volume is read by value.
      const int32_t held = position.position;
      EXPECT_EQ(held, remaining) << at << ": " << instruments_[i].id << " side " << side;
      // The expected volume starts from zero, so the day must begin without positions in these
      // instruments.
      EXPECT_EQ(held, booked_[side][i]) << at << ": " << instruments_[i].id << " side " << side;
    }
  }
  // Money rolls up from the exchanges to the account.
  double commission = 0, premium = 0, closeProfit = 0;
  // The account is compared with the sum over all exchanges of the storage, including those on
  // which the day does not trade.
  for (size_t e = 0; e < day_.storage.exchanges().count(); ++e) {
    const KVTExchangeInternal* exchange = day_.storage.exchanges().getByIndex(e);
    commission += exchange->totals.commission;
    premium += exchange->totals.premium;
    closeProfit += exchange->totals.closeProfit;
  }
  EXPECT_NEAR(account.commission, commission, kMoneyTolerance) << at;
  EXPECT_NEAR(account.premium, premium, kMoneyTolerance) << at;
  EXPECT_NEAR(account.closeProfit, closeProfit, kMoneyTolerance) << at;
  EXPECT_NEAR(account.positionProfit, account.sumPositionProfit(), kMoneyTolerance) << at;
  // The funds rule.
  const double balance = account.staticBalance + account.premium - account.commission -
                         account.declarationFee + account.closeProfit + account.positionProfit;
  EXPECT_NEAR(account.balance, balance, kMoneyTolerance) << at;
  // Only a gain is taken off, since the balance already contains it and a loss has already lowered
  // it. With nothing held back, a balance of 1,000 that includes a gain of 50 leaves 950
  // available; one that includes a loss of 50 leaves 1,000.
  const double available = balance - account.margin - account.frozenMargin -
                           account.deliveryMargin - account.frozenPremium -
                           account.frozenCommission - std::max(+account.positionProfit, 0.0);
  EXPECT_NEAR(account.available, available, kMoneyTolerance) << at;
  EXPECT_FALSE(std::isnan(account.margin) || std::isnan(account.frozenMargin)) << at;
  for (const auto& [tradeID, calls] : day_.spi.tradeCallbacks) {
    EXPECT_EQ(calls, 1) << at << ": trade " << tradeID;
  }
  // An optional check of the plan runs last, with the same label for its messages.
  if (options_.modelCheck) options_.modelCheck(day_, at);
}

void RandomDay::checkNothingFrozen(const std::string& where) {
  const std::string at = label(where);
  for (const TradedInstrument& traded : instruments_) {
    const KVTInstrumentInternal* instrument = day_.storage.instruments().find(traded.id.c_str());
    ASSERT_NE(instrument, nullptr) << at;
    for (const KVTPositionInternal* position :
         {instrument->longPosition, instrument->shortPosition}) {
      EXPECT_EQ(+position->frozenOpenVolume, 0u) << at << ": " << traded.id;
      EXPECT_EQ(+position->frozenCloseVolume, 0u) << at << ": " << traded.id;
      // The option excuses only the frozen margin kept on a position side; the account's own
      // frozen margin must still come to zero below.
      if (!options_.keepsRepricingResidue) {
        EXPECT_NEAR(position->frozenMargin, 0, kMoneyTolerance) << at << ": " << traded.id;
      }
      EXPECT_NEAR(position->frozenCommission, 0, kMoneyTolerance) << at << ": " << traded.id;
    }
  }
  const KvtAccount& account = day_.account();
  EXPECT_NEAR(account.frozenMargin, 0, kMoneyTolerance) << at;
  EXPECT_NEAR(account.frozenCommission, 0, kMoneyTolerance) << at;
  EXPECT_NEAR(account.frozenPremium, 0, kMoneyTolerance) << at;
}

void RandomDay::checkNoMargin(const std::string& where) {
  EXPECT_NEAR(day_.account().margin, 0, kMoneyTolerance) << label(where);
}

// Catches a day whose margin is never computed, which would pass the other sums with zeros
// throughout. It asks only for more than nothing, not for the right amount.
void RandomDay::checkMarginBooked(const std::string& where) {
  bool charged = false;
  for (const TradedInstrument& traded : instruments_) {
    const KVTInstrumentInternal* instrument = day_.storage.instruments().find(traded.id.c_str());
    if (instrument == nullptr) continue;
    const int32_t longs = instrument->longPosition->position;
    const int32_t shorts = instrument->shortPosition->position;
    // A bought option is paid for in full and holds no margin.
    charged = charged || shorts > 0 || (longs > 0 && !instrument->isOptions());
  }
  // With no position that must hold margin there is nothing to demand, and the margin is not
  // required to be zero either.
  if (!charged) return;
  const double margin = day_.account().margin;  // packed: read by value
  EXPECT_GT(margin, kMoneyTolerance) << label(where);
}

namespace {

/// One seeded day of the plan, made and fed its static records.
struct PlannedDay {
  PlannedDay(const DayPlan& plan, uint32_t seed, uint32_t ordering)
      : mirror(plan.exchanges, plan.combMarginType) {
    // Static records go in here, before a RandomDay exists to trade the instruments. The plan's
    // options are then copied and their two seeds replaced.
    plan.staticRecords(mirror);
    options = plan.options;
    options.seed = seed;
    options.orderingSeed = ordering;
  }
  MirrorDay mirror;
  RandomDayOptions options;
};

/// Runs the day, lets every order finish and revalues it.
DaySnapshot endOf(const DayPlan& plan, PlannedDay& day) {
  // The order matters: trades and cancels must be over before the closing ticks, and the snapshot
  // reads what those ticks leave.
  RandomDay random(day.mirror, plan.instruments, day.options);
  random.run();
  random.finishOrders();
  random.closingTicks();
  return random.snapshot();
}

}  // namespace

void expectInvariantsOverSeeds(const DayPlan& plan, uint32_t seeds) {
  for (uint32_t seed : testing_support::testSeeds(seeds)) {
    // Stops after the first seed that fails, so its messages are not buried under those of later
    // seeds. A failure earlier in the same test also ends the loop.
    if (::testing::Test::HasFailure()) break;
    PlannedDay day(plan, seed, seed);
    RandomDay random(day.mirror, plan.instruments, day.options);
    random.run();
    random.flatten();
    // Guards against a day that passes because it hardly trades; a plan needs enough events to get
    // past 50 trades.
    EXPECT_GT(random.tradesSent(), 50) << "seed " << seed;
  }
}

void expectAlikeInAnyOrder(const DayPlan& plan, uint32_t seeds) {
  for (uint32_t seed : testing_support::testSeeds(seeds)) {
    if (::testing::Test::HasFailure()) break;
    std::vector<DaySnapshot> ends;
    // The seed stays and only the ordering changes, so the three days have the same orders, fills
    // and prices. Each gets a fresh storage.
    for (uint32_t ordering = 1; ordering <= 3; ++ordering) {
      PlannedDay day(plan, seed, ordering);
      ends.push_back(endOf(plan, day));
    }
    expectAlike(ends, seed);
  }
}

void expectMidDayChangesChangeNothing(const DayPlan& plan, const MidDayPlan& changes,
                                      uint32_t seeds) {
  for (uint32_t seed : testing_support::testSeeds(seeds)) {
    if (::testing::Test::HasFailure()) break;
    PlannedDay plain(plan, seed, seed);
    const DaySnapshot plainEnd = endOf(plan, plain);
    PlannedDay changed(plan, seed, seed);
    // The changes act on this very storage, so they are made from it once it exists and not shared
    // with the plain day.
    changed.options.midDay = changes(changed.mirror);
    // Without a change the comparison below would hold for two identical runs and prove nothing.
    EXPECT_FALSE(changed.options.midDay.empty());
    expectSameFigures(plainEnd, endOf(plan, changed),
                      "seed " + std::to_string(seed) + ", changed in mid-day");
  }
}

}  // namespace kvt::calc_test
