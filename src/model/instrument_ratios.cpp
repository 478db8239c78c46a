// The ratios and combination-margin parameters of an instrument, and the options margins
// per lot prepared from them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/log.h"
#include "model/instrument.h"
#include "model/model_context.h"
#include "model/product.h"
#include "model/product_family.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// The record carries its product class as a character, so the class number is turned into its
// digit before comparing; this works for class numbers up to 9.
constexpr char kOptionsOnFutures = '0' + KVT_PRODUCT_CLASS_OPTIONS;
constexpr char kOptionsOnSpot = '0' + KVT_PRODUCT_CLASS_SPOT_OPTIONS;

// N is deduced from the destination array, so snprintf cannot write past it. The 11-byte number
// texts hold the largest value, 4294967295, with its terminator.
template <size_t N>
void writeDecimal(char (&text)[N], uint32_t value) {
  std::snprintf(text, N, "%u", static_cast<unsigned>(value));
}

/// Out-of-the-money amount of one option lot against the underlying price.
double outOfTheMoney(uint8_t optionsType, double strike, double underlyingPrice, double multiple) {
  // A call with strike 110, underlying price 100 and multiple 10 is 100 out of the money; a put
  // with the same numbers is in the money and gives 0.
  if (optionsType == KVT_OPTIONS_TYPE_CALL && strike > underlyingPrice)
    return (strike - underlyingPrice) * multiple;
  if (optionsType == KVT_OPTIONS_TYPE_PUT && underlyingPrice > strike)
    return (underlyingPrice - strike) * multiple;
  return 0;
}

/// What the seller of one option lot must hold beyond its price: never less than half the
/// futures margin.
double sellerBaseMargin(double futuresMargin, double otm) {
  // With a futures margin of 1000, an otm of 600 gives max(500, 700) = 700, while an otm of 1400
  // gives max(500, 300) = 500.
  return std::max(futuresMargin / 2, futuresMargin - otm / 2);
}

}  // namespace

// Replaces the margin and commission ratios of one hedge index and, for options, prepares the
// seller's margins from them. The ratios must be stored first, since both calculations read
// marginRatios back. An unknown hedge flag leaves everything as it was.
void KVTInstrumentInternal::setRatios(const FtdInstrumentRatio& ratio) {
  const auto hedgeIndex = hedgeIndexOf(ratio.hedgeFlag);
  if (!hedgeIndex) {
    KVT_LOG_ERROR("hedge flag invalid.");
    return;
  }
  KVTMarginRatioInternal& margin = marginRatios[*hedgeIndex];
  margin.longMarginRatioByMoney = ratio.longMarginRatioByMoney;
  margin.longMarginRatioByVolume = ratio.longMarginRatioByVolume;
  margin.shortMarginRatioByMoney = ratio.shortMarginRatioByMoney;
  margin.shortMarginRatioByVolume = ratio.shortMarginRatioByVolume;
  // The record's second by-money pair becomes the exchange pair, from which the margins with the
  // suffix 2 are computed.
  margin.exchangeLongMarginRatio = ratio.secondLongMarginRatioByMoney;
  margin.exchangeShortMarginRatio = ratio.secondShortMarginRatioByMoney;
  KVTCommissionRatioInternal& commission = commissionRatios[*hedgeIndex];
  commission.openRatioByMoney = ratio.openRatioByMoney;
  commission.openRatioByVolume = ratio.openRatioByVolume;
  commission.closeRatioByMoney = ratio.closeRatioByMoney;
  commission.closeRatioByVolume = ratio.closeRatioByVolume;
  commission.closeTodayRatioByMoney = ratio.closeTodayRatioByMoney;
  commission.closeTodayRatioByVolume = ratio.closeTodayRatioByVolume;
  commission.execRatioByMoney = ratio.execRatioByMoney;
  commission.execRatioByVolume = ratio.execRatioByVolume;

  if (!isOptions()) return;
  if (ratio.productClass == kOptionsOnFutures) {
    calcOptionsFixedShortMarginPerLot(*hedgeIndex);
  } else if (ratio.productClass == kOptionsOnSpot) {
    calcOptionsShortMarginPerLotByMarketData(*hedgeIndex);
  }
}

