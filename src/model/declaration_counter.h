// What an order's messages are counted on for its instrument's declaration fee: the
// instrument's declaration-fee state implements it.
#pragma once

#include "model/accumulator.h"

namespace kvt {

class KvtOrderHandle;

/// Hangs on the instrument (`KVTInstrumentInternal::declarationFee`). Each count tests and
/// sets its own calculation flag of the order, so an order counts once per kind however often
/// its events repeat.
class KvtDeclarationCounter : public KvtRecordExtension {
 public:
  virtual void countInsert(KvtOrderHandle& order) = 0;
  virtual void countCancel(KvtOrderHandle& order) = 0;
  virtual void countTrade(KvtOrderHandle& order) = 0;
};

}  // namespace kvt
