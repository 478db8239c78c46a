#include "mirror/normal/trade_executor.h"
#include "foundation/result_codes.h"

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/normal/order_calculation.h"
#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/order_codes.h"
#include "model/position.h"

namespace kvt {
namespace {

/// An order still waiting for its report has frozen nothing yet; its first fill freezes it.
bool awaitsFreeze(const KVTOrderInternal& order) {
  if (order.orderFlag == kOrderFlagExercise || order.orderFlag == kOrderFlagAbandon) return false;
  const uint8_t status = order.orderStatus;
  return status == KVT_ORDER_STATUS_CREATED || status == KVT_ORDER_STATUS_RECEIVED ||
         status == KVT_ORDER_STATUS_ACCEPTED;
}

/// The side a closing trade takes from: a buy closes the short position, a sell the long one.
KVTPositionInternal* closedPosition(const KVTInstrumentInternal& instrument,
                                    const KVTTradeInternal& trade) {
  return trade.direction == KVT_DIRECTION_SELL ? instrument.longPosition : instrument.shortPosition;
}

void runPositionSteps(KvtAccount& account, KVTInstrumentInternal& instrument,
                      KVTTradeInternal& trade, const OrderCalculators& calculators) {
  KvtPositionCalculator* position = calculators.position;
  if (position == nullptr) return;
  position->unfreezePosition(&trade);
  if (trade.offsetFlag != KVT_OFFSET_FLAG_OPEN) {
    // Combined volume is split out first, so that the close finds enough to take.
    KVTPositionInternal* closed = closedPosition(instrument, trade);
    if (calculators.combinator != nullptr && closed != nullptr) {
      const int32_t uncombined = closed->getUncombinedVolume();
      const int32_t volume = static_cast<int32_t>(trade.volume);
      if (uncombined < volume)
        calculators.combinator->uncombinePosition(closed, volume - uncombined);
    }
    position->closePosition(&trade);
    position->closePositionDetail(&trade);
  } else {
    position->openPosition(&trade);
    position->openPositionDetail(&trade);
  }
  for (KVTPositionInternal* side : {instrument.longPosition, instrument.shortPosition}) {
    if (side == nullptr) continue;
    if (side->position > 0) {
      account.addPosition(side);
    } else {
      account.removePosition(side);
    }
  }
}

void runMoneySteps(KVTInstrumentInternal& instrument, KVTTradeInternal& trade,
                   KvtMoneyCalculator* money) {
  if (money == nullptr) return;
  money->unfreezeCommission(&trade);
  money->updateCommission(&trade);
  money->unfreezeMargin(&trade);
  money->updateMargin(&trade);
  money->updatePositionProfit(&instrument, trade.price);
}

/// The report's trade ID, read from its text only for a line that names it.
long loggedTradeID(const FtdTrade& report) {
  return static_cast<long>(identifierOf(report.TradeID));
}

}  // namespace

int32_t KvtTradeStorageTaskNormalExecutor::storeTradeReport(const FtdTrade& report) {
  KvtSessionStorage* mirror = storage();
  if (mirror == nullptr) return kErrTaskNoData;
  const int32_t sysID = static_cast<int32_t>(report.OrderSystemNo.value);

  KvtOrderHandle* order = mirror->orders().findBySysID(sysID);
  if (order == nullptr && task()->replayCount() == 0) {
    KVT_LOG_WARN("the related order for current trade is not found: trade-id=%ld, order-sys-id=%d",
                 loggedTradeID(report), sysID);
    mirror->trades().parkTrade(report, task()->seqSeries(), task()->seqNo(), task()->replayCount());
    return 0;
  }
  if (order == nullptr || !order->hasRecord()) {
    KVT_LOG_ERROR(
        "the related order for current trade is not found again: trade-id=%ld, order-sys-id=%d",
        loggedTradeID(report), sysID);
    reportError(kErrTradeOrderNotFound);
    return kErrTradeOrderNotFound;
  }

  KVTTradeInternal* trade = mirror->trades().addTrade(report);
  if (trade == nullptr) {
    KVT_LOG_ERROR("add trade failed, trade-id=%ld, order-sys-id=%d.", loggedTradeID(report), sysID);
    reportError(kErrNotCreated);
    return kErrNotCreated;
  }
  mirror->accountRecord().addTrade(trade->publicPart());
  KVTOrderInternal* record = order->record();
  if (record->exchangeOrderID == 0) order->setExchangeOrderIDFromTrade(report);
  order->addTrade(trade);
  trade->setOrder(order);
  const uint8_t history = historyFlag();
  trade->setHistory(history);
  const bool allowed = calculationAllowed(*task(), history);

  if (task()->moneyCalcEnabled() != 0 && allowed) order->countTradeDeclaration();
  if (task()->positionCalcEnabled() != 0 || task()->moneyCalcEnabled() != 0) {
    KVTInstrumentInternal* instrument = trade->getInstrument();
    if (instrument == nullptr) {
      KVT_LOG_WARN("the instrument for trade is not found, trade-id: %ld.",
                   static_cast<long>(trade->tradeID));
    } else {
      if (awaitsFreeze(*record)) {
        freezeOrder(*order, calculatorsOf(record->instrumentRecord,
                                          calculationAllowed(*task(), record->historyFlag)));
      }
      const OrderCalculators calculators = calculatorsOf(instrument, allowed);
      runPositionSteps(mirror->accountRecord(), *instrument, *trade, calculators);
      runMoneySteps(*instrument, *trade, calculators.money);
    }
  }

  if (KVTSpiAdapter* adapter = spi()) adapter->onTrade(trade->publicPart());
  return 0;
}

}  // namespace kvt
