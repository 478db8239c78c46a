#include "calc/common/comb_margin.h"

#include <cmath>

#include "calc/common/calc_results.h"
#include "calc/common/event_side.h"
#include "foundation/log.h"
#include "model/account.h"
#include "model/comb_instrument.h"
#include "model/comb_position.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position.h"

namespace kvt {
namespace {

/// How a comb type splits the legs' margin.
enum class CombRule : uint8_t {
  kLargerLeg,               // the leg with the larger exchange margin keeps its price margin
  kShortLegShare,           // the short leg keeps a share of its settlement margin
  kSpreadCap,               // the short leg keeps its settlement margin, capped by the strike gap
  kCas,                     // not supported
  kMarginPlusValue,         // one leg keeps its settlement margin, the other its value
  kFuturesLegShare,         // the futures leg keeps a share of its price margin
  kFuturesMarginPlusValue,  // as margin plus value, the futures leg keeping the margin
};

constexpr CombRule kRuleOfCombType[kMaxCombType + 1] = {
    CombRule::kLargerLeg,
    CombRule::kShortLegShare,
    CombRule::kLargerLeg,
    CombRule::kLargerLeg,
    CombRule::kShortLegShare,
    CombRule::kSpreadCap,
    CombRule::kCas,
    CombRule::kMarginPlusValue,
    CombRule::kMarginPlusValue,
    CombRule::kFuturesLegShare,
    CombRule::kFuturesMarginPlusValue,
};

/// Exchange margins this close count as equal; the legs' values decide then.
constexpr double kEqualMarginTolerance = 1e-10;

enum class Step : uint8_t { kCombine, kUncombine };

struct Leg {
  KVTPositionInternal* position = nullptr;
  LegMargins margins;
};

/// What the pair keeps of each leg, and the choice it made.
struct Kept {
  double left = 0;
  double right = 0;
  uint8_t choice = kRightLegChosen;
  uint8_t capped = 0;
};

KVTPositionInternal* legPositionOf(const KVTPositionDetailInternal* detail) {
  return detail == nullptr ? nullptr : detail->position;
}

KVTInstrumentInternal* legInstrumentOf(const KVTPositionDetailInternal* detail) {
  const KVTPositionInternal* position = legPositionOf(detail);
  return position == nullptr ? nullptr : position->instrument;
}

/// The three amounts of a leg of `lots` at its detail's open price. A leg of another class
/// has none.
LegMargins legMarginsOf(const SingleSideFormulas& formulas, const KVTInstrumentInternal& instrument,
                        uint8_t hedgeFlag, uint8_t direction, double openPrice, double lots,
                        bool left) {
  LegMargins out;
  switch (classOf(instrument)) {
    case InstrumentClass::kFutures:
      formulas.futures.calculateOpenMargins(instrument, hedgeFlag, direction, openPrice, lots, out);
      break;
    case InstrumentClass::kOptions:
      formulas.options.calculateOpenMargins(instrument, hedgeFlag, direction, openPrice, lots, out);
      break;
    case InstrumentClass::kOther:
      if (left) {
        KVT_LOG_ERROR("left instrument product unknown: %u", productClassOf(instrument));
      } else {
        KVT_LOG_ERROR("right instrument product unknown: %u", productClassOf(instrument));
      }
      break;
  }
  return out;
}

/// One leg keeps its settlement margin, the other the value of its lots.
Kept marginPlusValue(bool leftChosen, const Leg& left, const Leg& right,
                     const KvtCombInstrument& comb, double lots) {
  if (leftChosen) {
    return {left.margins.atSettlement, lots * comb.rightValue, kLeftLegChosen};
  }
  return {lots * comb.leftValue, right.margins.atSettlement, kRightLegChosen};
}

/// A share of one leg's amount, nothing of the other.
Kept shareOf(bool leftChosen, double leftAmount, double rightAmount) {
  if (leftChosen) return {leftAmount, 0, kLeftLegChosen};
  return {0, rightAmount, kRightLegChosen};
}

Kept keptOf(CombRule rule, const SingleSideFormulas& formulas, const KvtCombInstrument& comb,
            const Leg& left, const Leg& right, const KVTCombPositionDetailInternal& detail,
            double lots, Step step) {
  const LegMargins& l = left.margins;
  const LegMargins& r = right.margins;
  const bool leftShort = left.position->direction == KVT_POSITION_DIRECTION_SHORT;
  const KVTInstrumentInternal* leftInstrument = left.position->instrument;
  const bool leftFutures =
      leftInstrument != nullptr && classOf(*leftInstrument) == InstrumentClass::kFutures;
  switch (rule) {
    case CombRule::kLargerLeg:
      // Ties go to the left leg.
      return shareOf(r.exchange <= l.exchange, l.atPrice, r.atPrice);
    case CombRule::kShortLegShare:
      return shareOf(leftShort, formulas.combShortLegFactor * l.atSettlement,
                     formulas.combShortLegFactor * r.atSettlement);
    case CombRule::kSpreadCap: {
      const double cap = lots * comb.strikeGapValue;
      const LegMargins& chosen = leftShort ? l : r;
      // A split decides as the combining did, so an exact tie leaves nothing behind.
      const bool capped = step == Step::kCombine ? chosen.exchange > cap : detail.capped != 0;
      Kept kept = shareOf(leftShort, capped ? cap : l.atSettlement, capped ? cap : r.atSettlement);
      kept.capped = capped ? 1 : 0;
      return kept;
    }
    case CombRule::kMarginPlusValue: {
      bool leftChosen = detail.legChoice == kLeftLegChosen;
      if (step == Step::kCombine) {
        leftChosen = std::fabs(l.exchange - r.exchange) > kEqualMarginTolerance
                         ? l.exchange >= r.exchange
                         : comb.rightValue > comb.leftValue;
      }
      return marginPlusValue(leftChosen, left, right, comb, lots);
    }
    case CombRule::kFuturesLegShare:
      return shareOf(leftFutures, formulas.combFuturesLegFactor * l.atPrice,
                     formulas.combFuturesLegFactor * r.atPrice);
    case CombRule::kFuturesMarginPlusValue:
      return marginPlusValue(leftFutures, left, right, comb, lots);
    case CombRule::kCas:
      break;
  }
  return {};
}

int32_t bookCombination(const SingleSideFormulas& formulas, KVTCombPositionDetailInternal* detail,
                        int32_t volume, Step step) {
  KVTCombPositionInternal* combPosition = detail == nullptr ? nullptr : detail->combPosition;
  KvtCombInstrument* comb = combPosition == nullptr ? nullptr : combPosition->combInstrument;
  if (comb == nullptr) return kErrInvalidArgument;
  const uint8_t type = comb->combType;
  if (type > kMaxCombType) {
    if (step == Step::kCombine) {
      KVT_LOG_ERROR("update combined margin failed, comb-type invalid: %u", unsigned{type});
    } else {
      KVT_LOG_ERROR("update uncombined margin failed, comb-type invalid: %u", unsigned{type});
    }
    return kErrCombTypeInvalid;
  }
  KVTInstrumentInternal* leftInstrument = legInstrumentOf(detail->leftDetail);
  KVTInstrumentInternal* rightInstrument = legInstrumentOf(detail->rightDetail);
  if (leftInstrument == nullptr || rightInstrument == nullptr) return kErrInvalidArgument;
  KvtAccount* account = leftInstrument->account();
  const CombRule rule = kRuleOfCombType[type];
  if (rule == CombRule::kCas) {
    KVT_LOG_ERROR("comb-type(CAS) not supported.");
    if (account != nullptr) account->addMargin(0);
    return kModelOk;
  }

  const double lots = volume;
  const Leg left{detail->leftDetail->position,
                 legMarginsOf(formulas, *leftInstrument, comb->leftHedgeIndex, comb->leftDirection,
                              detail->leftDetail->openPrice, lots, true)};
  const Leg right{detail->rightDetail->position,
                  legMarginsOf(formulas, *rightInstrument, comb->rightHedgeIndex,
                               comb->rightDirection, detail->rightDetail->openPrice, lots, false)};
  const Kept kept = keptOf(rule, formulas, *comb, left, right, *detail, lots, step);
  const double legMargin = left.margins.atPrice + right.margins.atPrice;
  const double combMargin = kept.left + kept.right;
  // Combining gives up what the legs would carry beyond what the pair keeps; a split takes it
  // back.
  const double sign = step == Step::kCombine ? 1.0 : -1.0;
  if (step == Step::kCombine) {
    detail->legMargin = legMargin;
    detail->combMargin = combMargin;
    detail->capped = kept.capped;
  } else {
    detail->legMargin -= legMargin;
    detail->combMargin -= combMargin;
  }
  detail->legChoice = kept.choice;
  combPosition->legMargin += sign * legMargin;
  combPosition->combMargin += sign * combMargin;
  left.position->chargedMargin -= sign * (left.margins.atPrice - kept.left);
  right.position->chargedMargin -= sign * (right.margins.atPrice - kept.right);
  if (account != nullptr) account->addMargin(-sign * (legMargin - combMargin));
  return kModelOk;
}

}  // namespace

int32_t updateCombinedMargin(const SingleSideFormulas& formulas,
                             KVTCombPositionDetailInternal* detail, int32_t volume) {
  return bookCombination(formulas, detail, volume, Step::kCombine);
}

int32_t updateUncombinedMargin(const SingleSideFormulas& formulas,
                               KVTCombPositionDetailInternal* detail, int32_t volume) {
  return bookCombination(formulas, detail, volume, Step::kUncombine);
}

}  // namespace kvt
