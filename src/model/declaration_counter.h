// What an order's messages are counted on for its instrument's declaration fee: the
// instrument's declaration-fee state implements it.
#pragma once

#include <cstdint>

#include "model/accumulator.h"

namespace kvt {

/// Hangs on the instrument (`KVTInstrumentInternal::declarationFee`). Each count is handed the
/// order's calculation flags and tests and sets its own bit there, so an order counts once per
/// kind however often its events repeat.
class KvtDeclarationCounter : public KvtRecordExtension {
 public:
  virtual void countInsert(uint16_t& calculationFlags) = 0;
  virtual void countCancel(uint16_t& calculationFlags) = 0;
  virtual void countTrade(uint16_t& calculationFlags) = 0;
};

}  // namespace kvt
