// The default bodies of the calculator interfaces: nothing to do, success.
#include "model/commission_calculator.h"
#include "model/margin_calculator.h"
#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/position_combinator.h"
#include "model/premium_calculator.h"
#include "model/traffic_calculator.h"

namespace kvt {

// The arguments are unnamed because the defaults don't look at them, so a null group or order is
// never dereferenced here. A calculator that leaves a step out inherits this 0, and its caller
// can't tell from the result whether positions were changed.
int32_t KvtPositionCalculator::openPrePosition(uint8_t, KvtPrePositionGroup*) {
  return 0;
}
int32_t KvtPositionCalculator::openPreSinglePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return 0;
}
int32_t KvtPositionCalculator::freezePosition(KvtOrderHandle*) {
  return 0;
}
int32_t KvtPositionCalculator::unfreezePosition(KvtOrderHandle*) {
  return 0;
}
// An overload of the order version above, chosen by the argument's type alone. In C++ a derived
// class that declares just one overload of a name hides the others from calls made through the
// derived type, so a calculator replacing one of them may need a using-declaration for the rest.
int32_t KvtPositionCalculator::unfreezePosition(KVTTradeInternal*) {
  return 0;
}
int32_t KvtPositionCalculator::unfreezeRemainPosition(KvtOrderHandle*) {
  return 0;
}
int32_t KvtPositionCalculator::openPositionDetail(KVTTradeInternal*) {
  return 0;
}
int32_t KvtPositionCalculator::closePositionDetail(KVTTradeInternal*) {
  return 0;
}
int32_t KvtPositionCalculator::openPosition(KVTTradeInternal*) {
  return 0;
}
int32_t KvtPositionCalculator::closePosition(KVTTradeInternal*) {
  return 0;
}

// Takes no record and changes nothing, as do the other reserved operations in this file.
int32_t KvtMoneyCalculator::reservedMoneyOperationA() {
  return 0;
}
int32_t KvtMoneyCalculator::reservedMoneyOperationB() {
  return 0;
}
// The money calculator's margin defaults don't pass the call on to a margin calculator. A class
// that combines the calculators has to do that forwarding in its own overrides.
int32_t KvtMoneyCalculator::updateMarginByPrePosition(uint8_t, KvtPrePositionGroup*) {
  return 0;
}
int32_t KvtMoneyCalculator::updateMarginByPreSinglePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return 0;
}
int32_t KvtMoneyCalculator::freezeMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeRemainMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeMargin(KVTTradeInternal*) {
  return 0;
}
int32_t KvtMoneyCalculator::updateMargin(KVTTradeInternal*) {
  return 0;
}
// The double is ignored as well, so with this default a new value leaves the profit of the
// instrument's positions as it was.
int32_t KvtMoneyCalculator::updatePositionProfit(KVTInstrumentInternal*, double) {
  return 0;
}
int32_t KvtMoneyCalculator::updateOptionsMargin(KVTInstrumentInternal*, double) {
  return 0;
}
// Combining and uncombining are separate steps with the same arguments. A calculator that changes
// sums in one needs the matching change in the other, since neither default undoes anything.
int32_t KvtMoneyCalculator::updateCombinedMargin(KVTCombPositionDetailInternal*, int32_t) {
  return 0;
}
int32_t KvtMoneyCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal*, int32_t) {
  return 0;
}
int32_t KvtMoneyCalculator::freezeCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeRemainCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMoneyCalculator::unfreezeCommission(KVTTradeInternal*) {
  return 0;
}
int32_t KvtMoneyCalculator::updateCommission(KVTTradeInternal*) {
  return 0;
}
// The four change notices carry no arguments, so an override must find the new setting by itself.
// By default nothing is recalculated and sums already made stay as they are.
int32_t KvtMoneyCalculator::onFuturesMarginFeatureChanged() {
  return 0;
}
int32_t KvtMoneyCalculator::onOptionsMarginFeatureChanged() {
  return 0;
}
int32_t KvtMoneyCalculator::onMarginFeatureChanged() {
  return 0;
}
int32_t KvtMoneyCalculator::onCloseCommissionFeatureChanged() {
  return 0;
}

