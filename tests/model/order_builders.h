// Wire records of orders, exec orders, trades and quotes as the trading system sends them,
// and the day's order, trade and quote containers wired to a small mirror.
#pragma once

#include <cstdint>
#include <string>

#include "model/order_codes.h"
#include "model/order_container.h"
#include "model/quote_container.h"
#include "model/trade_container.h"
#include "model_fixture.h"

namespace kvt::model_test {

/// An order report: a limit day order of `volume` lots, nothing traded, queuing.
inline FtdOrder orderReport(uint32_t sysID, uint32_t localID, const std::string& instrument,
                            const std::string& insertTime = "09:30:00", int32_t volume = 2) {
  FtdOrder field{};
  field.OrderSystemNo.value = sysID;
  field.OrderSystemNo.orderGroup = 3;
  field.OrderLocalNo.value = localID;
  setText(field.InstrumentID, instrument);
  field.Direction = '0';
  setText(field.CombOffsetFlag, "0");
  setText(field.CombHedgeFlag, "1");
  field.LimitPrice = 70'000.0;
  field.VolumeTotalOriginal = volume;
  field.VolumeTotal = volume;
  field.TimeCondition = '3';
  field.VolumeCondition = '1';
  field.MinVolume = 1;
  field.OrderStatus = '3';
  field.OrderType = '0';
  setText(field.InsertDate, "20250314");
  setText(field.InsertTime, insertTime);
  setText(field.UpdateTime, insertTime);
  field.ExchangeOrderSysID.setDecimal(sysID + 1'000'000ULL);
  field.ExchangeFront[0] = 'E';
  field.ExchangeFront[1] = 4;
  field.ExchangeFront[2] = 14;
  field.userRef = 77;
  return field;
}

/// The insert answer of the same order.
inline FtdInputOrder inputOrder(uint32_t sysID, uint32_t localID, const std::string& instrument) {
  FtdInputOrder field{};
  field.OrderSystemNo.value = sysID;
  field.OrderLocalNo.value = localID;
  setText(field.InstrumentID, instrument);
  field.Direction = '1';
  setText(field.CombOffsetFlag, "3");
  field.LimitPrice = 69'990.0;
  field.VolumeTotalOriginal = 2;
  field.TimeCondition = '3';
  field.VolumeCondition = '1';
  field.MinVolume = 1;
  field.ExchangeFront[0] = 'F';
  field.ExchangeFront[1] = 2;
  field.ExchangeFront[2] = 12;
  field.userRef = 78;
  field.orderGroupID = 5;
  return field;
}

inline FtdInputExecOrder inputExecOrder(uint32_t sysID, uint32_t localID,
                                        const std::string& instrument) {
  FtdInputExecOrder field{};
  field.systemOrderNo = sysID;
  field.localOrderNo = localID;
  setText(field.instrumentID, instrument);
  field.volume = 3;
  field.minProfit = 1.5;
  field.execFlag = 1;
  field.offsetFlag = '1';
  field.hedgeFlag = '2';
  field.closeFlag = 1;
  field.execResult = '0';
  field.exchangeFront[0] = 'A';
  field.exchangeFront[2] = 7;
  field.userRef = 9;
  field.orderGroupID = 1;
  return field;
}

inline FtdTrade tradeReport(int64_t tradeID, uint32_t sysID, const std::string& tradeTime,
                            int32_t volume = 1) {
  FtdTrade field{};
  field.TradeID.setDecimal(static_cast<uint64_t>(tradeID));
  field.Direction = '0';
  field.OrderSystemNo.value = sysID;
  field.OrderSystemNo.orderGroup = 3;
  field.OffsetFlag = '0';
  field.HedgeFlag = '1';
  field.Price = 70'010.0;
  field.Volume = volume;
  setText(field.TradeTime, tradeTime);
  field.OrderLocalNo.value = sysID + 100;
  field.ExchangeOrderSysID.setBinary(static_cast<uint64_t>(sysID) + 1'000'000ULL);
  field.userRef = 77;
  return field;
}

inline FtdQuote quoteReport(uint32_t sysID, uint32_t localID, const std::string& instrument,
                            const std::string& insertTime = "09:30:00") {
  FtdQuote field{};
  field.systemOrderNo = sysID;
  field.localOrderNo = localID;
  setText(field.instrumentID, instrument);
  field.exchangeOrderID.setDecimal(sysID + 5'000'000ULL);
  field.bidOffsetFlag = '0';
  field.bidPrice = 10.0;
  field.bidVolume = 4;
  field.askOffsetFlag = '1';
  field.askPrice = 11.0;
  field.askVolume = 5;
  field.quoteDemandNo = 42;
  setText(field.insertTime, insertTime);
  setText(field.insertDate, "20250314");
  field.exchangeFront[0] = 'E';
  field.exchangeFront[1] = 3;
  field.exchangeFront[2] = 13;
  field.userRef = 11;
  field.orderGroupID = 2;
  return field;
}

inline FtdInputQuote inputQuote(uint32_t sysID, uint32_t localID, const std::string& instrument) {
  FtdInputQuote field{};
  field.systemOrderNo = sysID;
  field.localOrderNo = localID;
  setText(field.instrumentID, instrument);
  field.bidOffsetFlag = '0';
  field.askOffsetFlag = '0';
  field.bidVolume = 1;
  field.askVolume = 1;
  return field;
}

/// The mirror with one SHFE exchange, one copper instrument and the day's order, trade and
/// quote containers.
struct TradingDay {
  TradingDay() {
    exchange = mirror.login({kExchangeShfe});
    copper = mirror.instrument("cu2603", exchange, "cu");
    orders.setInstrumentContainer(&mirror.instruments);
    quotes.setInstrumentContainer(&mirror.instruments);
  }

  Mirror mirror;
  KVTExchangeInternal* exchange = nullptr;
  KVTInstrumentInternal* copper = nullptr;
  KvtOrderContainer orders{&mirror.context};
  KvtTradeContainer trades{&mirror.context};
  KvtQuoteContainer quotes{&mirror.context};
};

}  // namespace kvt::model_test
