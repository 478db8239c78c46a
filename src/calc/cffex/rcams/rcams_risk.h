// The position risk of the portfolio (RCAMS) model and the margin it asks of each product
// family: risks are netted long against short within an instrument, within a family, and
// between families along the cluster's hedge rules; the family's requirement, floored for
// options and topped up by the value of its short options, is booked on the account.
#pragma once

#include <cstdint>
#include <optional>

#include "calc/common/event_side.h"
#include "model/instrument.h"

namespace kvt {

/// Options also refresh the family's options floor and the value of the short options.
enum class RiskForm : uint8_t { kFutures, kOptions };

/// Whether the instrument has its accumulator and a family with one; logged when not.
bool hasRcamsSums(const KVTInstrumentInternal& instrument);

/// Adds `amount` of risk (negative to take it off) to one side of the instrument, on its
/// position, its own margins and both accumulators, then nets every stage again and books the
/// change of each family requirement it moved. Logged and -1, nothing booked, when the
/// instrument has no accumulator or no family with one.
int32_t updateRisk(KVTInstrumentInternal& instrument, uint8_t hedgeFlag, Side side, double amount,
                   RiskForm form);

/// The form of an instrument's class; none for a class that is neither.
inline std::optional<RiskForm> riskFormOf(const KVTInstrumentInternal& instrument) {
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      return RiskForm::kFutures;
    case InstrumentClass::kOptions:
      return RiskForm::kOptions;
    case InstrumentClass::kOther:
      break;
  }
  return std::nullopt;
}

}  // namespace kvt
