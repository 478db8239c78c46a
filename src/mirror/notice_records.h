// The records a callback gets that the mirror does not keep: the answer to the user's quote
// demand, the exchange's quote demand, and the answers and reports on combining positions.
// Each is built on the stack from the event and the mirror's record it names.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "mirror/trading_event.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

class KvtCombInstrument;
struct KVTInstrumentInternal;

/// For KVTSpi::onDemandQuote: local number, the front it came by (selection type and the
/// first front number as received), user reference and instrument.
KVTQuoteDemand quoteDemandOf(const FtdQuoteDemand& field, const KVTInstrumentInternal* instrument);

/// For KVTSpi::onQuoteDemandNotify; a null instrument stays null.
KVTQuoteDemandNotify quoteDemandNotifyOf(const FtdQuoteDemandNotify& field,
                                         const KVTInstrumentInternal* instrument);

/// A comb request's action: on the wire the characters '1' and '2'.
inline constexpr char kWireCombine = '1';
inline constexpr char kWireSplit = '2';
inline constexpr uint8_t kCombActionCombine = 1;
inline constexpr uint8_t kCombActionSplit = 2;

/// 1 combine, 2 split, 255 for any other character.
uint8_t combActionOf(char action);

/// What both modes report of a comb request: numbers, exchange order ID, hedge flag, action,
/// volume, time and the comb instrument. Order group, kind, channels, user reference and
/// history are 0.
KVTCombOrder combOrderOf(const FtdCombOrderRecord& field, const KvtCombInstrument* combInstrument);

/// combOrderOf with the order group, the kind, the channels, the user reference and the
/// history flag as well.
KVTCombOrder combOrderOf(const FtdCombOrderRecord& field, const KvtCombInstrument* combInstrument,
                         CombEventKind kind, uint8_t historyFlag);

}  // namespace kvt
