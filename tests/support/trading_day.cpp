#include "support/trading_day.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "support/margin_model_days.h"

namespace kvt::standin {

namespace {

constexpr char kDepositIn = '1';
constexpr char kHedgeIndex = kHedgeSpeculation;

/// The stand-in's own codes, with the texts the day publishes for them.
struct CodeText {
  int32_t code;
  const char* text;
};
// dayOf() publishes one error-message record per row, so a new code needs a row here for its text
// to reach the client.
constexpr CodeText kCodeTexts[] = {
    {kErrIncorrectDialogue, "Incorrect dialogue"},
    {kErrInstrumentNotFound, "Contract cannot be found"},
    {kErrOrderTermsRefused, "Order terms refused"},
    {kErrOrderNotFound, "Order cannot be found"},
    {kErrWrongPassword, "Incorrect account ID or password"},
};

}  // namespace

// Returns nullptr for a topic without a row in kTopicRoutes, such as kTopicPrivate, so callers
// must check.
const TopicRoute* routeOfTopic(uint16_t topic) {
  for (const TopicRoute& route : kTopicRoutes) {
    if (route.topic == topic) return &route;
  }
  return nullptr;
}

// TradingDay::add() dereferences this result unchecked: a record type can be added to a day only
// if its field has a row in kTopicRoutes.
const TopicRoute* routeOfField(uint16_t fieldID) {
  for (const TopicRoute& route : kTopicRoutes) {
    if (static_cast<uint16_t>(route.field) == fieldID) return &route;
  }
  return nullptr;
}

// Searches the instrument topic itself rather than an index of its own, so a record that a test
// changed there is seen at once. The result is a copy; changing it leaves the day as it was. Gives
// nullopt when the day has no instruments or none with this index.
std::optional<FtdPreInstrument> TradingDay::instrument(uint32_t index) const {
  const auto topic = topics.find(kTopicInstrument);
  if (topic == topics.end()) return std::nullopt;
  for (const WireField& field : topic->second) {
    const auto record = field.as<FtdPreInstrument>();
    if (record.instrumentIndex == index) return record;
  }
  return std::nullopt;
}

FtdPreInstrument preInstrument(const InstrumentTerms& terms) {
  FtdPreInstrument record{};
  record.exchangeDescriptor = terms.exchange;
  record.instrumentIndex = terms.index;
  setText(record.instrumentID, terms.id);
  setText(record.productGroupID, terms.product);
  setText(record.productID, terms.product);
  // The options type alone decides the product class; `underlying` and `strikePrice` are copied
  // either way and stay empty and zero for futures that leave them out.
  const bool options = terms.optionsType != 0;
  record.productClass = options ? kProductClassOptions : kProductClassFutures;
  setText(record.underlyingInstrID, terms.underlying);
  record.positionType = '2';
  record.deliveryYear = 2026;
  record.deliveryMonth = 6;
  record.maxMarketOrderVolume = 100;
  record.minMarketOrderVolume = 1;
  record.maxLimitOrderVolume = 500;
  record.minLimitOrderVolume = 1;
  record.priceTick = terms.priceTick;
  record.volumeMultiple = terms.volumeMultiple;
  record.underlyingMultiple = 1;
  record.strikePrice = terms.strikePrice;
  record.optionsType = terms.optionsType;
  record.allowDelivPersonOpen = '0';
  record.isTrading = 1;
  setText(record.createDate, "20250601");
  setText(record.openDate, "20250616");
  setText(record.expireDate, "20260615");
  setText(record.startDelivDate, "20260616");
  setText(record.endDelivDate, "20260620");
  record.preSettlementPrice = terms.preSettlementPrice;
  // The limits lie 10% either side of the previous settlement price and are not rounded to the
  // price tick: 70,000 gives about 77,000 and 63,000.
  record.upperLimitPrice = terms.preSettlementPrice * 1.1;
  record.lowerLimitPrice = terms.preSettlementPrice * 0.9;
  return record;
}

// Takes the ids and class from the instrument record, so that the ratio matches it. One margin
// ratio serves long and short, one fee per lot serves opening, closing and closing today; the
// ratios not set here stay zero.
FtdInstrumentRatio instrumentRatio(const std::string& account, const FtdPreInstrument& instrument,
                                   double marginByMoney, double commissionByVolume) {
  FtdInstrumentRatio record{};
  setText(record.investorID, account);
  setText(record.instrumentID, textOf(instrument.instrumentID));
  setText(record.productID, textOf(instrument.productID));
  record.productClass = instrument.productClass;
  record.hedgeFlag = kHedgeIndex;
  record.longMarginRatioByMoney = marginByMoney;
  record.shortMarginRatioByMoney = marginByMoney;
  record.openRatioByVolume = commissionByVolume;
  record.closeRatioByVolume = commissionByVolume;
  record.closeTodayRatioByVolume = commissionByVolume;
  return record;
}

// Fills only the volumes carried over from yesterday, long and short in one record;
// preSinglePosition() describes the same holding trade by trade.
FtdPrePosition prePosition(const std::string& account, const std::string& instrument,
                           int32_t longVolume, int32_t shortVolume) {
  FtdPrePosition record{};
  setText(record.investorID, account);
  setText(record.instrumentID, instrument);
  record.hedgeFlag = kHedgeIndex;
  record.longYdPosition = longVolume;
  record.shortYdPosition = shortVolume;
  return record;
}

// One trade still open from an earlier day. `direction` goes in unchanged; sample() passes '0' for
// its long copper position. The last settlement price comes from the instrument, so both records
// agree on it.
FtdPreSinglePosition preSinglePosition(const std::string& tradingDay, const std::string& account,
                                       const FtdPreInstrument& instrument, char direction,
                                       int32_t volume, uint64_t tradeID) {
  FtdPreSinglePosition record{};
  setText(record.tradingDay, tradingDay);
  record.exchangeID = instrument.exchangeDescriptor;
  setText(record.investorID, account);
  record.instrumentIndex = instrument.instrumentIndex;
  setText(record.instrumentID, textOf(instrument.instrumentID));
  record.hedgeFlag = kHedgeIndex;
  record.tradeId.setDecimal(tradeID);
  record.direction = direction;
  record.volume = volume;
  record.lastSettlementPrice = instrument.preSettlementPrice;
  return record;
}

// The account stands in for the sub-investor too.
FtdPreFund preFund(const std::string& account, double preBalance) {
  FtdPreFund record{};
  setText(record.investorID, account);
  setText(record.subInvestorID, account);
  record.preBalance = preBalance;
  return record;
}

FtdExchangeFrontList frontList(uint8_t descriptor, uint16_t fronts, const std::string& ip) {
  FtdExchangeFrontList record{};
  record.descriptor = descriptor;
  record.frontCount = fronts;
  // The loop also stops at kMaxFronts, the room in the record's arrays. Seats are numbered upwards
  // from kFirstSeat, and every front gets the same address.
  for (uint16_t i = 0; i < fronts && i < FtdExchangeFrontList::kMaxFronts; ++i) {
    record.seatID[i] = static_cast<uint8_t>(FtdExchangeFrontList::kFirstSeat + i);
    setText(record.frontIP[i], ip);
  }
  return record;
}

FtdExchangeFeatures exchangeFeatures(uint8_t descriptor) {
  FtdExchangeFeatures record{};
  record.descriptor = descriptor;
  return record;
}

FtdErrorMessage errorMessage(int32_t code, const std::string& text) {
  FtdErrorMessage record{};
  record.errorCode = code;
  // The same text fills both languages, so a test finds it whichever one the client reads.
  setText(record.chineseText, text);
  setText(record.englishText, text);
  return record;
}

// Always a deposit into the account, in CNY. The sequence number is stored twice, as a number and
// as text.
FtdDeposit deposit(uint32_t sequenceNo, const std::string& tradingDay, const std::string& account,
                   double amount) {
  FtdDeposit record{};
  record.uniqSequenceNo = sequenceNo;
  record.depositType = '1';
  record.depositFlag = '1';
  record.direction = kDepositIn;
  setText(record.tradingDay, tradingDay);
  setText(record.sequenceNo, std::to_string(sequenceNo));
  setText(record.time, "08:30:00");
  setText(record.investorID, account);
  record.amount = amount;
  setText(record.currencyID, "CNY");
  return record;
}

FtdInstrumentStatus instrumentStatus(const std::string& instrument, char status) {
  FtdInstrumentStatus record{};
  setText(record.InstrumentID, instrument);
  record.InstrumentStatus = status;
  setText(record.EnterTime, "08:59:00");
  record.EnterReason = '1';
  return record;
}

FtdMarketData marketData(const FtdPreInstrument& instrument, double lastPrice,
                         int32_t tradedVolume) {
  // The front sends the limit prices fourth and fifth.
  constexpr size_t kUpperLimitPrice = 3;
  // Indexes count from zero, so the fourth and fifth prices are 3 and 4.
  constexpr size_t kLowerLimitPrice = 4;
  FtdMarketData record{};
  // The two id arrays may differ in size, so the shorter one bounds the copy; bytes beyond it stay
  // zero.
  std::memcpy(record.InstrumentID, instrument.instrumentID,
              std::min(sizeof(record.InstrumentID), sizeof(instrument.instrumentID)));
  record.prices[FtdMarketData::kPreSettlementPrice] = instrument.preSettlementPrice;
  record.prices[kUpperLimitPrice] = instrument.upperLimitPrice;
  record.prices[kLowerLimitPrice] = instrument.lowerLimitPrice;
  record.prices[FtdMarketData::kLastPrice] = lastPrice;
  record.tradedVolume = tradedVolume;
  setText(record.updateTime, "10:15:30");
  // Fixed to the default TradingDay::tradingDay; a test that uses another day has to set this
  // member itself.
  setText(record.dayText, "20260312");
  return record;
}

namespace {

/// A day of the trading system's features, the stand-in's error texts and `exchanges` with
/// their fronts, before any instrument.
TradingDay dayOf(std::vector<DayExchange> exchanges, double preBalance) {
  TradingDay day;
  // The parameter is empty after this move, which is why the loop below walks `day.exchanges`.
  day.exchanges = std::move(exchanges);
  day.systemFeatures.marketMaker = 1;
  day.systemFeatures.errorMessages = 1;
  day.systemFeatures.cancelMassOrder = 1;
  day.investorFeatures.cancelOrderByLocalID = 1;
  day.investorFeatures.maxAllowedLocalOrderID = 1'000'000;
  day.investorFeatures.availableRatio = 10'000;

  for (const CodeText& entry : kCodeTexts) day.add(errorMessage(entry.code, entry.text));
  for (const DayExchange& exchange : day.exchanges) {
    day.add(frontList(exchange.descriptor, 2, "127.0.0.1"));
    day.add(exchangeFeatures(exchange.descriptor));
  }
  // Uses the default account, as nothing has changed `accountID` yet. Setting another one later
  // does not rewrite records already added.
  day.add(preFund(day.accountID, preBalance));
  return day;
}

}  // namespace

// Passes 0 as the margin type, so the day announces no combination margin model.
TradingDay TradingDay::singleExchange(const std::vector<InstrumentTerms>& terms,
                                      const FtdInstrumentRatio& ratio, double preBalance) {
  return underModel(futuresDay(terms, ratio), 0, preBalance);
}

TradingDay TradingDay::underModel(const ModelDay& model, uint8_t combMarginType,
                                  double preBalance) {
  const uint8_t exchange = model.features.descriptor;
  // The exchange code lands in the token's top byte: exchange 1 gives 0x51000001 and exchange 5
  // gives 0x55000001, the same tokens that sample() writes out.
  TradingDay day = dayOf({{exchange, 1, 0x50000001u + (uint32_t{exchange} << 24)}}, preBalance);
  day.systemFeatures.combMarginType = combMarginType;
  // Assigns rather than adds: dayOf() has already put a plain features record on this topic, and
  // the model's must replace it, not follow it.
  day.topics[kTopicExchangeFeatures] = {WireField::of(model.features)};
  for (size_t i = 0; i < model.instruments.size(); ++i) {
    const FtdPreInstrument& instrument = model.instruments[i];
    day.add(instrument);
    day.add(instrumentStatus(textOf(instrument.instrumentID), kStatusContinuous));
    const uint32_t index = instrument.instrumentIndex;  // a packed member, by value
    // Traded prices pair with instruments by position. The list may be shorter; an instrument past
    // its end trades at its previous settlement price.
    day.prices[index] =
        i < model.traded.size() ? model.traded[i].price : double{instrument.preSettlementPrice};
  }
  // Copies each ratio, because the account is written into it and the model is const.
  for (FtdInstrumentRatio ratio : model.ratios) {
    setText(ratio.investorID, day.accountID);
    day.add(ratio);
  }
  for (const FtdInstrumentCombMarginParam& parameter : model.parameters) day.add(parameter);
  for (const FtdProductHedgeRule& rule : model.rules) day.add(rule);
  setText(day.funds.TradingDay, day.tradingDay);
  setText(day.funds.AccountID, day.accountID);
  // The same amount went into the PreFund record through dayOf(); with no deposits or positions on
  // this day, balance and available funds equal it.
  day.funds.PreBalance = preBalance;
  day.funds.Balance = preBalance;
  day.funds.Available = preBalance;
  return day;
}

TradingDay TradingDay::sample() {
  TradingDay day =
      dayOf({{kExchangeShfe, 1, 0x51000001}, {kExchangeCffex, 2, 0x55000001}}, 1'000'000.0);

  const FtdPreInstrument copper =
      preInstrument({kExchangeShfe, 101, "cu2606", "cu", 10, 5, 70'000});
  // A call on cu2606 with a strike of 72,000. Its own previous settlement price is 850, so its
  // limits are about 935 and 765.
  const FtdPreInstrument copperCall =
      preInstrument({kExchangeShfe, 102, "cu2606C72000", "cu_o", 1, 5, 850, "cu2606", 72'000, '1'});
  const FtdPreInstrument indexFuture =
      preInstrument({kExchangeCffex, 501, "IF2606", "IF", 0.2, 300, 3'900});
  // The loop gives every instrument the same four things: its record, ratios, status and fill
  // price.
  for (const FtdPreInstrument& instrument : {copper, copperCall, indexFuture}) {
    day.add(instrument);
    day.add(instrumentRatio(day.accountID, instrument, 0.1, 3.0));
    day.add(instrumentStatus(textOf(instrument.instrumentID), kStatusContinuous));
    const uint32_t index = instrument.instrumentIndex;  // a packed member, by value
    day.prices[index] = instrument.preSettlementPrice;
  }
  // This record and the next describe one holding, two long lots of cu2606, first as a total and
  // then as trade 1001. Change both together.
  day.add(prePosition(day.accountID, "cu2606", 2, 0));
  day.add(preSinglePosition(day.tradingDay, day.accountID, copper, '0', 2, 1001));
  day.add(deposit(1, day.tradingDay, day.accountID, 50'000.0));

  setText(day.funds.TradingDay, day.tradingDay);
  setText(day.funds.AccountID, day.accountID);
  // These figures must match the records above: 1,000,000 as passed to dayOf() plus the deposit of
  // 50,000 makes 1,050,000.
  day.funds.PreBalance = 1'000'000.0;
  day.funds.Deposit = 50'000.0;
  day.funds.Balance = 1'050'000.0;
  day.funds.Available = 1'050'000.0;
  return day;
}

// Numbers start afresh on each call, at bm00001 with index 10,001, so a second call on the same
// day would repeat ids and indexes. The indexes lie above those of sample() (101, 102 and 501), so
// the futures can be added to that day.
void TradingDay::addFutures(size_t count) {
  constexpr uint32_t kFirstIndex = 10'001;
  constexpr double kPrice = 1'000;
  for (size_t n = 0; n < count; ++n) {
    char id[32];
    std::snprintf(id, sizeof id, "bm%05zu", n + 1);
    const FtdPreInstrument future = preInstrument(
        {kExchangeShfe, static_cast<uint32_t>(kFirstIndex + n), id, "bm", 1, 10, kPrice});
    add(future);
    add(instrumentRatio(accountID, future, 0.1, 3.0));
    add(instrumentStatus(id, kStatusContinuous));
    // Must use the same index as the instrument record, since fills look prices up by it.
    prices[static_cast<uint32_t>(kFirstIndex + n)] = kPrice;
  }
}

}  // namespace kvt::standin
