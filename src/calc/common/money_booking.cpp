/*
 * Adds signed amounts to running money sums from the bottom up: the position where the chain has
 * one, then the instrument's totals through rollUp, then the account if the instrument has one.
 * The functions check no flags and keep no record of earlier calls, so a repeated call counts
 * twice and a freeze is undone only by booking its negative: 12.5, then -12.5.
 */
#include "calc/common/money_booking.h"

#include "model/account.h"
#include "model/totals.h"

namespace kvt {

void bookFrozenCommission(KVTInstrumentInternal& instrument, KVTPositionInternal* position,
                          double amount) {
  if (position != nullptr) position->frozenCommission += amount;
  rollUp(&instrument, &Totals::frozenCommission, amount);
  if (KvtAccount* account = instrument.account()) account->addFrozenCommission(amount);
}

void bookCommission(KVTInstrumentInternal& instrument, double amount) {
  rollUp(&instrument, &Totals::commission, amount);
  if (KvtAccount* account = instrument.account()) account->addCommission(amount);
}

void bookFrozenPremium(KVTInstrumentInternal& instrument, double amount) {
  rollUp(&instrument, &Totals::frozenPremium, amount);
  if (KvtAccount* account = instrument.account()) account->addFrozenPremium(amount);
}

void bookPremium(KVTInstrumentInternal& instrument, double amount) {
  rollUp(&instrument, &Totals::premium, amount);
  if (KvtAccount* account = instrument.account()) account->addPremium(amount);
}

void bookCloseProfit(KVTInstrumentInternal& instrument, KVTPositionInternal& position,
                     double profit) {
  // A profit is positive and a loss negative; the same signed value must reach each level to keep
  // them in step.
  position.closeProfit += profit;
  rollUp(&instrument, &Totals::closeProfit, profit);
  if (KvtAccount* account = instrument.account()) account->addCloseProfit(profit);
}

}  // namespace kvt
