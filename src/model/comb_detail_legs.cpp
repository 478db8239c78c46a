/*
 * Builds a group's name from a day prefix and the own leg: "pysy", right side and long give
 * "pysy-right-long-" followed by the instrument ID.
 */
#include "model/comb_detail_legs.h"

#include "model/instrument.h"
#include "model/position.h"
#include "model/record_text.h"

namespace kvt {

std::string combDetailGroupName(std::string_view prefix, uint32_t side,
                                const KVTPositionDetailInternal* ownLeg) {
  std::string name(prefix);
  name += side == kSortByLeftLeg ? "-left-" : "-right-";
  const KVTPositionInternal* position = ownLeg->position;
  // A leg without a position is named short, and its name ends at that dash.
  const bool isLong = position != nullptr && position->direction == KVT_POSITION_DIRECTION_LONG;
  name += isLong ? "long-" : "short-";
  if (position != nullptr && position->instrument != nullptr) {
    name += boundedText(position->instrument->instrumentID);
  }
  return name;
}

}  // namespace kvt
