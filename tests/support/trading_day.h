#pragma once

// A trading day for the stand-in trading system, and builders of the records it is made of:
// the account that may log in, its exchanges, and the records of every subscription topic in
// the order they are replayed. Tests of the mirror may use the record builders on their own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/standin_wire.h"
#include "wire/ftd_fields.h"
#include "wire/ftd_fields_derived.h"

namespace kvt::standin {

/// The numbered data topics a client subscribes to.
enum Topic : uint16_t {
  kTopicFrontList = 0,
  kTopicPreFund = 1,
  kTopicInstrument = 2,
  kTopicRatio = 3,
  kTopicPrePosition = 4,
  kTopicStatus = 5,
  kTopicDeposit = 6,
  kTopicPrivate = 7,  // the trade flow: answers to orders, reports
  kTopicExchangeFeatures = 8,
  kTopicCombInstrument = 11,
  kTopicSinglePosition = 12,
  kTopicDeclarationRate = 13,
  kTopicCombMarginParam = 14,
  kTopicHedgeRule = 15,
  kTopicErrorMessage = 16,
  kTopicCombPosition = 17,
};

/// How the packets of a data topic travel: their message id, their series, their field.
struct TopicRoute {
  uint16_t topic;
  uint32_t tid;
  uint16_t series;
  FieldId field;
};
inline constexpr TopicRoute kTopicRoutes[] = {
    {kTopicErrorMessage, 0x10027, kSeriesPublic, FieldId::ErrorMessage},
    {kTopicFrontList, 0x1000c, kSeriesPublic, FieldId::ExchangeFrontList},
    {kTopicExchangeFeatures, 0x10016, kSeriesPublic, FieldId::ExchangeFeatures},
    {kTopicPreFund, 0x1000d, kSeriesPrivate, FieldId::PreFund},
    {kTopicInstrument, 0x1000e, kSeriesPublic, FieldId::PreInstrument},
    {kTopicRatio, 0x1000f, kSeriesPrivate, FieldId::InstrumentRatio},
    {kTopicDeclarationRate, 0x10013, kSeriesPrivate, FieldId::InstrumentDeclarationRate},
    {kTopicCombMarginParam, 0x10021, kSeriesPrivate, FieldId::InstrumentCombMarginParam},
    {kTopicHedgeRule, 0x10022, kSeriesPrivate, FieldId::ProductHedgeRule},
    {kTopicPrePosition, 0x10010, kSeriesPrivate, FieldId::PrePosition},
    {kTopicCombInstrument, 0x10014, kSeriesPublic, FieldId::PreCombInstrument},
    {kTopicSinglePosition, 0x10015, kSeriesPrivate, FieldId::PreSinglePosition},
    {kTopicCombPosition, 0x10030, kSeriesPrivate, FieldId::PreCombPosition},
    {kTopicDeposit, 0x10011, kSeriesPrivate, FieldId::Deposit},
    {kTopicStatus, 0x5011, kSeriesPublic, FieldId::InstrumentStatus},
};
const TopicRoute* routeOfTopic(uint16_t topic);
const TopicRoute* routeOfField(uint16_t fieldID);

/// Codes the stand-in answers with; the day publishes their texts on the error-message topic.
inline constexpr int32_t kErrIncorrectDialogue = 1;  // not logged in, or a stale token
inline constexpr int32_t kErrInstrumentNotFound = 2;
inline constexpr int32_t kErrOrderNotFound = 24;      // also: the order is finished already
inline constexpr int32_t kErrOrderTermsRefused = 15;  // an insert code or volume it cannot take
inline constexpr int32_t kErrWrongPassword = 2012;

/// Exchange codes.
inline constexpr uint8_t kExchangeShfe = 1;
inline constexpr uint8_t kExchangeIne = 2;
inline constexpr uint8_t kExchangeDce = 3;
inline constexpr uint8_t kExchangeCzce = 4;
inline constexpr uint8_t kExchangeCffex = 5;
inline constexpr uint8_t kExchangeGfex = 6;

/// One exchange of the account: the client index and token its fast-path messages carry.
struct DayExchange {
  uint8_t descriptor;
  uint8_t clientIndex;
  uint32_t token;
};

struct InstrumentTerms;
struct ModelDay;

/// The trading day the stand-in serves.
struct TradingDay {
  std::string tradingDay = "20260312";
  std::string accountID = "880001";
  std::string password = "Trade1234";
  std::string participantID = "0001";
  std::string systemName = "stand-in trading system";
  std::string systemVersion = "4.1.1608.45";
  uint32_t runtimeID = 1;
  int16_t sessionID = 7;
  std::vector<DayExchange> exchanges;  // at most FtdRspUserLogin::kMaxExchanges
  FtdSystemFeatures systemFeatures{};
  FtdInvestorFeatures investorFeatures{};
  FtdTradingAccount funds{};  // what the account query answers
  /// The records of each data topic, replayed in this order and numbered from 1.
  std::map<uint16_t, std::vector<WireField>> topics;
  /// Where the stand-in trades each instrument (by its index): a buy at or above, a sell at or
  /// below, is filled there.
  std::map<uint32_t, double> prices;

