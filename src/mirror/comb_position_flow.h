// The answers and reports on combining and splitting positions as both modes report them: the
// comb instrument they name, and KVTSpi::onCombinePositions with the kind of the event.
#pragma once

#include <cstdint>

#include "mirror/trading_event.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

class KvtCombInstrument;
class KvtStorageTaskExecutor;

/// How the comb instrument of an event is found.
enum class CombLookup : uint8_t {
  IdOnly,       // the comb-order report
  IndexOrId,    // the index when the event has one (and then the index only), else the ID
  IndexThenId,  // the index when the event has one, the ID when that fails or there is none
};

/// The comb instrument the event names, or null (with the mode's error lines).
KvtCombInstrument* findCombInstrument(const KvtStorageTaskExecutor& executor,
                                      const FtdCombOrderRecord& field, CombLookup lookup);

/// The comb instrument, or null after the line "comb-instrument not found: %s".
KvtCombInstrument* requireCombInstrument(const KvtStorageTaskExecutor& executor,
                                         const FtdCombOrderRecord& field, CombLookup lookup);

/// KVTSpi::onCombinePositions with code 0: a refusal is told by its kind (6), not by a code.
void notifyCombPosition(const KvtStorageTaskExecutor& executor, const FtdCombOrderRecord& field,
                        const KvtCombInstrument* combInstrument, CombEventKind kind);

/// Events 502 to 504: nothing in a session without CFFEX (0); -23024 for an unknown comb
/// instrument, with no callback; else the callback with `kind`, and 0.
int32_t storeCombPositionAnswer(const KvtStorageTaskExecutor& executor, CombEventKind kind,
                                CombLookup lookup);

}  // namespace kvt
