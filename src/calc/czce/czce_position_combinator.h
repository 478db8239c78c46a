// CZCE positions are never combined locally: every combining operation answers "not
// supported" and changes nothing, so CZCE details hold no combined volume.
#pragma once

#include "calc/shfe/shfe_position_combinator.h"

namespace kvt {

using KvtCzcePositionCombinator = KvtShfePositionCombinator;

}  // namespace kvt