// Ignores the features it is given and doesn't store them either; storing is left to
// setMarginFeatures.
int32_t KvtMarginCalculator::applyMarginFeatures(const KvtMarginFeatures&) {
  return 0;
}
// Stores the features and does no more: applyMarginFeatures is not called from here, and margins
// already computed don't change through this body. The address check covers a caller that passes
// this calculator's own `features_` by reference, for which the copy is skipped.
int32_t KvtMarginCalculator::setMarginFeatures(const KvtMarginFeatures& features) {
  if (&features != &features_) features_ = features;
  return 0;
}
int32_t KvtMarginCalculator::reservedMarginOperation() {
  return 0;
}
// These steps mirror those of KvtMoneyCalculator by name and arguments, but the two sets are
// separate functions: overriding one has no effect on the other by itself.
int32_t KvtMarginCalculator::updateMarginByPrePosition(uint8_t, KvtPrePositionGroup*) {
  return 0;
}
int32_t KvtMarginCalculator::updateMarginByPreSinglePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return 0;
}
int32_t KvtMarginCalculator::freezeMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMarginCalculator::unfreezeMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMarginCalculator::unfreezeRemainMargin(KvtOrderHandle*) {
  return 0;
}
int32_t KvtMarginCalculator::unfreezeMargin(KVTTradeInternal*) {
  return 0;
}
int32_t KvtMarginCalculator::updateMargin(KVTTradeInternal*) {
  return 0;
}
int32_t KvtMarginCalculator::updatePositionProfit(KVTInstrumentInternal*, double) {
  return 0;
}
int32_t KvtMarginCalculator::updateOptionsMargin(KVTInstrumentInternal*, double) {
  return 0;
}
int32_t KvtMarginCalculator::updateCombinedMargin(KVTCombPositionDetailInternal*, int32_t) {
  return 0;
}
int32_t KvtMarginCalculator::updateUncombinedMargin(KVTCombPositionDetailInternal*, int32_t) {
  return 0;
}

int32_t KvtPremiumCalculator::reservedPremiumOperation() {
  return 0;
}
// As with margin and commission, the order steps and the trade steps are told apart by argument
// type: an order handle for freezing and releasing, a trade record for the release and update at a
// trade.
int32_t KvtPremiumCalculator::freezePremium(KvtOrderHandle*) {
  return 0;
}
int32_t KvtPremiumCalculator::unfreezePremium(KvtOrderHandle*) {
  return 0;
}
int32_t KvtPremiumCalculator::unfreezeRemainPremium(KvtOrderHandle*) {
  return 0;
}
int32_t KvtPremiumCalculator::unfreezePremium(KVTTradeInternal*) {
  return 0;
}
int32_t KvtPremiumCalculator::updatePremium(KVTTradeInternal*) {
  return 0;
}

int32_t KvtCommissionCalculator::reservedCommissionOperation() {
  return 0;
}
int32_t KvtCommissionCalculator::freezeCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtCommissionCalculator::unfreezeCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtCommissionCalculator::unfreezeRemainCommission(KvtOrderHandle*) {
  return 0;
}
int32_t KvtCommissionCalculator::unfreezeCommission(KVTTradeInternal*) {
  return 0;
}
int32_t KvtCommissionCalculator::updateCommission(KVTTradeInternal*) {
  return 0;
}

int32_t KvtTrafficCalculator::reservedTrafficOperation() {
  return 0;
}

// Neither this nor releaseCombinator touches `moneyCalculator_`: a calculator set before either
// call is still returned by getMoneyCalculator afterwards.
int32_t KvtPositionCombinator::initCombinator() {
  return 0;
}
int32_t KvtPositionCombinator::releaseCombinator() {
  return 0;
}
// Keeps the bare pointer, null included, and overwrites the one before without deleting it. The
// calculator must therefore outlive its use through this combinator.
int32_t KvtPositionCombinator::setMoneyCalculator(KvtMoneyCalculator* calculator) {
  moneyCalculator_ = calculator;
  return 0;
}
// Gives back the pointer last set, so an override that uses it has to allow for null.
KvtMoneyCalculator* KvtPositionCombinator::getMoneyCalculator() {
  return moneyCalculator_;
}
// In all the combine and uncombine defaults 0 means success, not a number of positions combined;
// the group, instrument, position and volume arguments are left alone.
int32_t KvtPositionCombinator::combinePositions() {
  return 0;
}
int32_t KvtPositionCombinator::combinePosition(uint8_t, KvtPreSinglePositionGroup*) {
  return 0;
}
int32_t KvtPositionCombinator::combinePositions(uint8_t, KvtCombInstrument*, int32_t) {
  return 0;
}
int32_t KvtPositionCombinator::uncombinePositions(uint8_t, KvtCombInstrument*, int32_t) {
  return 0;
}
int32_t KvtPositionCombinator::uncombinePosition(KVTPositionInternal*, int32_t) {
  return 0;
}

}  // namespace kvt
