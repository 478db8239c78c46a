// An instrument of the mirror: the public record, its market data, per-hedge ratios and
// parameters, links to product, underlying, positions and yesterday positions, the totals the
// calculators keep on it, the options margins per contract and its prepared messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/accumulator.h"
#include "model/exchange_code.h"
#include "model/instrument_ratios.h"
#include "model/market_data.h"
#include "model/message_template.h"
#include "model/totals.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtAccount;
class KvtCombInstrument;
class KvtModelContext;
class KvtMoneyCalculator;
class KvtPositionCalculator;
class KvtPositionCombinator;
struct KVTExchangeInternal;
struct KVTPositionInternal;
struct KVTProductInternal;
struct UdpFrameSettings;

/// Per-hedge options margins of one option lot, prepared when the ratios arrive. The
/// calculators' names for them: short margin per lot = shortMarginFixed, exercise margin per
/// lot = shortMarginPlusOtm, capped short margin per lot = shortMarginCapped; the exchange
/// forms are the arrays ending in 2, priced with the exchange's short ratio.
struct OptionsMarginPerLot {
  double shortMarginCapped[kHedgeIndexCount] = {};
  double shortMarginCapped2[kHedgeIndexCount] = {};
  double shortMarginFixed[kHedgeIndexCount] = {};
  double shortMarginFixed2[kHedgeIndexCount] = {};
  double shortMarginPlusOtm[kHedgeIndexCount] = {};
  double shortMarginPlusOtm2[kHedgeIndexCount] = {};
};

/// The DCE rule model's standard volumes of an instrument; written only by that model.
struct DceStandardVolumes {
  double standardLong = 0;
  double standardShort = 0;
  double standardFrozenOpenLong = 0;
  double standardFrozenOpenShort = 0;
  double standardFrozenCloseLong = 0;
  double standardFrozenCloseShort = 0;
};

/// Position sides of the volume operations.
enum PositionSide : uint8_t { kLongSide = 1, kShortSide = 2 };

/// Lives until the container is cleared. Written on the storage thread; user threads read
/// the public part and follow its accessors without a lock.
struct KVTInstrumentInternal : KVTInstrument, TotalsNode {
  KVTInstrumentInternal();
  ~KVTInstrumentInternal();
  KVTInstrumentInternal(const KVTInstrumentInternal&) = delete;
  KVTInstrumentInternal& operator=(const KVTInstrumentInternal&) = delete;

  const KVTInstrument* publicPart() const { return this; }

  /// The record's index and that of each embedded record.
  void setIndex(uint32_t i);
  void setID(std::string_view id);
  /// Identity, terms and start-of-day prices from the instrument record.
  void setInstrument(const FtdPreInstrument& field);
  void setStatus(const FtdInstrumentStatus& status);
  /// Joins the product and takes its exchange's identity into the messages; 0.
  int32_t setProduct(KVTProductInternal* product);
  int32_t removeFromProduct();
  bool isOfProduct(std::string_view productID) const;
  void setUnderlyingInstrument(KVTInstrumentInternal* underlying);
  /// Links yesterday's position of a hedge index; -23011 for an index above 3.
  int32_t setPrePosition(uint8_t hedgeIndex, KVTPrePosition* prePosition);
  void setLongPosition(KVTPositionInternal* position) { longPosition = position; }
  void setShortPosition(KVTPositionInternal* position) { shortPosition = position; }
  bool hasLongPosition() const;
  bool hasShortPosition() const;

  /// Writes the client index and token of the instrument's exchange into every message;
  /// run at each login, since a re-login brings a new token.
  void refreshExchangeIdentity();
  /// Lays out the three message templates: bare messages, or behind their headers when the
  /// session's card sends raw frames.
  void buildUdpFrames(const UdpFrameSettings* settings);

  // Volume changes of a side (1 long, 2 short) on the position and on the totals of the
  // instrument, its product, product group and exchange. A side other than 1 or 2 changes
  // only the both-sides totals.
  void addPositionVolume(uint8_t side, int32_t volume);
  void addFrozenOpenVolume(uint8_t side, uint32_t volume);
  void addFrozenCloseVolume(uint8_t side, uint32_t volume);
  /// The side is ignored: exercise freezes the long position's close volume.
  void addFrozenExecVolume(uint8_t side, uint32_t volume);

  KVTExchangeInternal* exchange() const;
  KvtAccount* account() const;
  KvtPositionCombinator* getPositionCombinator() const;
  KvtPositionCalculator* getPositionCalculator() const;
  KvtMoneyCalculator* getMoneyCalculator() const;
  bool isOptions() const;

  // Ratios, parameters and the options margins per lot.
  /// The ratios of the record's hedge index; for options also the margins per lot.
  void setRatios(const FtdInstrumentRatio& ratio);
  /// Options on futures, priced on the underlying's pre-settlement price.
  void calcOptionsFixedShortMarginPerLot(uint8_t hedgeIndex);
  /// Options on a spot underlying, priced on the instrument's own second price.
  double calcOptionsShortMarginPerLotByMarketData(uint8_t hedgeIndex);
  /// The parameters of the record's hedge index, and accumulators of the record's exchange
  /// kind on the instrument and its family where none of that kind is held yet.
  void setCombMarginParam(const FtdInstrumentCombMarginParam& field,
                          KvtModelContext* context = nullptr);
  void setCombMarginBaseInstrument(KVTInstrumentInternal* base, uint8_t hedgeIndex);

  /// Comb instruments that have this instrument as a leg, in arrival order.
  void addCombInstrument(KvtCombInstrument* combInstrument);
  size_t combInstrumentCount() const;
  KvtCombInstrument* combInstrument(size_t i) const;

  MessageTemplate& orderInsertTemplate() { return templates[kOrderInsert]; }
  MessageTemplate& quoteInsertTemplate() { return templates[kQuoteInsert]; }
  MessageTemplate& quoteInsertExTemplate() { return templates[kQuoteInsertEx]; }

  uint32_t index = 0;
  KVTProductInternal* product = nullptr;
  KVTInstrumentInternal* underlying = nullptr;
  KVTPositionInternal* longPosition = nullptr;
  KVTPositionInternal* shortPosition = nullptr;
  KVTPrePosition* prePositions[kHedgeIndexCount] = {};

  double strike = 0;
  /// Prices the options seller margin and frozen margin were last valued at.
  double optionPositionPrice = 0;
  double frozenMarginPrice = 0;
  /// Of the instrument record; replaced by the underlying's volume multiple once linked.
  double underlyingMultiple = 0;
  uint8_t declarationFeeEnabled = 1;

  OptionsMarginPerLot optionsMargin;
  DceStandardVolumes dceStandard;

  KVTMarketDataInternal marketData;
  KVTMarginRatioInternal marginRatios[kHedgeIndexCount];
  KVTCommissionRatioInternal commissionRatios[kHedgeIndexCount];
  KvtCombMarginParam combMarginParams[kHedgeIndexCount];

  AccumulatorSlot accumulator;
  /// The declaration-fee state of the instrument, made by its owner on first use.
  std::unique_ptr<KvtRecordExtension> declarationFee;

  enum TemplateSlot { kOrderInsert, kQuoteInsert, kQuoteInsertEx, kTemplateCount };
  MessageTemplate templates[kTemplateCount];

 private:
  KVTPositionInternal* positionOf(uint8_t side) const;

  mutable SpinLock combLock_;
  std::unique_ptr<std::vector<KvtCombInstrument*>> combInstruments_;
};

}  // namespace kvt
