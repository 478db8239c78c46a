/*
 * Holds one instrument's record and keeps its order and quote message templates filled in. The
 * constructor ties the embedded records to the instrument, setInstrument loads the terms, and
 * setProduct links it upwards. exchange() and the getters built on it walk from product to group
 * to exchange, and give null while a link is absent. Volume changes go to the side's position and
 * through rollUp to the totals. The list of comb instruments has its own spin lock; the other
 * members are used here without one.
 */
#include "model/instrument.h"

#include <cstring>

#include "foundation/log.h"
#include "model/account.h"
#include "model/exchange.h"
#include "model/model_results.h"
#include "model/order_commission.h"
#include "model/position.h"
#include "model/product.h"
#include "model/product_group.h"
#include "model/record_text.h"

namespace kvt {
namespace {

constexpr char kCallDigit = '1';
constexpr char kPutDigit = '2';
constexpr char kSingleSideMarginDigit = '1';
// The declaration fee applies to instruments of fee types 0 and 1.
constexpr uint8_t kLastDeclarationFeeType = 1;
constexpr uint8_t kStatusAlarm = KVT_INSTRUMENT_STATUS_ALARM;
// Quote messages carry the hedge flag of both sides as this digit.
constexpr char kQuoteHedgeDigit = '1';

// Digits map to their own value, so '3' gives 3, and 'a' gives the alarm status. Everything else,
// 'b' for instance, gives KVT_INSTRUMENT_STATUS_INVALID.
uint8_t statusOf(char code) {
  if (code >= '0' && code <= '9') return static_cast<uint8_t>(code - '0');
  if (code == 'a') return kStatusAlarm;
  return KVT_INSTRUMENT_STATUS_INVALID;
}

// Codes '1' to '4' become 1 to 4; any other byte, a zero byte included, becomes 0.
uint8_t enterReasonOf(char code) {
  return code >= '1' && code <= '4' ? static_cast<uint8_t>(code - '0') : 0;
}

}  // namespace

// The embedded records store the address of this object, so it has to stay where it was built;
// moving or copying it would leave them pointing at the old place.
KVTInstrumentInternal::KVTInstrumentInternal() : KVTInstrument{} {
  marketData.instrument = this;
  for (uint8_t h = 0; h < kHedgeIndexCount; ++h) {
    marginRatios[h].instrument = this;
    commissionRatios[h].instrument = this;
    combMarginParams[h].instrument = this;
  }
  templates[kOrderInsert].kind = static_cast<uint8_t>(FastKind::OrderInsert);
  templates[kQuoteInsert].kind = static_cast<uint8_t>(FastKind::QuoteInsert);
  templates[kQuoteInsertEx].kind = static_cast<uint8_t>(FastKind::QuoteInsertEx);
  // A message begins with its kind byte, so it is set for every slot before any other content is
  // written.
  for (MessageTemplate& slot : templates) slot.message()[0] = slot.kind;
  declarationFee = std::make_unique<KvtOrderCommission>(this);
}

KVTInstrumentInternal::~KVTInstrumentInternal() = default;

// The container passes the record's place in its list. Change the index only through here, or the
// copies in the embedded records fall out of step.
void KVTInstrumentInternal::setIndex(uint32_t i) {
  index = i;
  marketData.index = i;
  for (uint8_t h = 0; h < kHedgeIndexCount; ++h) {
    marginRatios[h].index = i;
    commissionRatios[h].index = i;
    combMarginParams[h].index = i;
  }
}

void KVTInstrumentInternal::setID(std::string_view id) {
  copyText(instrumentID, id);
}

// A linked product decides; optionsType counts only while there is no product.
bool KVTInstrumentInternal::isOptions() const {
  if (product != nullptr) return product->isOptions();
  return optionsType == KVT_OPTIONS_TYPE_CALL || optionsType == KVT_OPTIONS_TYPE_PUT;
}

// Running this again on a linked instrument drops the underlying and resets the status to 0, so
// setUnderlyingInstrument and setStatus belong after it. The product and position links stay.
void KVTInstrumentInternal::setInstrument(const FtdPreInstrument& field) {
  instrumentIndex = field.instrumentIndex;
  strike = field.strikePrice;
  optionPositionPrice = field.preSettlementPrice;
  frozenMarginPrice = field.preSettlementPrice;
  underlyingMultiple = field.underlyingMultiple;
  underlying = nullptr;
  declarationFeeEnabled = field.declarationFeeType <= kLastDeclarationFeeType;

  copyText(instrumentID, field.instrumentID);
  deliveryYear = field.deliveryYear;
  deliveryMonth = field.deliveryMonth;
  maxMarketOrderVolume = field.maxMarketOrderVolume;
  minMarketOrderVolume = field.minMarketOrderVolume;
  maxLimitOrderVolume = field.maxLimitOrderVolume;
  minLimitOrderVolume = field.minLimitOrderVolume;
  priceTick = field.priceTick;
  volumeMultiple = field.volumeMultiple;

  // Set before the isOptions() call below, which falls back on this value while no product is
  // linked.
  optionsType = field.optionsType == kCallDigit  ? KVT_OPTIONS_TYPE_CALL
                : field.optionsType == kPutDigit ? KVT_OPTIONS_TYPE_PUT
                                                 : KVT_OPTIONS_TYPE_NONE;
  std::memcpy(expireDate, field.expireDate, sizeof expireDate);
  singleSideMargin = field.allowDelivPersonOpen == kSingleSideMarginDigit;
  // An option does not keep the single-side flag: the conflict is logged, the flag is cleared and
  // loading goes on.
  if (singleSideMargin && isOptions()) {
    KVT_LOG_ERROR("options margin is not allowed to calculate with singleSideMargin.");
    singleSideMargin = 0;
  }
  instrumentStatus = 0;

  marketData.preSettlementPrice = field.preSettlementPrice;
  marketData.secondPrice = field.secondPrice;
  marketData.upperLimitPrice = field.upperLimitPrice;
  marketData.lowerLimitPrice = field.lowerLimitPrice;
  // Passes the new price to the yesterday positions linked so far; setPrePosition itself stores
  // only the pointer and copies no price.
  for (KVTPrePosition* prePosition : prePositions) {
    if (prePosition != nullptr) prePosition->preSettlementPrice = field.preSettlementPrice;
  }

  auto* insert = orderInsertTemplate().as<KvtOrderInsertMessage>();
  insert->head.messageId = static_cast<uint8_t>(FastKind::OrderInsert);
  // Clearing first removes the tail of a longer earlier ID: when "ab2501" is replaced by "ab25",
  // the bytes "01" would otherwise stay in the message. strnlen then keeps the copy within the
  // message member.
  std::memset(insert->instrumentID, 0, sizeof insert->instrumentID);
  std::memcpy(insert->instrumentID, instrumentID,
              strnlen(instrumentID, sizeof insert->instrumentID));
  insert->instrumentIndex = instrumentIndex;
  // Both quote templates get the instrument by index alone; only the order template above also
  // takes the ID text.
  auto* quote = quoteInsertTemplate().as<KvtQuoteInsertMessage>();
  quote->head.messageId = static_cast<uint8_t>(FastKind::QuoteInsert);
  quote->instrumentIndex = instrumentIndex;
  quote->bidHedgeFlag = quote->askHedgeFlag = kQuoteHedgeDigit;
  auto* quoteEx = quoteInsertExTemplate().as<KvtQuoteInsertExMessage>();
  quoteEx->head.messageId = static_cast<uint8_t>(FastKind::QuoteInsertEx);
  quoteEx->instrumentIndex = instrumentIndex;
  quoteEx->bidHedgeFlag = quoteEx->askHedgeFlag = kQuoteHedgeDigit;
}

void KVTInstrumentInternal::setStatus(const FtdInstrumentStatus& status) {
  instrumentStatus = statusOf(status.InstrumentStatus);
  tradingSegmentSN = static_cast<uint32_t>(status.TradingSegmentSN);
  enterReason = enterReasonOf(status.EnterReason);
  // These are copied by the width of the destination, not as terminated strings, so bytes after a
  // terminator come along too.
  std::memcpy(enterTime, status.EnterTime, sizeof enterTime);
  std::memcpy(statusExtra, status.statusText, sizeof statusExtra);
}

// Setting the same product again returns at once and does not touch the messages. Otherwise the
// old product drops the instrument before the pointer changes, and the totals parent moves along
// so that later volume changes roll up into the new product.
int32_t KVTInstrumentInternal::setProduct(KVTProductInternal* newProduct) {
  if (newProduct == product) return kModelOk;
  if (product != nullptr) product->removeInstrument(this);
  product = newProduct;
  setTotalsParent(newProduct);
  if (newProduct != nullptr) newProduct->addInstrument(this);
  // Comes last because exchange() reads the new product link. If that product has no group or
  // exchange yet, the messages keep their old identity until the next refresh.
  refreshExchangeIdentity();
  return kModelOk;
}

// The messages keep the client index and token they had, since no exchange is left to take them
// from.
int32_t KVTInstrumentInternal::removeFromProduct() {
  if (product != nullptr) product->removeInstrument(this);
  product = nullptr;
  setTotalsParent(nullptr);
  return kModelOk;
}

bool KVTInstrumentInternal::isOfProduct(std::string_view productID) const {
  return product != nullptr && boundedText(product->productID) == productID;
}

void KVTInstrumentInternal::refreshExchangeIdentity() {
  const KVTExchangeInternal* owner = exchange();
  if (owner == nullptr) return;
  for (MessageTemplate& slot : templates) {
    // Every template starts with a FastHead, so one cast serves all of them.
    auto* head = reinterpret_cast<FastHead*>(slot.message());
    head->clientIndex = owner->clientIndex;
    head->token = owner->token;
  }
}

// The multiple is copied at link time, so a later change of the underlying's volumeMultiple needs
// a new call. Null removes the link but leaves underlyingMultiple as it was.
void KVTInstrumentInternal::setUnderlyingInstrument(KVTInstrumentInternal* instrument) {
  underlying = instrument;
  if (instrument != nullptr) underlyingMultiple = static_cast<double>(instrument->volumeMultiple);
}

int32_t KVTInstrumentInternal::setPrePosition(uint8_t hedgeIndex, KVTPrePosition* prePosition) {
  if (hedgeIndex >= kHedgeIndexCount) return kErrHedgeIndexInvalid;
  prePositions[hedgeIndex] = prePosition;
  return kModelOk;
}

bool KVTInstrumentInternal::hasLongPosition() const {
  return longPosition != nullptr && longPosition->position > 0;
}

bool KVTInstrumentInternal::hasShortPosition() const {
  return shortPosition != nullptr && shortPosition->position > 0;
}

KVTPositionInternal* KVTInstrumentInternal::positionOf(uint8_t side) const {
  return side == kLongSide ? longPosition : side == kShortSide ? shortPosition : nullptr;
}

// A side other than 1 or 2 changes nothing here. With a valid side whose position is not linked,
// the totals still move.
void KVTInstrumentInternal::addPositionVolume(uint8_t side, int32_t volume) {
  KVTPositionInternal* sidePosition = positionOf(side);
  if (sidePosition == nullptr && side != kLongSide && side != kShortSide) return;
  // A reduction is added as its unsigned equivalent: -3 becomes 4294967293, and 10 plus that wraps
  // to 7. The unsigned sum also avoids signed overflow, which would be undefined.
  const auto delta = static_cast<uint32_t>(volume);
  if (sidePosition != nullptr) {
    sidePosition->position = static_cast<int32_t>(uint32_t(sidePosition->position) + delta);
  }
  const bool isLong = side == kLongSide;
  rollUp(this, isLong ? &Totals::longPosition : &Totals::shortPosition, delta);
  // The put and call parts are changed on this instrument's own totals only and are not rolled up.
  // They need a linked options product; optionsType alone is not enough.
  if (product == nullptr || !product->isOptions()) return;
  if (optionsType == KVT_OPTIONS_TYPE_PUT) {
    uint32_t& part = isLong ? totals.putLong : totals.putShort;
    part += delta;
  } else if (optionsType == KVT_OPTIONS_TYPE_CALL) {
    uint32_t& part = isLong ? totals.callLong : totals.callShort;
    part += delta;
  }
}

// The both-sides total moves before the side is checked, so it counts an unknown side too. For a
// long freeze of 4 on a call, frozenOpen, longFrozenOpen, callLongFrozenOpen and the long
// position's frozenOpenVolume each take 4.
void KVTInstrumentInternal::addFrozenOpenVolume(uint8_t side, uint32_t volume) {
  rollUp(this, &Totals::frozenOpen, volume);
  if (side != kLongSide && side != kShortSide) return;
  const bool isLong = side == kLongSide;
  if (KVTPositionInternal* sidePosition = positionOf(side)) {
    sidePosition->frozenOpenVolume += volume;
  }
  rollUp(this, isLong ? &Totals::longFrozenOpen : &Totals::shortFrozenOpen, volume);
  if (product == nullptr || !product->isOptions()) return;
  if (optionsType == KVT_OPTIONS_TYPE_PUT) {
    uint32_t& part = isLong ? totals.putLongFrozenOpen : totals.putShortFrozenOpen;
    part += volume;
  } else if (optionsType == KVT_OPTIONS_TYPE_CALL) {
    uint32_t& part = isLong ? totals.callLongFrozenOpen : totals.callShortFrozenOpen;
    part += volume;
  }
}

// Follows the steps of addFrozenOpenVolume on the close fields. The position's frozenCloseVolume
// is shared with addFrozenExecVolume, so for the long side it can hold more than this method put
// there.
void KVTInstrumentInternal::addFrozenCloseVolume(uint8_t side, uint32_t volume) {
  rollUp(this, &Totals::frozenClose, volume);
  if (side != kLongSide && side != kShortSide) return;
  const bool isLong = side == kLongSide;
  if (KVTPositionInternal* sidePosition = positionOf(side)) {
    sidePosition->frozenCloseVolume += volume;
  }
  rollUp(this, isLong ? &Totals::longFrozenClose : &Totals::shortFrozenClose, volume);
  if (product == nullptr || !product->isOptions()) return;
  if (optionsType == KVT_OPTIONS_TYPE_PUT) {
    uint32_t& part = isLong ? totals.putLongFrozenClose : totals.putShortFrozenClose;
    part += volume;
  } else if (optionsType == KVT_OPTIONS_TYPE_CALL) {
    uint32_t& part = isLong ? totals.callLongFrozenClose : totals.callShortFrozenClose;
    part += volume;
  }
}

// An exercise of 5 adds 5 to the long position's frozenCloseVolume and to the execFrozen totals,
// while frozenClose and longFrozenClose stay unchanged. Code that compares the position with the
// totals has to allow for that.
void KVTInstrumentInternal::addFrozenExecVolume(uint8_t, uint32_t volume) {
  if (longPosition != nullptr) longPosition->frozenCloseVolume += volume;
  rollUp(this, &Totals::execFrozen, volume);
}

// Walked afresh on each call, so a changed product, group or exchange link shows at once.
KVTExchangeInternal* KVTInstrumentInternal::exchange() const {
  if (product == nullptr || product->group == nullptr) return nullptr;
  return product->group->exchange;
}

// Null means either that no exchange can be reached or that the exchange has no account.
KvtAccount* KVTInstrumentInternal::account() const {
  const KVTExchangeInternal* owner = exchange();
  return owner == nullptr ? nullptr : owner->account;
}

KvtPositionCombinator* KVTInstrumentInternal::getPositionCombinator() const {
  const KVTExchangeInternal* owner = exchange();
  return owner == nullptr ? nullptr : owner->positionCombinator();
}

KvtPositionCalculator* KVTInstrumentInternal::getPositionCalculator() const {
  const KVTExchangeInternal* owner = exchange();
  return owner == nullptr ? nullptr : owner->positionCalculator();
}

KvtMoneyCalculator* KVTInstrumentInternal::getMoneyCalculator() const {
  const KVTExchangeInternal* owner = exchange();
  return owner == nullptr ? nullptr : owner->moneyCalculator();
}

void KVTInstrumentInternal::addCombInstrument(KvtCombInstrument* combInstrument) {
  if (combInstrument == nullptr) return;
  // The list is created with the first comb instrument, and its vector object is allocated before
  // the lock is taken to keep the spinning section short.
  auto list =
      combInstruments_ == nullptr ? std::make_unique<std::vector<KvtCombInstrument*>>() : nullptr;
  SpinGuard guard(combLock_);
  if (list != nullptr) combInstruments_ = std::move(list);
  combInstruments_->push_back(combInstrument);
}

size_t KVTInstrumentInternal::combInstrumentCount() const {
  SpinGuard guard(combLock_);
  return combInstruments_ == nullptr ? 0 : combInstruments_->size();
}

// The bound is tested under the same lock as the read, so an index that is out of range gives
// null, even if it came from an earlier combInstrumentCount() call.
KvtCombInstrument* KVTInstrumentInternal::combInstrument(size_t i) const {
  SpinGuard guard(combLock_);
  return combInstruments_ == nullptr || i >= combInstruments_->size() ? nullptr
                                                                      : (*combInstruments_)[i];
}

}  // namespace kvt
