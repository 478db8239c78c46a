// Yesterday's holding of one hedge flag, as the start-of-day steps read it from its group.
#pragma once

#include <cstdint>
#include <type_traits>

#include "calc/common/event_side.h"
#include "calc/common/margin_failure_log.h"
#include "model/instrument.h"
#include "model/pre_position.h"
#include "model/pre_single_position.h"

namespace kvt {

/// A group's record of a hedge flag and the group's instrument: both set, or both null.
template <class Record>
struct YesterdayHolding {
  Record* record = nullptr;
  KVTInstrumentInternal* instrument = nullptr;
};

template <class Group>
auto yesterdayHoldingOf(Group* group, uint8_t hedgeFlag) {
  using Record = std::remove_pointer_t<decltype(group->getRecord(hedgeFlag))>;
  Record* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = group == nullptr ? nullptr : group->instrument();
  if (record == nullptr || instrument == nullptr) return YesterdayHolding<Record>{};
  return YesterdayHolding<Record>{record, instrument};
}

/// Books yesterday's holding of each side of `record` that holds lots, long first, by the
/// instrument's class: `futures(side, lots)` or `options(side, lots)`; a side of another class
/// is logged after `tag`.
template <class Futures, class Options>
void bookYesterdaySides(const KVTInstrumentInternal& instrument,
                        const KVTPrePositionInternal& record, const char* tag, Futures futures,
                        Options options) {
  const InstrumentClass kind = classOf(instrument);
  for (const Side side : {Side::kLong, Side::kShort}) {
    const uint32_t held = side == Side::kLong ? record.longYdPosition : record.shortYdPosition;
    if (held == 0) continue;
    if (kind == InstrumentClass::kFutures) {
      futures(side, held);
    } else if (kind == InstrumentClass::kOptions) {
      options(side, held);
    } else {
      logYesterdayMarginFailure(tag, productClassOf(instrument));
    }
  }
}

}  // namespace kvt
