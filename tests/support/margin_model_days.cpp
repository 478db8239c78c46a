/*
 * Builds the static records of small trading days on SHFE, CFFEX, DCE and CZCE. Helpers make one
 * instrument, ratio, parameter or rule at a time, and the day functions join them into a ModelDay
 * whose instruments, ratios and traded entries run in the same order. A parameter is tied to its
 * instrument by instrument index, while a ratio is tied by instrument ID, so a day has to give
 * both the same values it put in the instrument record. Nothing mutable is shared between calls:
 * each result is returned by value and depends only on the arguments.
 */
#include "support/margin_model_days.h"

#include <cstddef>
#include <cstring>

namespace kvt::standin {

namespace {

constexpr char kSingleSideMargin = '1';  // allowDelivPersonOpen of a single-side instrument
constexpr char kCall = '1';
constexpr char kPut = '2';

/// A futures record of `terms`, margined single-side.
FtdPreInstrument singleSideFuture(const InstrumentTerms& terms) {
  FtdPreInstrument record = preInstrument(terms);
  record.allowDelivPersonOpen = kSingleSideMargin;
  return record;
}

/// An option record of `terms` in the product group of its underlying's product.
FtdPreInstrument optionOf(const InstrumentTerms& terms, const std::string& productGroup) {
  // The group is set apart from the terms because an option's own product can differ from it: the
  // copper call is product cu_o in group cu. The index day passes IO for its IF2506 call, so that
  // call is not grouped with IF.
  FtdPreInstrument record = preInstrument(terms);
  setText(record.productGroupID, productGroup);
  return record;
}

FtdInstrumentRatio ratioOf(const FtdPreInstrument& instrument) {
  // Starts from an all-zero record, so any rate a caller leaves out is a zero rate, not a default
  // one.
  FtdInstrumentRatio ratio{};
  // Copies the whole ID array, terminator and padding included. The size is taken from the
  // destination, so the source array must be at least as long.
  std::memcpy(ratio.instrumentID, instrument.instrumentID, sizeof ratio.instrumentID);
  ratio.productClass = instrument.productClass;
  ratio.hedgeFlag = kHedgeSpeculation;
  return ratio;
}

FtdExchangeFeatures featuresOf(uint8_t exchange, uint8_t optionsPriceType) {
  FtdExchangeFeatures features = exchangeFeatures(exchange);
  // Position margin and frozen margin get the same price type, so a day cannot be built here with
  // the two priced differently.
  features.optionsPositionMarginPriceType = optionsPriceType;
  features.optionsFrozenMarginPriceType = optionsPriceType;
  return features;
}

// --- SHFE -----------------------------------------------------------------------------------

// --- CFFEX ----------------------------------------------------------------------------------

// The parameter types of the portfolio model: netted with offsets, or charged in full.
constexpr uint8_t kNettedType = 0;
constexpr uint8_t kNoOffsetType = 2;
// Families of the portfolio model, by the numbers the trading system gives.
constexpr uint32_t kIfFamily = 1;
constexpr uint32_t kIhFamily = 2;
constexpr uint32_t kIoFamily = 3;

/// Exchange ratios and commission of hedge flag 1; the investor's margin ratios are the
/// exchange's.
FtdInstrumentRatio indexRatioOf(const FtdPreInstrument& instrument, double longRatio,
                                double shortRatio) {
  FtdInstrumentRatio ratio = ratioOf(instrument);
  // The first and second pairs get equal values, so a day using this helper can't show which pair
  // a calculation read; the copper day, with 0.125 against 0.1, can.
  ratio.longMarginRatioByMoney = longRatio;
  ratio.shortMarginRatioByMoney = shortRatio;
  ratio.secondLongMarginRatioByMoney = longRatio;
  ratio.secondShortMarginRatioByMoney = shortRatio;
  // Open, close and close-today differ in both the money and the volume part, so charging the
  // wrong kind changes the sum. Opening one IF lot at 4,000 with multiple 300 costs 4,000 * 300 *
  // 0.0001 + 1 = 121.
  ratio.openRatioByMoney = 0.0001;
  ratio.openRatioByVolume = 1;
  ratio.closeRatioByMoney = 0.0002;
  ratio.closeRatioByVolume = 2;
  ratio.closeTodayRatioByMoney = 0.0003;
  ratio.closeTodayRatioByVolume = 3;
  return ratio;
}

// --- DCE ------------------------------------------------------------------------------------

bool isSoybeanOption(const std::string& id) {
  // Works for the IDs of the soybean day, where only options carry a dash: m2509-C-3000 is an
  // option, m2509 is not. The copper and sugar option IDs have no dash and would be taken for
  // futures.
  return id.find('-') != std::string::npos;
}

// --- CZCE -----------------------------------------------------------------------------------

// The tiers of a hedge rule between families.
constexpr uint8_t kBaseRule = 0;
constexpr uint8_t kAddonRule = 2;

/// Options: 10 underlying units a lot, delta 0.5, floor rate 0.3, long options at 0.1 of
/// their value, the same family locks.
SpbmBlockRecord optionsBlock(uint8_t timeRange) {
  // The base, add-on and both locked factors are not set and stay zero; those belong to the
  // futures block.
  SpbmBlockRecord b{};
  b.hedgeFlag = kHedgeSpeculation;
  b.enabled = 1;
  b.timeRange = timeRange;
  b.lotFactor = 10;
  b.delta = 0.5;
  b.floorRate = 0.3;
  b.longOptionsFactor = 0.1;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

}  // namespace

FtdInstrumentCombMarginParam shfeParameter(uint32_t index, uint8_t type,
                                           const std::string& clusterID,
                                           const ShfeParameterRates& rates, char hedge) {
#pragma pack(push, 1)
  // Packed so that the two single-byte fields sit directly before the doubles: 1 + 1 + 4 * 8 = 34
  // bytes. With normal alignment the rates would start at byte 8 instead of 2 and land in the
  // wrong place in the record.
  struct Block {
    char hedgeFlag;
    uint8_t type;
    double rates[4];
  };
#pragma pack(pop)
  // Ties the local layout to the wire record: the cluster ID has to begin exactly where the block
  // ends. A field added to either side stops the build here instead of shifting the rates.
  static_assert(sizeof(Block) == offsetof(FtdInstrumentCombMarginParam::Shfe, clusterID));
  const Block block{
      hedge, type, {rates.optionsRisk, rates.floor, rates.familyOffset, rates.clusterOffset}};
  FtdInstrumentCombMarginParam field{};
  field.exchangeDescriptor = kExchangeShfe;
  field.instrumentIndex = index;
  // Fills the start of the exchange-specific area as raw bytes; the cluster ID written next lies
  // just past them, so neither write disturbs the other.
  std::memcpy(field.byExchange.raw, &block, sizeof block);
  setText(field.byExchange.shfe.clusterID, clusterID);
  return field;
}

FtdInstrumentCombMarginParam cffexParameter(uint32_t index, uint32_t family, uint32_t cluster,
                                            uint8_t type, double optionsFloor) {
  // Zeroed first, so fields not assigned below go out as zero. The exchange descriptor tells a
  // reader which exchange's layout the byExchange area holds, and must agree with the member
  // filled in.
  FtdInstrumentCombMarginParam record{};
  record.exchangeDescriptor = kExchangeCffex;
  record.instrumentIndex = index;
  FtdInstrumentCombMarginParam::Cffex& cffex = record.byExchange.cffex;
  cffex.unread0 = static_cast<uint8_t>(kHedgeSpeculation);  // the hedge flag
  cffex.enabled = 1;
  cffex.unread1 = type;  // the parameter type
  cffex.intraInstrumentRate = 0.8;
  cffex.optionsFloorRate = optionsFloor;
  cffex.intraFamilyRate = 0.7;
  cffex.familyNumber = family;
  cffex.clusterNumber = cluster;
  return record;
}

FtdProductHedgeRule cffexRule(uint32_t priority, uint32_t leftFamily, uint32_t rightFamily,
                              double rate) {
  // Families are matched by number here, so the two numbers must be ones given to cffexParameter;
  // the DCE and CZCE rules name their families by text.
  FtdProductHedgeRule rule{};
  rule.exchangeDescriptor = kExchangeCffex;
  rule.byExchange.cffex.priority = priority;
  rule.byExchange.cffex.leftFamilyNumber = leftFamily;
  rule.byExchange.cffex.rightFamilyNumber = rightFamily;
  rule.byExchange.cffex.rate = rate;
  return rule;
}

FtdInstrumentCombMarginParam dceRuleParameter(uint32_t index, const std::string& id,
                                              const std::string& baseID, uint8_t timeRange,
                                              const DceRuleFigures& f, uint32_t cluster) {
  FtdInstrumentCombMarginParam field{};
  field.exchangeDescriptor = kExchangeDce;
  field.instrumentIndex = index;
  setText(field.instrumentID, id);
  FtdInstrumentCombMarginParam::Dce& dce = field.byExchange.dce;
  dce.combHedgeFlag = kHedgeSpeculation;
  dce.enabled = 1;
  dce.timeRange = timeRange;
  // One factor serves both sides, so a long and a short lot count as the same number of standard
  // lots; only the lot rates tell the sides apart.
  dce.longStandardFactor = f.standardFactor;
  dce.shortStandardFactor = f.standardFactor;
  dce.longLotRate = f.longLotRate;
  dce.shortLotRate = f.shortLotRate;
  dce.unitMargin = f.unitMargin;
  dce.intraFamilyRateRange1 = f.intraRateRange1;
  dce.intraFamilyRateRange2 = f.intraRateRange2;
  dce.clusterNumber = cluster;
  setText(dce.baseInstrumentID, baseID);
  return field;
}

FtdProductHedgeRule dceRule(uint32_t priority, const std::string& left, const std::string& right,
                            double rate, double leftRatio, double rightRatio) {
  FtdProductHedgeRule rule{};
  rule.exchangeDescriptor = kExchangeDce;
  rule.byExchange.dce.priority = priority;
  setText(rule.byExchange.dce.leftFamilyID, left);
  setText(rule.byExchange.dce.rightFamilyID, right);
  rule.byExchange.dce.rate = rate;
  rule.byExchange.dce.leftRatio = leftRatio;
  rule.byExchange.dce.rightRatio = rightRatio;
  return rule;
}

FtdInstrumentCombMarginParam czceParameter(uint32_t index, const SpbmBlockRecord& block) {
  FtdInstrumentCombMarginParam record{};
  record.exchangeDescriptor = kExchangeCzce;
  record.instrumentIndex = index;
  // The block fits because the header asserts that it is no larger than the byExchange area. Bytes
  // after it keep the zeros of the initialisation.
  std::memcpy(record.byExchange.raw, &block, sizeof block);
  return record;
}

SpbmBlockRecord spbmFuturesBlock(uint8_t timeRange) {
  // Delta, floor rate, long options factor and lot factor stay zero, as they are given only in the
  // options block.
  SpbmBlockRecord b{};
  b.hedgeFlag = kHedgeSpeculation;
  b.enabled = 1;
  b.timeRange = timeRange;
  b.baseRate = 0.1;
  b.lockedFactor = 0.5;
  b.addonRate = 0.02;
  b.addonLockedFactor = 0.5;
  b.familyLockRate = 0.3;
  b.familyAddonLockRate = 0.2;
  return b;
}

FtdProductHedgeRule czceRule(uint32_t priority, const std::string& left, const std::string& right,
                             uint8_t tier, double rate) {
  FtdProductHedgeRule rule{};
  rule.exchangeDescriptor = kExchangeCzce;
  rule.byExchange.czce.priority = priority;
  setText(rule.byExchange.czce.leftFamilyID, left);
  setText(rule.byExchange.czce.rightFamilyID, right);
  rule.byExchange.czce.ruleType = tier;
  rule.byExchange.czce.rate = rate;
  return rule;
}

ModelDay futuresDay(const std::vector<InstrumentTerms>& terms, const FtdInstrumentRatio& ratio) {
  ModelDay day;
  // The empty check comes first because front() on an empty vector is undefined; an empty list
  // gives SHFE features and no records. The first instrument decides the exchange for the whole
  // day, so terms of several exchanges should not be mixed.
  day.features = exchangeFeatures(terms.empty() ? kExchangeShfe : terms.front().exchange);
  for (const InstrumentTerms& instrumentTerms : terms) {
    const FtdPreInstrument instrument = preInstrument(instrumentTerms);
    day.instruments.push_back(instrument);
    // Takes the caller's rates but overwrites what identifies the record, so the ID, product,
    // class and hedge flag set in `ratio` have no effect.
    FtdInstrumentRatio own = ratio;
    setText(own.instrumentID, textOf(instrument.instrumentID));
    setText(own.productID, textOf(instrument.productID));
    own.productClass = instrument.productClass;
    own.hedgeFlag = kHedgeSpeculation;
    day.ratios.push_back(own);
    day.traded.push_back(
        {instrumentTerms.id, instrumentTerms.preSettlementPrice, instrumentTerms.priceTick});
  }
  return day;
}

ModelDay shfeCopperDay(uint8_t optionsPriceType, uint8_t combMarginType) {
  ModelDay day;
  day.features = featuresOf(kExchangeShfe, optionsPriceType);
  day.instruments = {
      singleSideFuture({kExchangeShfe, 1, "cu2506", "cu", 10, 5, 70'000}),
      singleSideFuture({kExchangeShfe, 2, "cu2507", "cu", 10, 5, 70'000}),
      optionOf({kExchangeShfe, 3, "cu2506C70000", "cu_o", 2, 5, 1'000, "cu2506", 70'000, kCall},
               "cu"),
  };
  for (const FtdPreInstrument& instrument : day.instruments) {
    FtdInstrumentRatio ratio = ratioOf(instrument);
    // The investor's ratios are above the exchange's, so the two give different margins: a long
    // cu2506 lot is 70,000 * 5 * 0.125 = 43,750 for the investor and 70,000 * 5 * 0.1 = 35,000 at
    // the exchange.
    ratio.longMarginRatioByMoney = 0.125;
    ratio.shortMarginRatioByMoney = 0.25;
    ratio.secondLongMarginRatioByMoney = 0.1;
    ratio.secondShortMarginRatioByMoney = 0.2;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.openRatioByMoney = 0.0001;
    ratio.execRatioByVolume = 1;
    day.ratios.push_back(ratio);
    // Type 0 means no combination margin: the day then has no parameters at all, not parameters of
    // type 0.
    if (combMarginType != 0) {
      day.parameters.push_back(shfeParameter(instrument.instrumentIndex, combMarginType, "metals"));
    }
  }
  // cu2507 starts at 70,100, ten ticks above its pre-settlement price of 70,000, so a calculation
  // that picks the wrong one of the two prices gives another result.
  day.traded = {{"cu2506", 70'000, 10}, {"cu2507", 70'100, 10}, {"cu2506C70000", 1'000, 2}};
  return day;
}

ModelDay cffexIndexDay(uint8_t optionsPriceType) {
  ModelDay day;
  day.features = featuresOf(kExchangeCffex, optionsPriceType);
  struct Future {
    const char* id;
    const char* product;
    double preSettlement;
    double longRatio, shortRatio;
    uint32_t family;
    uint8_t type;
  };
  const Future futures[] = {{"IF2506", "IF", 4000, 0.10, 0.12, kIfFamily, kNettedType},
                            {"IF2509", "IF", 4000, 0.10, 0.12, kIfFamily, kNoOffsetType},
                            {"IH2506", "IH", 3000, 0.10, 0.10, kIhFamily, kNettedType}};
  // Numbers instruments from 1. The instrument record and its parameter must both use the value
  // before it is incremented; after the three futures it is 4, which the call takes.
  uint32_t index = 1;
  for (const Future& f : futures) {
    const FtdPreInstrument record =
        singleSideFuture({kExchangeCffex, index, f.id, f.product, 0.2, 300, f.preSettlement});
    day.instruments.push_back(record);
    day.ratios.push_back(indexRatioOf(record, f.longRatio, f.shortRatio));
    day.parameters.push_back(cffexParameter(index, f.family, kCffexIndexCluster, f.type, 0));
    ++index;
  }
  const FtdPreInstrument call = optionOf(
      {kExchangeCffex, index, "IO2506-C-4000", "IO", 0.2, 100, 50, "IF2506", 4000, kCall}, "IO");
  day.instruments.push_back(call);
  FtdInstrumentRatio callRatio = indexRatioOf(call, 0.10, 0.12);
  // Clears the money part that indexRatioOf filled in, leaving the call a commission by lot only:
  // 5 to open, 2 to close and 3 to close today.
  callRatio.openRatioByMoney = 0;
  callRatio.closeRatioByMoney = 0;
  callRatio.closeTodayRatioByMoney = 0;
  callRatio.openRatioByVolume = 5;
  day.ratios.push_back(callRatio);
  day.parameters.push_back(cffexParameter(index, kIoFamily, kCffexIndexCluster, kNettedType, 3000));

  // Only IF and IH have a rule. The calls share the cluster but, as family 3, are named in none.
  day.rules.push_back(cffexRule(1, kIfFamily, kIhFamily, 0.6));
  day.traded = {{"IF2506", 4000, 0.2},
                {"IF2509", 4010, 0.2},
                {"IH2506", 3000, 0.2},
                {"IO2506-C-4000", 50, 0.2}};
  return day;
}

DceRuleFigures soybeanRuleFiguresOf(const std::string& id) {
  // Only the first two figures are given, so the rest take the struct's defaults. For m2509-C-3000
  // this is factor 0.5 and unit margin 1,000; for y2509 it is 1.0 and 2,000.
  return {isSoybeanOption(id) ? 0.5 : 1.0, id[0] == 'y' ? 2000.0 : 1000.0};
}

ModelDay dceSoybeanDay(uint8_t optionsPriceType, uint8_t timeRange) {
  ModelDay day;
  day.features = featuresOf(kExchangeDce, optionsPriceType);
  // Here the traded list comes first and the loop derives the other records from it, so its order
  // sets the indexes. m2509 has to stay ahead of its two options.
  day.traded = {{"m2509", 3000, 1},
                {"m2601", 3050, 1},
                {"m2509-C-3000", 100, 0.5},
                {"m2509-P-3000", 90, 0.5},
                {"y2509", 8000, 2}};
  uint32_t index = 1;
  for (const TradedInstrument& traded : day.traded) {
    const std::string product = traded.id.substr(0, 1);
    const bool option = isSoybeanOption(traded.id);
    // Anything without -P- becomes a call, futures included, but the value is used only on the
    // option branch below.
    const char optionsType = traded.id.find("-P-") != std::string::npos ? kPut : kCall;
    FtdPreInstrument record =
        option ? optionOf({kExchangeDce, index, traded.id, product + "_o", traded.tick, 10,
                           traded.price, "m2509", 3000, optionsType},
                          product)
               : preInstrument(
                     {kExchangeDce, index, traded.id, product, traded.tick, 10, traded.price});
    // Applied after either branch, so the options are marked single-side too, unlike the copper
    // and index calls.
    record.allowDelivPersonOpen = kSingleSideMargin;
    day.instruments.push_back(record);

    FtdInstrumentRatio ratio = ratioOf(record);
    ratio.longMarginRatioByMoney = 0.08;
    ratio.shortMarginRatioByMoney = 0.1;
    ratio.openRatioByVolume = 1;
    ratio.closeRatioByVolume = 1;
    ratio.closeTodayRatioByVolume = 2;
    ratio.openRatioByMoney = 0.0001;
    ratio.execRatioByVolume = 1;
    day.ratios.push_back(ratio);
    if (timeRange != 0) {
      // The first five characters name the base instrument: m2509-C-3000 gives m2509, and a future
      // is its own base. This relies on a one-letter product followed by four digits.
      day.parameters.push_back(dceRuleParameter(index, traded.id, traded.id.substr(0, 5), timeRange,
                                                soybeanRuleFiguresOf(traded.id)));
    }
    ++index;
  }
  // Without a time range there are no rule parameters, so the hedge rule between their families is
  // left out too.
  if (timeRange == 0) return day;
  day.rules.push_back(dceRule(1, "m", "y", 0.5, 2, 3));
  return day;
}

ModelDay czceSoftsDay(uint8_t timeRange) {
  ModelDay day;
  day.features = exchangeFeatures(kExchangeCzce);
  struct Future {
    const char* id;
    const char* product;
    int32_t multiple;
    double preSettlement;
  };
  const Future futures[] = {
      {"SR505", "SR", 10, 6000}, {"SR509", "SR", 10, 6000}, {"CF505", "CF", 5, 14000}};
  uint32_t index = 1;
  for (const Future& f : futures) {
    day.instruments.push_back(
        preInstrument({kExchangeCzce, index, f.id, f.product, 1, f.multiple, f.preSettlement}));
    // The time range is passed on as it is; unlike in the soybean day, 0 does not leave the
    // parameters out.
    day.parameters.push_back(czceParameter(index, spbmFuturesBlock(timeRange)));
    ++index;
  }
  day.instruments.push_back(optionOf(
      {kExchangeCzce, index, "SR505C6000", "SR_o", 0.5, 10, 100, "SR505", 6000, kCall}, "SR"));
  day.parameters.push_back(czceParameter(index, optionsBlock(timeRange)));

  // A second pass, run once the call has been added, so that it gets the same ratios as the
  // futures and the ratios keep the instruments' order.
  for (const FtdPreInstrument& instrument : day.instruments) {
    FtdInstrumentRatio ratio = ratioOf(instrument);
    ratio.longMarginRatioByMoney = 0.08;
    ratio.shortMarginRatioByMoney = 0.1;
    ratio.openRatioByVolume = 2;
    ratio.closeRatioByVolume = 3;
    ratio.closeTodayRatioByVolume = 4;
    ratio.closeRatioByMoney = 0.0001;
    day.ratios.push_back(ratio);
  }
  // The same pair of families has one rule for each tier, told apart by tier and priority.
  day.rules.push_back(czceRule(1, "SR", "CF", kBaseRule, 0.4));
  day.rules.push_back(czceRule(2, "SR", "CF", kAddonRule, 0.2));
  day.traded = {
      {"SR505", 6000, 1}, {"SR509", 6050, 1}, {"CF505", 14000, 5}, {"SR505C6000", 100, 0.5}};
  return day;
}

}  // namespace kvt::standin
