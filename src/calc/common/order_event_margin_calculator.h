// A margin algorithm whose four order events go through one booking function. `Interface` is
// the calculator interface it serves: a margin algorithm or a money front.
#pragma once

#include "calc/common/order_event_calculator.h"

namespace kvt {

template <class Interface>
class KvtOrderEventMarginCalculator : public KvtOrderEventCalculator<Interface> {
 public:
  using KvtOrderEventCalculator<Interface>::KvtOrderEventCalculator;

  KVT_ORDER_EVENT_ENTRIES(Margin)
};

}  // namespace kvt
