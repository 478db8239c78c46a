// A combination instrument: two leg instruments with a direction each, a comb type, a
// priority per comb hedge flag and the combined position of each flag published.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <kvt/kvt_records.h>

#include "model/comb_position.h"
#include "model/exchange_code.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtCombProduct;
class KvtPositionCombinator;
struct KVTExchangeInternal;
struct KVTInstrumentInternal;

/// The comb type of a wire code: '0'..'9' -> 0..9, 'A'..'E' -> 1..5, 'a' -> 10, else 255.
uint8_t combTypeOf(char code);
inline constexpr uint8_t kUnknownCombType = 255;

/// A leg's direction: 1 buy, 2 sell, 0 for a code that is neither.
enum CombLegDirection : uint8_t { kLegOther = 0, kLegBuy = 1, kLegSell = 2 };

/// Lives until the comb instrument container is cleared; owns its comb positions.
class KvtCombInstrument : public KVTCombInstrument {
 public:
  KvtCombInstrument();
  ~KvtCombInstrument();
  KvtCombInstrument(const KvtCombInstrument&) = delete;
  KvtCombInstrument& operator=(const KvtCombInstrument&) = delete;

  const KVTCombInstrument* publicPart() const { return this; }

  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id);

  /// Identity, type, flag, leg directions and per-lot value of the field, then as update.
  void set(const FtdPreCombInstrument& field);
  /// The field's comb hedge flag: its priority, and its comb position made current. A flag
  /// outside '0'..'4' is logged and changes nothing.
  void update(const FtdPreCombInstrument& field);
  /// For a flag below 5: the flag's comb position is made, or its volumes reset while it
  /// holds no details, and becomes the current one.
  void initCombPosition(uint8_t combHedgeFlag);

  /// The leg link; the comb instrument joins the leg's list once. Null ignored.
  void setLeftInstrument(KVTInstrumentInternal* instrument);
  void setRightInstrument(KVTInstrumentInternal* instrument);
  /// With both legs linked: strike gap and the legs' values per lot. 0.
  int32_t calcLegValues();

  int32_t setCombProduct(KvtCombProduct* product);
  int32_t clearCombProduct();
  /// Whether the comb product registered for the comb instrument has this ID. No comb product
  /// is registered apart from the link, so no ID matches.
  bool isCombProduct(std::string_view id) const {
    (void)id;
    return false;
  }
  /// Comb product -> comb product group -> exchange; null where a link is missing.
  KVTExchangeInternal* exchange() const;
  KvtPositionCombinator* getPositionCombinator() const;

  /// The current comb position of a flag; null for a flag above 4 or one not published.
  KVTCombPositionInternal* combPositionOf(uint8_t combHedgeFlag) const;
  /// The priority of a flag; 0 for a flag above 4.
  int32_t priorityOf(uint8_t combHedgeFlag) const;

  uint32_t index = 0;
  KvtCombProduct* combProduct = nullptr;
  KVTInstrumentInternal* leftInstrument = nullptr;
  uint8_t leftDirection = kLegOther;
  KVTInstrumentInternal* rightInstrument = nullptr;
  uint8_t rightDirection = kLegOther;
  /// Both legs are priced with the ratios of hedge index 1.
  uint8_t leftHedgeIndex = 1;
  uint8_t rightHedgeIndex = 1;
  /// The larger priority is uncombined first.
  int32_t combPriority[kCombHedgeFlagCount] = {};
  KVTCombPositionInternal* currentCombPosition[kCombHedgeFlagCount] = {};
  double strikeGap = 0;
  /// strikeGap x left volume multiple.
  double strikeGapValue = 0;
  /// A leg's volume multiple x its pre-settlement price.
  double leftValue = 0;
  double rightValue = 0;
  /// The per-lot combination margin the field carries.
  double fieldValue = 0;

 private:
  std::unique_ptr<KVTCombPositionInternal> combPositions_[kCombHedgeFlagCount];
};

}  // namespace kvt