// Prices are read as they stand at the call, so a later change of either pre-settlement price
// shows in these margins only after another calculation.
void KVTInstrumentInternal::calcOptionsFixedShortMarginPerLot(uint8_t hedgeIndex) {
  if (hedgeIndex >= kHedgeIndexCount) return;
  if (underlying == nullptr) {
    KVT_LOG_ERROR("underlying instrument invalid.");
    return;
  }
  const double underlyingMultiple = static_cast<double>(underlying->volumeMultiple);
  const double ownMultiple = static_cast<double>(volumeMultiple);
  const double underlyingPrice = underlying->marketData.preSettlementPrice;
  // With multiple 10, underlying price 4000 and ratio 0.1 the futures margin is 4000. A call with
  // strike 4200 and own multiple 10 has an otm of 2000, so shortMarginFixed is max(2000, 3000) =
  // 3000 and shortMarginPlusOtm is 6000.
  const double futuresMargin =
      underlyingMultiple * underlyingPrice * marginRatios[hedgeIndex].shortMarginRatioByMoney;
  const double exchangeFuturesMargin =
      underlyingMultiple * underlyingPrice * marginRatios[hedgeIndex].exchangeShortMarginRatio;
  if (optionsType == KVT_OPTIONS_TYPE_CALL || optionsType == KVT_OPTIONS_TYPE_PUT) {
    const double otm = outOfTheMoney(optionsType, strike, underlyingPrice, ownMultiple);
    optionsMargin.shortMarginFixed[hedgeIndex] = sellerBaseMargin(futuresMargin, otm);
    optionsMargin.shortMarginFixed2[hedgeIndex] = sellerBaseMargin(exchangeFuturesMargin, otm);
    optionsMargin.shortMarginPlusOtm[hedgeIndex] = futuresMargin + otm;
    optionsMargin.shortMarginPlusOtm2[hedgeIndex] = exchangeFuturesMargin + otm;
  }
  // No lot needs more than the underlying's value at the option's own price.
  const double cap = underlyingMultiple * marketData.preSettlementPrice;
  // Reads shortMarginFixed back, so it has to follow the block above.
  optionsMargin.shortMarginCapped[hedgeIndex] =
      std::min(optionsMargin.shortMarginFixed[hedgeIndex], cap);
  optionsMargin.shortMarginCapped2[hedgeIndex] =
      std::min(optionsMargin.shortMarginFixed2[hedgeIndex], cap);
}

// Works from the instrument's own secondPrice instead of an underlying record, and deducts the
// whole out-of-the-money amount where sellerBaseMargin deducts half. Returns the margin from the
// first ratio, which setRatios ignores, or 0 for an index out of range.
double KVTInstrumentInternal::calcOptionsShortMarginPerLotByMarketData(uint8_t hedgeIndex) {
  if (hedgeIndex >= kHedgeIndexCount) return 0;
  const double multiple = static_cast<double>(volumeMultiple);
  const double spot = marketData.secondPrice;
  const double ratio = marginRatios[hedgeIndex].shortMarginRatioByMoney;
  const double exchangeRatio = marginRatios[hedgeIndex].exchangeShortMarginRatio;
  const double margin = multiple * spot * ratio;
  const double exchangeMargin = multiple * spot * exchangeRatio;
  if (optionsType == KVT_OPTIONS_TYPE_CALL) {
    // Multiple 10000, spot 3.0 and ratio 0.2 give a margin of 6000. Strike 3.2 deducts 2000 and
    // leaves 4000; strike 3.5 would leave 1000, so the floor of 3000 applies.
    const double otm = strike > spot ? (strike - spot) * multiple : 0;
    optionsMargin.shortMarginFixed[hedgeIndex] = std::max(margin / 2, margin - otm);
    optionsMargin.shortMarginFixed2[hedgeIndex] =
        std::max(exchangeMargin / 2, exchangeMargin - otm);
  } else if (optionsType == KVT_OPTIONS_TYPE_PUT) {
    const double otm = spot > strike ? (spot - strike) * multiple : 0;
    // The floor of a put comes from the strike, not the spot. With the numbers above and strike
    // 2.5, the deduction leaves 1000 and the floor is 10000 * 2.5 * 0.2 / 2 = 2500.
    optionsMargin.shortMarginFixed[hedgeIndex] =
        std::max(multiple * strike * ratio / 2, margin - otm);
    optionsMargin.shortMarginFixed2[hedgeIndex] =
        std::max(multiple * strike * exchangeRatio / 2, exchangeMargin - otm);
  }
  return optionsMargin.shortMarginFixed[hedgeIndex];
}

