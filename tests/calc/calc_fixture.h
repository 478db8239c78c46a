// A small trading day for the calculators' tests: one session's containers wired through a
// context that hands out the real calculators, and builders of orders and trades.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "calc/calculator_factory.h"
#include "model/account.h"
#include "model/comb_instrument_container.h"
#include "model/exchange_container.h"
#include "model/instrument_container.h"
#include "model/model_context.h"
#include "model/order.h"
#include "model/order_codes.h"
#include "model/position_container.h"
#include "model/product_containers.h"
#include "model/system_info.h"
#include "model/trade.h"

namespace kvt::calc_test {

// Builds the object graph that calculator tests run on, with no network or login behind it.
// TradingDay owns the context, the account, the containers and each order and trade it makes;
// CalcContext only points back at some of them and passes requests for calculators on to the
// factory functions. A test creates a day, then an instrument, then orders on that instrument and
// trades on those orders, since each step takes the pointer the one before returned. These
// pointers are owned by the day and must not outlive it.
class CalcContext : public KvtModelContext {
 public:
  bool positionCalcEnabled() const override { return true; }
  bool moneyCalcEnabled() const override { return true; }
  KvtAccount* account() override { return accountRecord; }
  KvtCombInstrumentContainer* combInstrumentContainer() override { return combInstruments; }
  const KvtSystemInfo* systemInfo() const override { return info; }

  std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t code) override {
    // The kvt:: prefix is needed: a plain name would find this one-argument member and hide the
    // factory function.
    return kvt::createPositionCalculator(code, this);
  }
  std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t code) override {
    return kvt::createMoneyCalculator(code, this);
  }
  std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t code) override {
    return kvt::createPositionCombinator(code, this);
  }
  std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel level) override {
    // Here the member and the factory function take the same arguments, so without kvt:: the call
    // would compile and recurse without end.
    return kvt::createAccumulator(kind, level);
  }

  // Not owned, and null until the body of TradingDay's constructor has run, so a container must
  // not ask for them while it is being constructed.
  KvtAccount* accountRecord = nullptr;
  KvtCombInstrumentContainer* combInstruments = nullptr;
  const KvtSystemInfo* info = nullptr;
};

/// An order record behind its handle, as the order pool keeps them.
struct OrderSlot {
  KVTOrderInternal record;
  KvtOrderHandle handle;
};

// The defaults make a one-lot limit order that buys to open at price 0, so a test names just what
// differs. Designated initializers must follow the order of the fields, so reordering these can
// break callers.
struct OrderTerms {
  uint8_t direction = KVT_DIRECTION_BUY;
  uint8_t offset = KVT_OFFSET_FLAG_OPEN;
  uint32_t volume = 1;
  double price = 0;
  uint8_t orderType = KVT_ORDER_TYPE_LIMIT;
  uint8_t orderFlag = 0;
  uint8_t hedgeFlag = 1;
};

/// The containers of one session on one exchange.
struct TradingDay {
  explicit TradingDay(uint8_t exchangeCode = kExchangeShfe) {
    // The context keeps addresses of this object's own members, so a day must stay where it was
    // built.
    context.accountRecord = &account;
    context.combInstruments = &combInstruments;
    context.info = &systemInfo;
    FtdRspUserLogin answer{};
    // Copies the eight digits without a terminator; the rest of the answer is zero from its
    // initializer.
    std::memcpy(answer.TradingDay, "20250314", 8);
    answer.ExchangeNum = 1;
    answer.exchangeDescriptor[0] = exchangeCode;
    exchanges.initExchanges(answer);
    exchange = exchanges.getByIndex(0);
  }

