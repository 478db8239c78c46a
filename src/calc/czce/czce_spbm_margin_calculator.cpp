/*
 * Order, trade and pre-position events end in one recomputation, which reads the instrument's
 * current volumes, replaces its shares in the family sums, and locks the base tier and then the
 * add-on tier. Each tier is locked within the family first and across the cluster second. The
 * requirement may be refreshed several times during one event; each refresh stores the new value
 * and yields only the difference, so the account receives the net change. Costs and options
 * premiums are booked beside this, directly from the order, trade or record.
 */
#include "calc/czce/czce_spbm_margin_calculator.h"

#include <algorithm>
#include <optional>

#include "calc/common/event_side.h"
#include "calc/common/money_booking.h"
#include "calc/common/position_value.h"
#include "calc/common/premium_formula.h"
#include "calc/czce/czce_spbm_values.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/pre_position.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "model/trade.h"

namespace kvt {
namespace {

KvtCzceSpbmAccumulator* spbmOf(const AccumulatorSlot& slot) {
  return accumulatorOfKind<KvtCzceSpbmAccumulator>(slot, kExchangeCzce);
}

SpbmFamilySums* familySumsOf(const KvtProductFamily* family) {
  KvtCzceSpbmAccumulator* sums = family == nullptr ? nullptr : spbmOf(family->accumulator);
  // Null covers both a missing family and one without a CZCE accumulator; the hedge rule loops
  // then pass over it.
  return sums == nullptr ? nullptr : &sums->family;
}

/// The two tiers of values are locked and charged alike.
enum class Tier : uint8_t { kBase, kAddon };

SpbmTierSums& tierOf(SpbmFamilySums& family, Tier tier) {
  return tier == Tier::kBase ? family.base : family.addon;
}

/// A change of requirement, at the account's portfolio ratio.
void bookRequirementChange(const KVTInstrumentInternal& instrument, double change) {
  if (KvtAccount* account = instrument.account()) {
    // The family keeps its requirement without the ratio; only the booked change is scaled. A rise
    // from 1000 to 1300 at ratio 1.2 adds 360 to the account's margin.
    account->addMargin(change * account->portfolioMarginRatio);
  }
}

/// Locks one group of hedge rules of the tier afresh: every family a rule names loses its
/// locks between families, the rules lock in ascending priority what the families they link
/// leave unlocked, and every family is then refreshed; answers the change of requirement.
double relockGroup(const KvtHedgeRuleTier::Group& group, Tier tier) {
  // The reset has to finish for the whole group before the first rule runs: a family can appear in
  // several rules, and resetting it between them would give back what an earlier rule had locked.
  for (const KvtProductFamily* member : group.members) {
    if (SpbmFamilySums* sums = familySumsOf(member)) resetInterFamilyLock(tierOf(*sums, tier));
  }
  // Each rule works on what the rules before it left. If A has 100 long, B 60 short and C 70
  // short, rule A-B locks 60, and rule A-C then finds 40 and leaves C with 30 short.
  for (const KVTProductHedgeRuleInternal* rule : group.rules) {
    SpbmFamilySums* left = familySumsOf(rule->leftFamily);
    SpbmFamilySums* right = familySumsOf(rule->rightFamily);
    // A rule with one side missing is passed over, as there is nothing to lock against.
    if (left != nullptr && right != nullptr) {
      lockBetweenFamilies(tierOf(*left, tier), tierOf(*right, tier), rule->rate);
    }
  }
  double change = 0;
  // Refreshed only after the last rule, when charges and remainders are final. Families other than
  // the one that had the event can change here too, and their differences are part of the answer.
  for (const KvtProductFamily* member : group.members) {
    if (SpbmFamilySums* sums = familySumsOf(member)) change += refreshRequirement(*sums);
  }
  return change;
}

/// calcInterLockedMargin and calcInterLockedAddonMargin: the cluster's hedge rules of the
/// tier lock what the families they link leave unlocked, and the changes are booked
/// together. Only the rules linked to `family` can lock differently after its values
/// changed; after a change of the rules, all of them are locked again.
void lockAcrossCluster(const KVTInstrumentInternal& instrument, const KvtProductFamily& family,
                       Tier tier) {
  KvtProductCluster* cluster = family.cluster;
  if (cluster == nullptr) {
    // Without a cluster only the lock between families is left out; the caller still settles the
    // family's remainders and goes on.
    KVT_LOG_WARN("product cluster invalid, instrument-id=%s", instrument.instrumentID);
    return;
  }
  KvtHedgeRuleTier& rules =
      tier == Tier::kBase ? cluster->hedgeRules() : cluster->addonHedgeRules();
  // Stays 0 when the family belongs to no group of rules; its requirement is then refreshed at the
  // end of the recomputation.
  double change = 0;
  if (rules.takeChange()) {
    change = relockGroup(rules.all(), tier);
  } else if (const KvtHedgeRuleTier::Group* group = rules.groupOf(&family)) {
    change = relockGroup(*group, tier);
  }
  bookRequirementChange(instrument, change);
}

/// Locks one tier of the family: within the family at `lockRate`, then across the cluster;
/// what is left stays as the remainder.
void lockTier(const KVTInstrumentInternal& instrument, const KvtProductFamily& record,
              SpbmFamilySums& family, Tier tier, double lockRate) {
  // This rebuilds both remainders from the full side values, which also undoes what hedge rules
  // had taken from them, so the cluster pass has to follow.
  lockWithinFamily(tierOf(family, tier), lockRate);
  lockAcrossCluster(instrument, record, tier);
  // The hedge rules settle only the families they lock. A family that no rule reached would
  // otherwise keep the old sum of remainders in its requirement.
  settleRemaining(tierOf(family, tier));
}

void contributeSides(SpbmTierSums& tier, double& longShare, double& shortShare,
                     const SidedValues& values) {
  // The shares are passed by reference because the difference is taken against the old share,
  // which is then overwritten. A share going from 200 to 250 raises the family's side by 50.
  contribute(tier.longValue, longShare, values.longValue);
  contribute(tier.shortValue, shortShare, values.shortValue);
}

}  // namespace

int32_t KvtCzceSpbmMarginCalculator::recalculate(KVTInstrumentInternal& instrument,
                                                 uint8_t hedgeFlag, Changed changed) {
  const KvtProductFamily* record =
      instrument.product == nullptr ? nullptr : instrument.product->family;
  KvtCzceSpbmAccumulator* own = spbmOf(instrument.accumulator);
  SpbmFamilySums* family = familySumsOf(record);
  // Tested before anything is written, so a failure leaves the sums and the account as they were.
  if (own == nullptr || family == nullptr) {
    KVT_LOG_ERROR("[spbm] margin not booked, instrument %s has no family sums.",
                  instrument.instrumentID);
    return kModelFailed;
  }
  SpbmInstrumentShares& shares = own->shares;
  const SpbmParams params = spbmParamsOf(instrument, hedgeFlag);
  const SpbmVolumes volumes = spbmVolumesOf(instrument);
  const bool options = classOf(instrument) == InstrumentClass::kOptions;
  const FuturesTerms futures{instrument.volumeMultiple, instrument.marketData.preSettlementPrice};

  // Options are valued through their underlying under its block of the same hedge flag.
  std::optional<SpbmParams> underlyingParams;
  std::optional<OptionsTerms> optionsTerms;
  if (options) {
    const KVTInstrumentInternal* underlying = instrument.underlying;
    // The option's values need the underlying's multiplier, price and parameters, so without it
    // the recomputation ends before any share changes.
    if (underlying == nullptr) {
      KVT_LOG_ERROR("underlying instrument invalid.");
      return kModelOk;
    }
    underlyingParams = spbmParamsOf(*underlying, hedgeFlag);
    optionsTerms.emplace(OptionsTerms{params.lotFactor, params.delta, underlying->volumeMultiple,
                                      underlying->marketData.preSettlementPrice,
                                      *underlyingParams});
  } else if (params.timeRange == SpbmTimeRange::kNone) {
    // Only instruments other than options get here, as the options branch does not look at the
    // time range. Earlier shares and the booked requirement remain in place.
    return kModelOk;
  } else if (params.timeRange == SpbmTimeRange::kSingleSide) {
    // Only the larger side counts; the contributions are overwritten, the family's sides stay.
    const SingleSideValues single = singleSideValuesOf(volumes, futures, params);
    shares.longPositionValue = single.longPositionValue;
    shares.buyOrderValue = single.buyOrderValue;
    shares.shortPositionValue = single.shortPositionValue;
    shares.sellOrderValue = single.sellOrderValue;
    // This value enters the requirement outside the comparison with the options floor, and no lock
    // applies to it.
    contribute(family->singleSideValue, shares.singleSideValue, single.singleSideValue);
    bookRequirementChange(instrument, refreshRequirement(*family));
    return kModelOk;
  }

  if (options) {
    // For options the two position shares hold the whole exposure of each side, so both are
    // replaced whatever the event was, and the order shares are not used.
    contributeSides(family->base, shares.longPositionValue, shares.shortPositionValue,
                    optionsExposureOf(volumes, *optionsTerms, false));
  } else if (changed == Changed::kPositions) {
    // Held futures have a locked part besides their two sides, and the three shares are replaced
    // together so that volume moving between locked and open is not counted twice.
    const SidedValues held = futuresPositionValuesOf(volumes, futures, params);
    contribute(family->base.lockedValue, shares.lockedValue, held.lockedValue);
    contributeSides(family->base, shares.longPositionValue, shares.shortPositionValue, held);
  } else if (changed == Changed::kBuyOrders) {
    // Buy orders count on the long side under a share of their own. Sharing one with the positions
    // would make each refresh cancel the other's contribution.
    contribute(family->base.longValue, shares.buyOrderValue,
               buyOrderValueOf(volumes, futures, params));
  } else {
    contribute(family->base.shortValue, shares.sellOrderValue,
               sellOrderValueOf(volumes, futures, params));
  }
  // This may already book an interim requirement with the previous add-on and floor values. If it
  // moves from 1000 to 1100 here and ends at 1080, the account sees +100 and then -20, before the
  // ratio.
  lockTier(instrument, *record, *family, Tier::kBase, params.familyLockRate);

  if (options) {
    // An option has no locked add-on value of its own.
    contributeSides(family->addon, shares.addonLongValue, shares.addonShortValue,
                    optionsExposureOf(volumes, *optionsTerms, true));
  } else {
    // Unlike the base values, these are computed in full for each kind of event, so `changed`
    // plays no part.
    const SidedValues addon = futuresAddonValuesOf(volumes, futures, params);
    contribute(family->addon.lockedValue, shares.addonLockedValue, addon.lockedValue);
    contributeSides(family->addon, shares.addonLongValue, shares.addonShortValue, addon);
  }
  lockTier(instrument, *record, *family, Tier::kAddon, params.familyAddonLockRate);

  if (options) {
    const FloorValues floor = optionsFloorOf(volumes, *optionsTerms, params.floorRate);
    contribute(family->putFloorSum, shares.putFloorValue, floor.putFloor);
    contribute(family->callFloorSum, shares.callFloorValue, floor.callFloor);
    // Taken over the family's sums, not per instrument: put floors of 300 and call floors of 200
    // give 300, even if they come from different options.
    family->optionsFloor = std::max(family->putFloorSum, family->callFloorSum);
    // The price passed here is the option's own pre-settlement price, while the terms carry that
    // of the underlying.
    const OptionsValues values = optionsValuesOf(volumes, *optionsTerms, params.longOptionsFactor,
                                                 instrument.marketData.preSettlementPrice);
    contribute(family->longOptionsValueSum, shares.longOptionsValue, values.longOptionsValue);
    contribute(family->soldOptionsValueSum, shares.soldOptionsValue, values.soldOptionsValue);
    // Long options lower the requirement and sold ones raise it, since the net value is subtracted
    // there.
    family->netOptionsValue = family->longOptionsValueSum - family->soldOptionsValueSum;
  }
  // Needed even after both locks: the floor and net options value changed since, and a family
  // outside the hedge rules has not been refreshed yet.
  bookRequirementChange(instrument, refreshRequirement(*family));
  return kModelOk;
}

int32_t KvtCzceSpbmMarginCalculator::bookOrder(KvtOrderHandle* handle, OrderEvent event,
                                               KVTTradeInternal* trade) {
  KVTOrderInternal* order = recordOf(handle);
  KVTInstrumentInternal* instrument = order == nullptr ? nullptr : order->instrumentRecord;
  if (instrument == nullptr) return kModelOk;
  const std::optional<int64_t> lots =
      lotsToBook(*order, kMarginBits, event, trade != nullptr ? trade->volume : 0);
  // No value means the event books nothing, neither premium nor margin. Otherwise the lots serve
  // only the premium, as the recomputation takes its volumes from the instrument.
  if (!lots.has_value()) return kModelOk;

  const InstrumentClass kind = classOf(*instrument);
  const uint8_t direction = order->direction;
  if (kind == InstrumentClass::kOptions && isBuy(direction)) {
    bookFrozenPremium(*instrument, frozenPremiumOf(double(*lots), order->price,
                                                   double(instrument->volumeMultiple)));
  }
  // Close orders are valued like opens: the recomputation reads the volumes they froze.
  if (kind != InstrumentClass::kOther && (isBuy(direction) || isSell(direction))) {
    // Options have no separate path for orders, so either direction asks for the full refresh of
    // both sides.
    const Changed changed = kind == InstrumentClass::kOptions ? Changed::kPositions
                            : isBuy(direction)                ? Changed::kBuyOrders
                                                              : Changed::kSellOrders;
    return recalculate(*instrument, order->hedgeFlag, changed);
  }
  // Also reached when the class is known but the direction is neither buy nor sell. No premium has
  // been booked by then.
  KVT_LOG_ERROR("freeze margin by order failed, order content error: product class unknown: %u",
                productClassOf(*instrument));
  return kErrInvalidArgument;
}

int32_t KvtCzceSpbmMarginCalculator::updateMargin(KVTTradeInternal* trade) {
  KVTInstrumentInternal* instrument = trade == nullptr ? nullptr : trade->getInstrument();
  if (instrument == nullptr) return kModelOk;
  // Comes before the class and direction are checked, so the cost stays booked when the trade is
  // then answered with an error.
  bookTradeCost(*instrument, *trade);
  // The hedge flag that chose this model values the trade.
  const KVTOrderInternal* order = recordOf(trade->orderHandle());
  const uint8_t hedgeFlag = order != nullptr ? order->hedgeFlag : trade->hedgeFlag;
  switch (classOf(*instrument)) {
    case InstrumentClass::kFutures:
      if (!isBuy(trade->direction) && !isSell(trade->direction)) break;
      return recalculate(*instrument, hedgeFlag, Changed::kPositions);
    case InstrumentClass::kOptions: {
      // The order's direction takes precedence for options and the trade's is used only without an
      // order, whereas futures check the trade's own.
      const uint8_t direction = order != nullptr ? order->direction : trade->direction;
      if (!isBuy(direction) && !isSell(direction)) break;
      bookPremium(*instrument, tradePremiumOf(direction, double(trade->volume), trade->price,
                                              double(instrument->volumeMultiple)));
      return recalculate(*instrument, hedgeFlag, Changed::kPositions);
    }
    case InstrumentClass::kOther:
      break;
  }
  KVT_LOG_ERROR("update margin by trade failed, order content error: product class unknown: %u.",
                productClassOf(*instrument));
  return kErrInvalidArgument;
}

void KvtCzceSpbmMarginCalculator::bookYesterdaySide(KVTInstrumentInternal& instrument,
                                                    uint8_t hedgeFlag, const KVTPrePosition& record,
                                                    bool longSide) {
  const uint32_t volume = longSide ? record.longYdPosition : record.shortYdPosition;
  if (KVTPositionInternal* position =
          longSide ? instrument.longPosition : instrument.shortPosition) {
    // Only the cost depends on the position record; without one the recomputation below still
    // runs.
    position->positionCost += openingCostOf(double(volume), record.preSettlementPrice);
  }
  if (classOf(instrument) != InstrumentClass::kOther) {
    // The record's volume is not passed on: the values come from the instrument's volumes, which
    // must already include yesterday's holding.
    recalculate(instrument, hedgeFlag, Changed::kPositions);
    return;
  }
  if (longSide) {
    KVT_LOG_ERROR("product class unsupported: %u, long pre-position: instrument-id=%s, volume=%d",
                  productClassOf(instrument), instrument.instrumentID, static_cast<int>(volume));
  } else {
    KVT_LOG_ERROR("product class unsupported: %u, short pre-position: instrument-id=%s, volume=%d",
                  productClassOf(instrument), instrument.instrumentID, static_cast<int>(volume));
  }
}

int32_t KvtCzceSpbmMarginCalculator::updateMarginByPrePosition(uint8_t hedgeFlag,
                                                               KvtPrePositionGroup* group) {
  const KVTPrePositionInternal* record = group == nullptr ? nullptr : group->getRecord(hedgeFlag);
  KVTInstrumentInternal* instrument = record == nullptr ? nullptr : group->instrument();
  if (instrument == nullptr) return kModelOk;
  // Read as signed, so 0 and anything above 2147483647 are skipped as not positive.
  if (static_cast<int32_t>(record->longYdPosition) > 0) {
    bookYesterdaySide(*instrument, hedgeFlag, *record, true);
  }
  if (static_cast<int32_t>(record->shortYdPosition) > 0) {
    bookYesterdaySide(*instrument, hedgeFlag, *record, false);
  }
  return kModelOk;
}

}  // namespace kvt