// Stores one received parameter record under its hedge index, in the layout its exchange uses. The
// hedge flag is read through the ruled layout before the exchange is looked at, so each layout
// must keep it in the same place.
void KVTInstrumentInternal::setCombMarginParam(const FtdInstrumentCombMarginParam& field,
                                               KvtModelContext* context) {
  const FtdCombMarginRuledParams head = readCombMarginParams<FtdCombMarginRuledParams>(field);
  const auto hedgeIndex = hedgeIndexOf(head.hedgeFlag);
  if (!hedgeIndex) {
    KVT_LOG_ERROR("hedge-flag invalid: %c(%d)", head.hedgeFlag, static_cast<int>(head.hedgeFlag));
    return;
  }
  // The slot is filled in place: members the exchange's branch does not write keep their earlier
  // values.
  KvtCombMarginParam& param = combMarginParams[*hedgeIndex];
  param.hedgeIndex = *hedgeIndex;

  // A parameter record sent during the day keeps the sums already accumulated.
  const uint8_t kind = field.exchangeDescriptor;
  // The range test depends on the numeric order of the exchange codes; a code added between these
  // two would be given an accumulator as well.
  const bool hasAccumulator = kind >= kExchangeShfe && kind <= kExchangeCffex;
  auto make = [&](AccumulatorLevel level) {
    return hasAccumulator && context != nullptr ? context->createAccumulator(kind, level) : nullptr;
  };
  // Testing before calling make avoids building an object that would not be needed when the record
  // comes again.
  if (accumulator.kind != kind || accumulator.object == nullptr) {
    accumulator.installIfAbsent(kind, make(AccumulatorLevel::Instrument));
  }
  KvtProductFamily* family = product == nullptr ? nullptr : product->family;
  // The family is shared by the instruments of its products, so the first of them to arrive
  // installs its accumulator and later ones find it there.
  if (family != nullptr &&
      (family->accumulator.kind != kind || family->accumulator.object == nullptr)) {
    family->accumulator.installIfAbsent(kind, make(AccumulatorLevel::Family));
  }

  switch (kind) {
    case kExchangeShfe:
    case kExchangeIne: {
      const FtdCombMarginShfeParams block = readCombMarginParams<FtdCombMarginShfeParams>(field);
      // Rule flag 0 marks a record never received, so a received one is set to 1 here.
      param.ruleFlag = 1;
      param.type = block.type;
      std::memcpy(param.parameters, block.parameters, sizeof param.parameters);
      copyText(param.idText, block.clusterID);
      break;
    }
    case kExchangeDce:
    case kExchangeCzce:
      // Both exchanges use the ruled layout already decoded into head; they differ in the meaning
      // of number, a cluster number for DCE and the lot factor for CZCE.
      param.ruleFlag = head.ruleFlag;
      param.type = head.type;
      std::memcpy(param.parameters, head.parameters, sizeof param.parameters);
      std::memcpy(param.tailValues, head.tailValues, sizeof param.tailValues);
      if (kind == kExchangeDce) {
        writeDecimal(param.clusterNumberText, head.number);
        copyText(param.idText, head.baseInstrumentID);
      } else {
        param.lotFactor = static_cast<int32_t>(head.number);
        std::memcpy(param.extraValues, head.extraValues, sizeof param.extraValues);
      }
      break;
    case kExchangeCffex: {
      const FtdCombMarginCffexParams block = readCombMarginParams<FtdCombMarginCffexParams>(field);
      param.ruleFlag = block.ruleFlag;
      param.type = block.type;
      // Sized by the source, unlike the copies above, because this block fills parameters[0..2] of
      // the four; sizing by the destination could read past it.
      std::memcpy(param.parameters, block.parameters, sizeof block.parameters);
      writeDecimal(param.familyNumberText, block.familyNumber);
      writeDecimal(param.clusterNumberText, block.clusterNumber);
      break;
    }
    case kExchangeGfex:
      KVT_LOG_INFO("gfex not supported.");
      break;
    default:
      KVT_LOG_ERROR("unknown exchange id: %u.", static_cast<unsigned>(kind));
      break;
  }
}

// setCombMarginParam keeps the base instrument's ID as text and does not touch this pointer, so
// the link is made separately. A null base removes it.
void KVTInstrumentInternal::setCombMarginBaseInstrument(KVTInstrumentInternal* base,
                                                        uint8_t hedgeIndex) {
  if (hedgeIndex >= kHedgeIndexCount) return;
  combMarginParams[hedgeIndex].baseInstrument = base;
}

}  // namespace kvt
