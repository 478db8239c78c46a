// The commission entries of a money front, behind the close-commission switch: while closes
// are not charged a futures close order and a closing trade book none. The front either hands
// the others to the exchange's commission calculator (`KvtCommissionGate`) or books them
// itself (`KvtOwnCommission`). `Base` is the money calculator the front builds on.
#pragma once

#include <cstdint>

#include "calc/common/commission_formula.h"
#include "calc/common/order_commission.h"
#include "calc/common/order_event.h"
#include "calc/common/trade_commission.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

/// Whether the front holds close commission back itself, or leaves that to the commission
/// calculator it hands every event to.
enum class CloseCommissionGate : uint8_t { kHeldBack, kHandedOn };

template <class Base, class Commission, CloseCommissionGate kGate = CloseCommissionGate::kHeldBack>
class KvtCommissionGate : public Base {
 public:
  using Base::Base;

  int32_t freezeCommission(KvtOrderHandle* order) override {
    return heldBack(recordOf(order)) ? kModelOk : commission_.freezeCommission(order);
  }
  int32_t unfreezeCommission(KvtOrderHandle* order) override {
    return heldBack(recordOf(order)) ? kModelOk : commission_.unfreezeCommission(order);
  }
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override {
    return heldBack(recordOf(order)) ? kModelOk : commission_.unfreezeRemainCommission(order);
  }
  int32_t unfreezeCommission(KVTTradeInternal* trade) override {
    return heldBack(trade) ? kModelOk : commission_.unfreezeCommission(trade);
  }
  int32_t updateCommission(KVTTradeInternal* trade) override {
    return commission_.updateCommission(trade);
  }
  /// The switch reaches the commission calculator too.
  int32_t onCloseCommissionFeatureChanged() override {
    commission_.setCloseCommissionEnabled(this->closeCommissionEnabled_);
    return kModelOk;
  }

  const Commission& commissionCalculator() const { return commission_; }

 protected:
  Commission commission_;

 private:
  template <class Record>
  bool heldBack(const Record* record) const {
    return kGate == CloseCommissionGate::kHeldBack &&
           closeCommissionHeldBack(this->closeCommissionEnabled_, record);
  }
};

/// A front that books commission itself: orders freeze at the rates `kOrderPair` by the freeze
/// protocol, and trades pay, at the rates of their order's hedge flag, the close-today rates
/// for the lots opened today first.
template <class Base, CommissionPair kOrderPair>
class KvtOwnCommission : public Base {
 public:
  using Base::Base;

  int32_t freezeCommission(KvtOrderHandle* order) override {
    return bookUnlessHeldBack(recordOf(order), OrderEvent::kFreeze);
  }
  int32_t unfreezeCommission(KvtOrderHandle* order) override {
    return bookUnlessHeldBack(recordOf(order), OrderEvent::kRelease);
  }
  int32_t unfreezeRemainCommission(KvtOrderHandle* order) override {
    return bookUnlessHeldBack(recordOf(order), OrderEvent::kReleaseRemain);
  }
  int32_t unfreezeCommission(KVTTradeInternal* trade) override {
    if (trade == nullptr || closeCommissionHeldBack(this->closeCommissionEnabled_, trade)) {
      return kModelOk;
    }
    return bookOrderCommission(recordOf(trade->orderHandle()), OrderEvent::kReleaseTrade,
                               trade->volume, kOrderPair);
  }
  int32_t updateCommission(KVTTradeInternal* trade) override {
    const KVTOrderInternal* order = trade == nullptr ? nullptr : recordOf(trade->orderHandle());
    KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
    if (instrument == nullptr) return kModelOk;
    const KVTCommissionRatio* ratio = commissionRatioOf(*instrument, order->hedgeFlag);
    if (ratio != nullptr) chargeTodayFirstCommission(*trade, *instrument, *ratio);
    return kModelOk;
  }

 private:
  int32_t bookUnlessHeldBack(KVTOrderInternal* order, OrderEvent event) {
    if (closeCommissionHeldBack(this->closeCommissionEnabled_, order)) return kModelOk;
    return bookOrderCommission(order, event, 0, kOrderPair);
  }
};

}  // namespace kvt
