/*
 * Turns the fields received for a combination instrument into its record and links it to its legs,
 * its product and its comb positions. Setting a field decodes the identity and then runs the
 * update, which handles one comb hedge flag, its priority and its position, so the flags fill up
 * one field at a time. Leg values can be computed only after both legs are linked. The exchange
 * and its position combinator are not stored but looked up through the comb product on each call.
 */
#include "model/comb_instrument.h"

#include <cmath>

#include "foundation/log.h"
#include "model/comb_product.h"
#include "model/exchange.h"
#include "model/instrument.h"
#include "model/order_codes.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// A leg reads its direction as an order does.
static_assert(directionOf('0') == kLegBuy && directionOf('1') == kLegSell &&
              directionOf('2') == kLegOther);

constexpr uint8_t kUnknownCombFlag = 255;
// The one lower-case comb type code, after the digits and the capitals.
constexpr char kLastCombTypeCode = 'a';
constexpr uint8_t kLastCombType = 10;

uint8_t flagOf(char code) {
  if (code == '0' || code == '1') return static_cast<uint8_t>(code - '0');
  return kUnknownCombFlag;
}

/// Adds `combInstrument` to the leg's list unless it is listed.
void joinLeg(KVTInstrumentInternal* leg, KvtCombInstrument* combInstrument) {
  // The list is searched first because a link can be set again, or one instrument can be both
  // legs; either way the comb instrument is listed once.
  for (size_t i = 0; i < leg->combInstrumentCount(); ++i) {
    if (leg->combInstrument(i) == combInstrument) return;
  }
  leg->addCombInstrument(combInstrument);
}

}  // namespace

uint8_t combTypeOf(char code) {
  if (code >= '0' && code <= '9') return static_cast<uint8_t>(code - '0');
  // Letters share numbers with digits: 'C' gives 3 just as '3' does, so the code cannot be
  // recovered from the type.
  if (code >= 'A' && code <= 'E') return static_cast<uint8_t>(code - 'A' + 1);
  if (code == kLastCombTypeCode) return kLastCombType;
  return kUnknownCombType;
}

KvtCombInstrument::KvtCombInstrument() : KVTCombInstrument{} {}

KvtCombInstrument::~KvtCombInstrument() = default;

void KvtCombInstrument::setID(std::string_view id) {
  // The public member may be full, without a terminator.
  const size_t copied = std::min(id.size(), sizeof combInstrumentID);
  // Clearing the whole member first keeps the tail of a longer earlier ID from showing behind a
  // shorter new one.
  std::memset(combInstrumentID, 0, sizeof combInstrumentID);
  std::memcpy(combInstrumentID, id.data(), copied);
}

void KvtCombInstrument::set(const FtdPreCombInstrument& field) {
  copyBytes(combInstrumentID, field.combInstrumentID);
  combInstrumentIndex = field.combInstrumentIndex;
  combType = combTypeOf(field.combType);
  flag = flagOf(field.combFlag);
  leftDirection = directionOf(field.leftDirection);
  rightDirection = directionOf(field.rightDirection);
  fieldValue = field.combValue;
  // Runs last and may reject the hedge flag; the identity set above stays in place even then.
  update(field);
}

void KvtCombInstrument::update(const FtdPreCombInstrument& field) {
  // The cast to an unsigned byte lets one comparison reject codes on both sides: '4' gives 4,
  // while '/', just below '0', gives -1, which becomes 255.
  const uint32_t hedgeFlag = static_cast<uint8_t>(field.combHedgeFlag - '0');
  if (hedgeFlag >= kCombHedgeFlagCount) {
    const std::string_view id = boundedText(field.combInstrumentID);
    KVT_LOG_ERROR("comb-hedge-flag invalid: %u, comb-instrument-id=%.*s", hedgeFlag,
                  static_cast<int>(id.size()), id.data());
    return;
  }
  // Only the low 32 bits of the slot are the priority.
  combPriority[hedgeFlag] = static_cast<int32_t>(static_cast<uint32_t>(field.combPriority.value()));
  initCombPosition(static_cast<uint8_t>(hedgeFlag));
}

void KvtCombInstrument::initCombPosition(uint8_t hedgeFlag) {
  if (hedgeFlag >= kCombHedgeFlagCount) return;
  std::unique_ptr<KVTCombPositionInternal>& position = combPositions_[hedgeFlag];
  if (position == nullptr) {
    position = std::make_unique<KVTCombPositionInternal>();
    position->setCombInstrument(this);
    position->setCombHedgeFlag(hedgeFlag);
  } else if (position->getCombPositionDetailCount() == 0) {
    // A repeated field must not wipe volume its details still account for.
    position->resetVolumes();
  }
  // The position is made once per flag and then reused, so this pointer stays valid as long as the
  // comb instrument lives.
  currentCombPosition[hedgeFlag] = position.get();
}

void KvtCombInstrument::setLeftInstrument(KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) return;
  leftInstrument = instrument;
  joinLeg(instrument, this);
}

void KvtCombInstrument::setRightInstrument(KVTInstrumentInternal* instrument) {
  if (instrument == nullptr) return;
  rightInstrument = instrument;
  joinLeg(instrument, this);
}

int32_t KvtCombInstrument::calcLegValues() {
  if (leftInstrument == nullptr || rightInstrument == nullptr) return 0;
  const double leftMultiple = leftInstrument->volumeMultiple;
  const double rightMultiple = rightInstrument->volumeMultiple;
  // Strikes 3000 and 3100 with a left multiple of 10 give a gap of 100 and a gap value of 1000;
  // the absolute difference makes the gap the same whichever leg is higher.
  strikeGap = std::fabs(leftInstrument->strike - rightInstrument->strike);
  strikeGapValue = strikeGap * leftMultiple;
  leftValue = leftMultiple * leftInstrument->marketData.preSettlementPrice;
  rightValue = rightMultiple * rightInstrument->marketData.preSettlementPrice;
  return 0;
}

int32_t KvtCombInstrument::setCombProduct(KvtCombProduct* product) {
  combProduct = product;
  return 0;
}

int32_t KvtCombInstrument::clearCombProduct() {
  combProduct = nullptr;
  return 0;
}

KVTExchangeInternal* KvtCombInstrument::exchange() const {
  if (combProduct == nullptr || combProduct->group == nullptr) return nullptr;
  return combProduct->group->exchange;
}

KvtPositionCombinator* KvtCombInstrument::getPositionCombinator() const {
  const KVTExchangeInternal* owner = exchange();
  return owner == nullptr ? nullptr : owner->positionCombinator();
}

KVTCombPositionInternal* KvtCombInstrument::combPositionOf(uint8_t hedgeFlag) const {
  return hedgeFlag < kCombHedgeFlagCount ? currentCombPosition[hedgeFlag] : nullptr;
}

// A priority can itself be 0, so the result does not tell a flag out of range from a real 0.
int32_t KvtCombInstrument::priorityOf(uint8_t hedgeFlag) const {
  return hedgeFlag < kCombHedgeFlagCount ? combPriority[hedgeFlag] : 0;
}

}  // namespace kvt
