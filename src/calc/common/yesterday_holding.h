// Yesterday's holding of one hedge flag, as the start-of-day steps read it from its group.
#pragma once

#include <cstdint>
#include <type_traits>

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

}  // namespace kvt
