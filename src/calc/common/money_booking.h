// The money chains every exchange books alike: a delta on the position where one keeps the
// amount, the same delta on the instrument and every level above it, then the account's
// adder. The margin chains differ by margin model and live with the models.
#pragma once

#include "model/instrument.h"
#include "model/position.h"

namespace kvt {

/// Frozen commission of an order, carried by the position of the order's side (none: only
/// the totals and the account).
void bookFrozenCommission(KVTInstrumentInternal& instrument, KVTPositionInternal* position,
                          double amount);
/// Commission charged on a trade; the trade's own field is the caller's.
void bookCommission(KVTInstrumentInternal& instrument, double amount);
void bookFrozenPremium(KVTInstrumentInternal& instrument, double amount);
/// Premium moves the balance: received positive, paid negative.
void bookPremium(KVTInstrumentInternal& instrument, double amount);
/// Close profit of one match, on the closed position, the levels above and the account.
void bookCloseProfit(KVTInstrumentInternal& instrument, KVTPositionInternal& position,
                     double profit);

}  // namespace kvt
