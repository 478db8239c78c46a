// The commission entries of a money front: each is handed to the exchange's commission
// calculator, except that while closes are not charged a futures close order and a closing
// trade skip it. `Base` is the money calculator the front builds on.
#pragma once

#include <cstdint>

#include "calc/common/order_commission.h"
#include "model/model_results.h"
#include "model/order.h"
#include "model/trade.h"

namespace kvt {

template <class Base, class Commission>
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
    return closeCommissionHeldBack(this->closeCommissionEnabled_, record);
  }
};

}  // namespace kvt
