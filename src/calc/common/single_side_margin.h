// The single-side margin model of GFEX and DCE: every position is charged in full on its own
// side (there is no larger-side rule), an order's frozen margin is charged through its
// product's long frozen total, and combination margins lower the charge of combined legs.
// The three calculators that use it differ in a few visible rules, given as parameters.
#pragma once

#include <cstdint>

#include "calc/common/event_side.h"
#include "calc/common/order_event.h"
#include "calc/common/single_side_formulas.h"
#include "model/calculator_records.h"
#include "model/margin_features.h"

namespace kvt {

/// Where the start-of-day margin comes from.
enum class StartOfDay : uint8_t {
  kPreSinglePositions,  // one record per carried-over single position
  kPrePositions,        // the long and short volume of each instrument and hedge flag
};

/// What sets one user of the model apart.
struct SingleSideRules {
  /// Prefix of the order and trade error lines, such as "[dce:mssm] ".
  const char* tag;
  /// Prefixes of the start-of-day error lines of the long and of the short side.
  const char* longStartOfDayTag;
  const char* shortStartOfDayTag;
  /// What a failed step answers.
  int32_t failure;
  /// Options buyers freeze and pay premium here; otherwise they are another calculator's
  /// and the model books only seller and exercise margin.
  bool booksPremium;
  /// Options orders and trades whose direction is neither buy nor sell fail; otherwise they
  /// are passed over.
  bool optionsNeedDirection;
  /// The trade's error line names the product class.
  bool updateNamesClass;
  /// Every frozen amount counts on both sides' totals; otherwise only where the instrument
  /// is not margined single-side.
  bool freezesBothSides;
  StartOfDay startOfDay;
  bool combines;
  /// An exercise order reaching the remainder or trade release is logged.
  bool warnsExerciseRelease;
};

/// One instance per calculator; runs on the session's storage thread and takes no lock.
class SingleSideMargin {
 public:
  explicit SingleSideMargin(const SingleSideRules& rules) : rules_(rules) {}

  void applyMarginFeatures(const KvtMarginFeatures& features) { formulas_.apply(features); }

  int32_t updateMarginByPrePosition(uint8_t hedgeFlag, KvtPrePositionGroup* group);
  int32_t updateMarginByPreSinglePosition(uint8_t hedgeFlag, KvtPreSinglePositionGroup* group);
  /// Every order event: the lots the flags allow, valued and booked on the event's side.
  /// `trade` is set for the release of a trade's lots.
  int32_t bookOrder(KvtOrderHandle* handle, OrderEvent event, const KVTTradeInternal* trade);
  int32_t updateMargin(KVTTradeInternal* trade);
  int32_t updatePositionProfit(KVTInstrumentInternal* instrument, double price);
  int32_t updateOptionsMargin(KVTInstrumentInternal* instrument, double price);
  int32_t updateCombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);
  int32_t updateUncombinedMargin(KVTCombPositionDetailInternal* detail, int32_t volume);

  // The bookings, each a delta (negative to take back).
  /// Margin and charged margin of a side's position, the instrument and every level up, and
  /// the account.
  void addMargin(KVTInstrumentInternal& instrument, Side side, double amount);
  /// Frozen margin of a side's position and of the side's totals (and of the other side's,
  /// as the rules say); then the product's frozen charged margin follows its long frozen
  /// total, which is what the account's frozen margin sees.
  void addFrozenMargin(KVTInstrumentInternal& instrument, Side side, double amount);
  void addLongMargin(KVTInstrumentInternal& instrument, double amount) {
    addMargin(instrument, Side::kLong, amount);
  }
  void addShortMargin(KVTInstrumentInternal& instrument, double amount) {
    addMargin(instrument, Side::kShort, amount);
  }
  void addLongFrozenMargin(KVTInstrumentInternal& instrument, double amount) {
    addFrozenMargin(instrument, Side::kLong, amount);
  }
  void addShortFrozenMargin(KVTInstrumentInternal& instrument, double amount) {
    addFrozenMargin(instrument, Side::kShort, amount);
  }
  void removeLongFrozenMargin(KVTInstrumentInternal& instrument, double amount) {
    addFrozenMargin(instrument, Side::kLong, -amount);
  }
  void removeShortFrozenMargin(KVTInstrumentInternal& instrument, double amount) {
    addFrozenMargin(instrument, Side::kShort, -amount);
  }

  const SingleSideFormulas& formulas() const { return formulas_; }
  const SingleSideRules& rules() const { return rules_; }

 private:
  /// An options order's share of an event; false for a direction that fails.
  bool bookOptionsOrder(KVTInstrumentInternal& instrument, const KVTOrderInternal& order,
                        OrderEvent event, int64_t lots);
  /// One side of a start-of-day holding of `lots` at `price`: its cost, then its margin,
  /// each formula asked only for its own class. 0, or the failure.
  template <class FuturesMargin, class OptionsMargin>
  int32_t bookStartOfDay(KVTInstrumentInternal& instrument, Side side, double lots, double price,
                         FuturesMargin futuresMargin, OptionsMargin optionsShortMargin);
  void logOrderFailure(OrderEvent event, unsigned productClass) const;

  SingleSideRules rules_;
  SingleSideFormulas formulas_;
};

}  // namespace kvt