  /// Appends a record to the topic that carries its field.
  template <class T>
  void add(const T& record) {
    topics[routeOfField(static_cast<uint16_t>(T::kId))->topic].push_back(WireField::of(record));
  }
  std::optional<FtdPreInstrument> instrument(uint32_t index) const;

  /// Two exchanges (SHFE and CFFEX), a copper future with one option on it and an index
  /// future, their ratios, yesterday positions of the future, funds, a deposit, statuses and
  /// the texts of the stand-in's error codes.
  static TradingDay sample();
  /// Adds `count` SHFE futures of one product ("bm00001", ...), each with its ratios and
  /// status, traded at 1,000: a day with as many instruments as a broad account sees.
  void addFutures(size_t count);
  /// A day on the one exchange of `terms`' instruments: each with the ratios of `ratio` (its
  /// instrument, product and class filled in), trading continuously at its pre-settlement
  /// price, with `preBalance` in the account and no yesterday positions.
  static TradingDay singleExchange(const std::vector<InstrumentTerms>& terms,
                                   const FtdInstrumentRatio& ratio, double preBalance);
  /// A day on the one exchange of `model`, with its static records, under the margin model
  /// that `combMarginType` announces (0: none); each instrument trades continuously at its
  /// traded price, with `preBalance` in the account and no yesterday positions.
  static TradingDay underModel(const ModelDay& model, uint8_t combMarginType, double preBalance);
};

// Record builders. Texts are cut to their members; everything not named is zero.

struct InstrumentTerms {
  uint8_t exchange;
  uint32_t index;
  std::string id;
  std::string product;
  double priceTick;
  int32_t volumeMultiple;
  double preSettlementPrice;
  // Options only.
  std::string underlying = {};
  double strikePrice = 0;
  char optionsType = 0;  // '1' call, '2' put
};
FtdPreInstrument preInstrument(const InstrumentTerms& terms);

FtdInstrumentRatio instrumentRatio(const std::string& account, const FtdPreInstrument& instrument,
                                   double marginByMoney, double commissionByVolume);
FtdPrePosition prePosition(const std::string& account, const std::string& instrument,
                           int32_t longVolume, int32_t shortVolume);
FtdPreSinglePosition preSinglePosition(const std::string& tradingDay, const std::string& account,
                                       const FtdPreInstrument& instrument, char direction,
                                       int32_t volume, uint64_t tradeID);
FtdPreFund preFund(const std::string& account, double preBalance);
FtdExchangeFrontList frontList(uint8_t descriptor, uint16_t fronts, const std::string& ip);
FtdExchangeFeatures exchangeFeatures(uint8_t descriptor);
FtdErrorMessage errorMessage(int32_t code, const std::string& text);
FtdDeposit deposit(uint32_t sequenceNo, const std::string& tradingDay, const std::string& account,
                   double amount);
FtdInstrumentStatus instrumentStatus(const std::string& instrument, char status);
/// A tick of the market-data front for `instrument`: its last price and the volume traded today
/// so far, with the instrument's previous settlement and limit prices.
FtdMarketData marketData(const FtdPreInstrument& instrument, double lastPrice,
                         int32_t tradedVolume);

/// Wire characters of the records.
inline constexpr char kHedgeSpeculation = '1';
inline constexpr char kStatusContinuous = '2';
inline constexpr char kProductClassFutures = '1';
inline constexpr char kProductClassOptions = '2';

}  // namespace kvt::standin