  /// An instrument with product, group and exchange linked, as the instrument store links
  /// them; its long and short positions exist.
  KVTInstrumentInternal* instrument(const std::string& id, const std::string& productID,
                                    uint8_t productClass = KVT_PRODUCT_CLASS_FUTURES,
                                    int32_t multiple = 10) {
    // One group serves all products of the day and is tied to the exchange once, when the first
    // instrument is made.
    KVTProductGroupInternal* group = groups.find("default");
    if (group == nullptr) {
      group = groups.create("default");
      group->setExchange(exchange);
      exchange->addProductGroup(group);
    }
    KVTProductInternal* product = products.find(productID);
    // A product is set up by the first instrument that names it. A later call with the same
    // productID but another productClass keeps the first class, while the multiple is set for each
    // instrument.
    if (product == nullptr) {
      product = products.create(productID);
      product->setProductClass(productClass);
      product->setProductGroup(group);
      group->addProduct(product);
    }
    KVTInstrumentInternal* record = instruments.create(id);
    record->setProduct(product);
    record->volumeMultiple = multiple;
    return record;
  }

  KvtOrderHandle* order(KVTInstrumentInternal* instrument, const OrderTerms& terms) {
    // Each slot has its own allocation, so the returned handle and the record it is attached to
    // keep their addresses as more orders are added.
    auto& slot = *orders.emplace_back(std::make_unique<OrderSlot>());
    slot.handle.attach(&slot.record);
    slot.handle.setInstrument(instrument);
    KVTOrderInternal& record = slot.record;
    record.direction = terms.direction;
    record.offsetFlag = terms.offset;
    record.volume = terms.volume;
    record.price = terms.price;
    record.orderType = terms.orderType;
    record.orderFlag = terms.orderFlag;
    record.hedgeFlag = terms.hedgeFlag;
    return &slot.handle;
  }

  /// A trade of `order`: its direction, offset and hedge flag; the order's traded volume grows.
  KVTTradeInternal* trade(KvtOrderHandle* order, uint32_t volume, double price) {
    auto& record = *trades.emplace_back(std::make_unique<KVTTradeInternal>());
    KVTOrderInternal* of = order->record();
    // Taken after the record is appended, so IDs run 1, 2, 3 across all orders of the day.
    record.tradeID = static_cast<int64_t>(trades.size());
    record.direction = of->direction;
    record.offsetFlag = of->offsetFlag;
    record.hedgeFlag = of->hedgeFlag;
    record.volume = volume;
    record.price = price;
    record.setOrder(order);
    // Fills add up: trades of 2 and 3 lots leave 5 traded. The sum is not checked against the
    // order's volume, so the test must pick fitting fills.
    of->volumeTraded = of->volumeTraded + static_cast<int32_t>(volume);
    return &record;
  }

  /// A yesterday holding on one side: the volume and one detail at `price`.
  KVTPositionDetailInternal* holdYesterday(KVTInstrumentInternal* instrument, uint8_t side,
                                           uint32_t volume, double price) {
    // The side's total and its detail are separate records, so both get the same volume: 2 lots
    // add 2 to the total and make a detail of 2.
    instrument->addPositionVolume(side, static_cast<int32_t>(volume));
    KVTPositionInternal* position =
        side == kLongSide ? instrument->longPosition : instrument->shortPosition;
    return position->addHistoryPositionDetail(volume, price);
  }

  // Declared first because the members below take its address; it is thus built before them and
  // destroyed after them. For the same reason positions must stay above instruments.
  CalcContext context;
  KvtAccount account{&context};
  KvtSystemInfo systemInfo{&context};
  KvtExchangeContainer exchanges{&context};
  KvtProductGroupContainer groups{&context};
  KvtProductContainer products{&context};
  KvtPositionContainer positions{&context};
  KvtInstrumentContainer instruments{&context, &positions};
  KvtCombInstrumentContainer combInstruments{&context};
  KVTExchangeInternal* exchange = nullptr;
  // Orders and trades come last so that they are destroyed before the instruments they refer to,
  // and trades before their orders.
  std::deque<std::unique_ptr<OrderSlot>> orders;
  std::deque<std::unique_ptr<KVTTradeInternal>> trades;
};

}  // namespace kvt::calc_test
