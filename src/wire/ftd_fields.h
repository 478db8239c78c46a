// The field records of the trading system's FTD frames: every field id the library sends or
// receives, and one packed record per id.
//
// Conventions of every record:
// - members follow each other without padding; integers and doubles are little-endian;
// - char[N] is a text of at most N - 1 characters, NUL-padded, but a received one may fill
//   all N bytes: read it only through the codec's bounded text();
// - a lone char is a one-character code (an ASCII digit or letter);
// - bytes named `unread...` exist on the wire and are not interpreted; senders write zeros;
// - a value-initialised record (`FtdTopic{}`) is all zero.
// Members named in PascalCase carry the trading system's own names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "wire/packet_headers.h"

namespace kvt {

enum class FieldId : uint16_t {
  Topic = 0x0001,
  RspInfo = 0x0003,
  ReqUserLogin = 0x000a,
  RspUserLogin = 0x000b,
  ReqUserLogout = 0x000c,
  RspUserLogout = 0x000d,  // the logout answer; only its presence counts
  InputOrder = 0x0011,
  OrderAction = 0x0012,
  InputQuote = 0x0021,
  QuoteAction = 0x0022,
  InputExecOrder = 0x0023,
  ExecOrderAction = 0x0024,
  QuoteDemand = 0x0027,
  UserPasswordUpdate = 0x0032,
  MarketData = 0x2407,
  Quote = 0x2506,
  Trade = 0x2507,
  Order = 0x2508,
  ExecOrder = 0x2509,
  CombOrder = 0x2512,
  InputCombOrder = 0x2513,
  InstrumentStatus = 0x2703,
  QryTradingAccount = 0x3009,
  TradingAccount = 0x3101,
  LoginExtra = 0x5000,
  ClientInfo = 0x5002,
  QuoteDemandNotify = 0x8007,
  PublicEvent = 0xa00a,
  PrivateEvent = 0xa00b,
  ExchangeFrontList = 0xa00c,
  PreFund = 0xa00d,
  PreInstrument = 0xa00e,
  InstrumentRatio = 0xa00f,
  PrePosition = 0xa010,
  Deposit = 0xa011,
  ZipStreamHeader = 0xa012,
  ZipStreamBody = 0xa013,  // compressed bytes, as many as the field holds
  PreCombInstrument = 0xa014,
  PreSinglePosition = 0xa015,
  ExchangeFeatures = 0xa016,
  SysRspInputOrder = 0xa017,
  SysRspOrderAction = 0xa018,
  SysRspInputCombOrder = 0xa019,
  SysRspInputExecOrder = 0xa01a,
  SysRspExecOrderAction = 0xa01b,
  SysRspInputQuote = 0xa01c,
  SysRspQuoteAction = 0xa01d,
  SysRspQuoteDemand = 0xa01e,
  SysRspBatchOrderAction = 0xa01f,
  ReportFilter = 0xa020,
  InvestorFeatures = 0xa021,  // login answer extension
  InstrumentDeclarationRate = 0xa022,
  SystemFeatures = 0xa023,  // login answer extension
  InstrumentCombMarginParam = 0xa024,
  ProductHedgeRule = 0xa025,
  ErrorMessage = 0xa026,
  InvokeSync = 0xa027,
  PreCombPosition = 0xa028,
  SysRspMassOrderAction = 0xa029,
  SysRspMassQuoteAction = 0xa02a,
};

/// The message ids (tids) of the FTDC header. A request's answer has the next id; a report
/// (`Rtn`) or an error report (`ErrRtn`) comes unasked. Ids of one series only.
enum FtdTid : uint32_t {
  // Dialog series: requests and their answers.
  kTidReqUserLogin = 0x1001,
  kTidRspUserLogin = 0x1002,
  kTidReqUserLogout = 0x1003,
  kTidRspUserLogout = 0x1004,
  kTidRspInputOrder = 0x1006,
  kTidRspOrderAction = 0x1008,
  kTidRspInputQuote = 0x100a,
  kTidRspQuoteAction = 0x100c,
  kTidReqUserPasswordUpdate = 0x100f,
  kTidRspUserPasswordUpdate = 0x1010,
  kTidRspInputCombOrder = 0x1018,
  kTidReqSubscribeTopic = 0x1f01,
  kTidRspSubscribeTopic = 0x1f02,
  kTidReqQryTradingAccount = 0x4001,
  kTidRspQryTradingAccount = 0x4002,
  kTidRspQuoteDemand = 0x608a,
  kTidSysRspInputOrder = 0x10017,
  kTidSysRspOrderAction = 0x10018,
  kTidSysRspInputCombOrder = 0x10019,
  kTidSysRspInputExecOrder = 0x1001a,
  kTidSysRspExecOrderAction = 0x1001b,
  kTidRspInputExecOrder = 0x1001c,
  kTidRspExecOrderAction = 0x1001d,
  kTidSysRspInputQuote = 0x10023,
  kTidSysRspQuoteAction = 0x10024,
  kTidSysRspQuoteDemand = 0x10025,
  kTidSysRspBatchOrderAction = 0x10026,
  kTidReqInvokeSync = 0x10028,
  kTidRspInvokeSync = 0x10029,
  kTidSysRspMassOrderAction = 0x10031,
  kTidSysRspMassQuoteAction = 0x10032,
  // Public series.
  kTidRtnPublicEvent = 0x1000a,
  kTidRtnExchangeFrontList = 0x1000c,
  kTidRtnPreInstrument = 0x1000e,
  kTidRtnPreCombInstrument = 0x10014,
  kTidRtnExchangeFeatures = 0x10016,
  kTidRtnErrorMessage = 0x10027,
  kTidRtnInstrumentStatus = 0x5011,
  kTidRtnInstrument = 0x5101,
  kTidRtnQuoteDemandNotify = 0x608e,
  kTidRtnMarketData = 0x5802,  // from the market-data front
  // Private series: the static data of the account.
  kTidRtnPrivateEvent = 0x1000b,
  kTidRtnPreFund = 0x1000d,
  kTidRtnInstrumentRatio = 0x1000f,
  kTidRtnPrePosition = 0x10010,
  kTidRtnDeposit = 0x10011,
  kTidRtnInstrumentDeclarationRate = 0x10013,
  kTidRtnPreSinglePosition = 0x10015,
  kTidRtnInstrumentCombMarginParam = 0x10021,
  kTidRtnProductHedgeRule = 0x10022,
  kTidRtnPreCombPosition = 0x10030,
  // Private series: the trade flow.
  kTidRtnTrade = 0x5001,
  kTidRtnOrder = 0x5002,
  kTidRtnQuote = 0x5004,
  kTidRtnCombOrder = 0x5005,
  kTidErrRtnInputOrder = 0x6081,
  kTidErrRtnOrderAction = 0x6082,
  kTidErrRtnInputQuote = 0x6083,
  kTidErrRtnQuoteAction = 0x6084,
  kTidErrRtnInputCombOrder = 0x6088,
  kTidRtnQuoteDemand = 0x9004,
  kTidErrRtnQuoteDemand = 0x9005,
  kTidErrRtnInputExecOrder = 0x1001e,
  kTidErrRtnExecOrderAction = 0x1001f,
  kTidRtnExecOrder = 0x10020,
  // Public and private series: a piece of a compressed stream.
  kTidZipStream = 0x10012,
};

/// A packet that the session takes and never reads: the answers of the dialog series to
/// queries and requests that the library does not send, and one public notice.
struct UnreadPacket {
  uint16_t series;
  uint32_t tid;
};
inline constexpr UnreadPacket kUnreadPackets[] = {
    {kSeriesDialog, 0x4004}, {kSeriesDialog, 0x4008},  {kSeriesDialog, 0x400e},
    {kSeriesDialog, 0x4010}, {kSeriesDialog, 0x4012},  {kSeriesDialog, 0x4014},
    {kSeriesDialog, 0x4016}, {kSeriesDialog, 0x10002}, {kSeriesDialog, 0x10004},
    {kSeriesPublic, 0x5102},
};

constexpr bool isUnreadPacket(uint16_t series, uint32_t tid) {
  for (const UnreadPacket& packet : kUnreadPackets) {
    if (packet.series == series && packet.tid == tid) return true;
  }
  return false;
}

#pragma pack(push, 1)

/// A 13-byte slot that carries an order, trade or quote number as a raw u32 in its first
/// four bytes; the other bytes are not read.
struct NumberSlot {
  uint32_t value;
  uint8_t unread[9];
};
static_assert(sizeof(NumberSlot) == 13);

/// The system-number slot of order and trade reports: the number, then the order's group.
struct SystemNumberSlot {
  uint32_t value;
  uint8_t orderGroup;
  uint8_t unread[8];
};
static_assert(sizeof(SystemNumberSlot) == 13 && offsetof(SystemNumberSlot, orderGroup) == 4);

/// A 13-byte identifier slot: exchange order ids, trade ids and comb priorities. The trading
/// system sends either decimal text or the marker 00 A5 01 04 followed by the value as a
/// little-endian u64; 00 A5 with any other two bytes is a binary kind that reads as 0.
struct IdentifierSlot {
  static constexpr uint8_t kMarker[4] = {0x00, 0xA5, 0x01, 0x04};
  static constexpr size_t kValueOffset = 4;
  /// The largest number that fits the slot as decimal text (13 digits, no terminator).
  static constexpr uint64_t kMaxDecimal = 9'999'999'999'999ULL;

  uint8_t bytes[13];

  /// The number the slot carries, in either form. Decimal text reads like strtoull over at
  /// most the 13 bytes: leading blanks and one sign are taken, reading stops at the first
  /// non-digit, no digits give 0, and a minus sign negates modulo 2^64.
  constexpr uint64_t value() const {
    if (bytes[0] == kMarker[0] && bytes[1] == kMarker[1]) {
      if (bytes[2] != kMarker[2] || bytes[3] != kMarker[3]) return 0;
      uint64_t v = 0;
      for (size_t i = 0; i < 8; ++i) v |= uint64_t{bytes[kValueOffset + i]} << (8 * i);
      return v;
    }
    size_t i = 0;
    while (i < sizeof bytes && isBlank(bytes[i])) ++i;
    bool negative = false;
    if (i < sizeof bytes && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
    uint64_t v = 0;
    for (; i < sizeof bytes && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
      v = v * 10 + (bytes[i] - '0');
    return negative ? 0 - v : v;
  }

  /// Writes `v` as decimal text, NUL-padded (all 13 bytes used for a 13-digit number).
  /// Returns false, leaving the slot unchanged, when `v` has more than 13 digits.
  constexpr bool setDecimal(uint64_t v) {
    if (v > kMaxDecimal) return false;
    char digits[13] = {};
    size_t n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = i < n ? static_cast<uint8_t>(digits[n - 1 - i]) : 0;
    }
    return true;
  }

  /// Writes `v` in the marker form, as the trading system does; the last byte is zero.
  constexpr void setBinary(uint64_t v) {
    for (size_t i = 0; i < 4; ++i) bytes[i] = kMarker[i];
    for (size_t i = 0; i < 8; ++i) bytes[kValueOffset + i] = static_cast<uint8_t>(v >> (8 * i));
    bytes[12] = 0;
  }

 private:
  static constexpr bool isBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
};
static_assert(sizeof(IdentifierSlot) == 13);

/// One topic of a subscription, and where its replay starts. In the subscription answer the
/// same offsets carry the topic and its highest sequence number.
struct FtdTopic {
  static constexpr FieldId kId = FieldId::Topic;
  uint16_t topicID;
  uint32_t startSeqNo;
  uint32_t skipFinishedOrders;  // trade flow only
  uint8_t reserved[22];
};
static_assert(sizeof(FtdTopic) == 32 && offsetof(FtdTopic, skipFinishedOrders) == 6);

/// The outcome of a request: 0 is success.
struct FtdRspInfo {
  static constexpr FieldId kId = FieldId::RspInfo;
  int32_t ErrorID;
  char ErrorMsg[81];
};
static_assert(sizeof(FtdRspInfo) == 85 && offsetof(FtdRspInfo, ErrorMsg) == 4);

/// The login request, to the trade front and to the market-data front.
struct FtdReqUserLogin {
  static constexpr FieldId kId = FieldId::ReqUserLogin;
  uint8_t reserved0[7];
  uint16_t sessionID;  // 0xFFFF until a login answer has given one
  char accountID[20];
  uint8_t reserved1[14];
  char passwordDigest[32];  // MD5 as lower-case hex, no terminator
  uint8_t reserved2[9];
  char libraryVersion[41];
  char banner[41];
  uint8_t combinedContractAuthorize;
  uint32_t localIPv4;   // a.b.c.d as a * 2^24 + b * 2^16 + c * 2^8 + d
  uint32_t taggedPort;  // the local port OR kPortTag
  uint8_t macAddress[6];
  uint8_t reserved3[2];
  uint32_t localIPv4Copy;
  uint16_t localPort;
  uint8_t macAddressCopy[6];
  uint8_t reserved4;
  uint8_t constantBytes[5];  // kConstantBytes
  uint32_t clientInfoChecksum;
  uint8_t clientInfoInvalidReason;
  uint8_t orderGroupID;
  uint32_t combinationTypeMask;  // bit n set for combination type n
  uint8_t reserved5[13];

  static constexpr uint32_t kPortTag = 0x80010000;
  static constexpr uint8_t kConstantBytes[5] = {0x10, 0x00, 0x40, 0x01, 0x01};
};
static_assert(sizeof(FtdReqUserLogin) == 224 && offsetof(FtdReqUserLogin, sessionID) == 7 &&
              offsetof(FtdReqUserLogin, accountID) == 9 &&
              offsetof(FtdReqUserLogin, passwordDigest) == 43 &&
              offsetof(FtdReqUserLogin, libraryVersion) == 84 &&
              offsetof(FtdReqUserLogin, banner) == 125 &&
              offsetof(FtdReqUserLogin, combinedContractAuthorize) == 166 &&
              offsetof(FtdReqUserLogin, localIPv4) == 167 &&
              offsetof(FtdReqUserLogin, taggedPort) == 171 &&
              offsetof(FtdReqUserLogin, macAddress) == 175 &&
              offsetof(FtdReqUserLogin, localIPv4Copy) == 183 &&
              offsetof(FtdReqUserLogin, localPort) == 187 &&
              offsetof(FtdReqUserLogin, macAddressCopy) == 189 &&
              offsetof(FtdReqUserLogin, constantBytes) == 196 &&
              offsetof(FtdReqUserLogin, clientInfoChecksum) == 201 &&
              offsetof(FtdReqUserLogin, clientInfoInvalidReason) == 205 &&
              offsetof(FtdReqUserLogin, orderGroupID) == 206 &&
              offsetof(FtdReqUserLogin, combinationTypeMask) == 207);

/// The login answer: 224 bytes or more; the tail beyond 224 is not read.
struct FtdRspUserLogin {
  static constexpr FieldId kId = FieldId::RspUserLogin;
  static constexpr size_t kMaxExchanges = 2;
  char TradingDay[9];
  char LoginTime[9];
  char MaxOrderLocalID[13];
  char AccountID[20];
  uint8_t ExchangeNum;
  uint8_t ClientIndex[kMaxExchanges];
  uint32_t Token[kMaxExchanges];
  char ParticipantID[11];
  char TradingSystemName[57];
  int32_t DataCenterID;
  int32_t PrivateFlowSize;
  int32_t UserFlowSize;  // the private flow's highest sequence number at login
  uint8_t exchangeDescriptor[kMaxExchanges];
  char systemVersion[32];  // no terminator when all 32 are used
  uint8_t unread0[4];
  uint32_t runtimeID;     // changes when the trading system restarts
  uint32_t loginInfo[2];  // copied into the account
  int16_t sessionID;
  uint8_t unread1[30];
};
static_assert(sizeof(FtdRspUserLogin) == 224 && offsetof(FtdRspUserLogin, ExchangeNum) == 51 &&
              offsetof(FtdRspUserLogin, ClientIndex) == 52 &&
              offsetof(FtdRspUserLogin, Token) == 54 &&
              offsetof(FtdRspUserLogin, ParticipantID) == 62 &&
              offsetof(FtdRspUserLogin, TradingSystemName) == 73 &&
              offsetof(FtdRspUserLogin, DataCenterID) == 130 &&
              offsetof(FtdRspUserLogin, UserFlowSize) == 138 &&
              offsetof(FtdRspUserLogin, exchangeDescriptor) == 142 &&
              offsetof(FtdRspUserLogin, systemVersion) == 144 &&
              offsetof(FtdRspUserLogin, runtimeID) == 180 &&
              offsetof(FtdRspUserLogin, loginInfo) == 184 &&
              offsetof(FtdRspUserLogin, sessionID) == 192);

struct FtdReqUserLogout {
  static constexpr FieldId kId = FieldId::ReqUserLogout;
  char AccountID[20];
  uint8_t reserved[44];
};
static_assert(sizeof(FtdReqUserLogout) == 64);

/// An order as the trading system answers its insertion.
struct FtdInputOrder {
  static constexpr FieldId kId = FieldId::InputOrder;
  NumberSlot OrderSystemNo;
  char ParticipantID[11];
  char ClientID[11];
  char UserID[20];
  char InstrumentID[31];
  char OrderPriceType;
  char Direction;
  char CombOffsetFlag[5];
  char CombHedgeFlag[5];
  double LimitPrice;
  int32_t VolumeTotalOriginal;
  char TimeCondition;
  char GTDDate[9];
  char VolumeCondition;
  int32_t MinVolume;
  char ContingentCondition;
  double StopPrice;
  char ForceCloseReason;
  NumberSlot OrderLocalNo;
  int32_t IsAutoSuspend;
  IdentifierSlot ExchangeOrderSysID;
  uint8_t ExchangeFront[3];  // channel-selection character, then two bytes
  int32_t userRef;
  uint8_t orderGroupID;
  uint8_t unread[19];
};
static_assert(
    sizeof(FtdInputOrder) == 192 && offsetof(FtdInputOrder, ParticipantID) == 13 &&
    offsetof(FtdInputOrder, InstrumentID) == 55 && offsetof(FtdInputOrder, OrderPriceType) == 86 &&
    offsetof(FtdInputOrder, CombHedgeFlag) == 93 && offsetof(FtdInputOrder, LimitPrice) == 98 &&
    offsetof(FtdInputOrder, TimeCondition) == 110 && offsetof(FtdInputOrder, MinVolume) == 121 &&
    offsetof(FtdInputOrder, StopPrice) == 126 && offsetof(FtdInputOrder, OrderLocalNo) == 135 &&
    offsetof(FtdInputOrder, IsAutoSuspend) == 148 &&
    offsetof(FtdInputOrder, ExchangeOrderSysID) == 152 &&
    offsetof(FtdInputOrder, ExchangeFront) == 165 && offsetof(FtdInputOrder, userRef) == 168 &&
    offsetof(FtdInputOrder, orderGroupID) == 172);

/// A cancel or change of an order as the trading system answers it. The members from
/// `exchangeFront` on are this library's own reading of the tail (see ftd_fields_derived.h).
struct FtdOrderAction {
  static constexpr FieldId kId = FieldId::OrderAction;
  NumberSlot OrderSystemNo;
  NumberSlot OrderLocalNo;
  char ActionFlag;
  char ParticipantID[11];
  char ClientID[11];
  char UserID[20];
  double LimitPrice;
  int32_t VolumeChange;
  char ActionLocalID[13];  // the system's action number, as text
  uint8_t unread0[9];
  uint32_t ActionLocalNo;
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  uint8_t unread1[13];
};
static_assert(sizeof(FtdOrderAction) == 128 && offsetof(FtdOrderAction, OrderLocalNo) == 13 &&
              offsetof(FtdOrderAction, ActionFlag) == 26 &&
              offsetof(FtdOrderAction, UserID) == 49 &&
              offsetof(FtdOrderAction, LimitPrice) == 69 &&
              offsetof(FtdOrderAction, VolumeChange) == 77 &&
              offsetof(FtdOrderAction, ActionLocalID) == 81 &&
              offsetof(FtdOrderAction, ActionLocalNo) == 103 &&
              offsetof(FtdOrderAction, exchangeFront) == 107 &&
              offsetof(FtdOrderAction, userRef) == 110 &&
              offsetof(FtdOrderAction, orderGroupID) == 114);

/// The password change: the session writes `AccountID`, the caller the rest.
struct FtdUserPasswordUpdate {
  static constexpr FieldId kId = FieldId::UserPasswordUpdate;
  char AccountID[20];
  uint8_t unread0[3];
  char ParticipantID[11];
  char OldPassword[41];
  char NewPassword[41];
  uint8_t reserved[12];
};
static_assert(sizeof(FtdUserPasswordUpdate) == 128 &&
              offsetof(FtdUserPasswordUpdate, ParticipantID) == 23 &&
              offsetof(FtdUserPasswordUpdate, OldPassword) == 34 &&
              offsetof(FtdUserPasswordUpdate, NewPassword) == 75);

/// A book snapshot from the market-data front.
struct FtdMarketData {
  static constexpr FieldId kId = FieldId::MarketData;
  /// Positions in `prices`; the others are copied in order without a meaning of their own.
  enum Price : size_t { kPreSettlementPrice = 0, kLastPrice = 6, kBidPrice = 7, kPriceCount = 8 };
  char InstrumentID[31];
  uint8_t optionsFlag;  // 1 or 2 marks an options book
  double prices[kPriceCount];
  uint32_t bidVolume;
  double askPrice;
  uint32_t askVolume;
  uint8_t unread0[16];
  int32_t tradedVolume;
  double furtherValues[2];
  uint8_t unread1[16];
  char updateTime[9];  // "%d:%d:%d"
  uint32_t updateMillisec;
  char dayText[9];  // decimal
  uint8_t unread2[70];
};
static_assert(sizeof(FtdMarketData) == 256 && offsetof(FtdMarketData, optionsFlag) == 31 &&
              offsetof(FtdMarketData, prices) == 32 && offsetof(FtdMarketData, bidVolume) == 96 &&
              offsetof(FtdMarketData, askPrice) == 100 &&
              offsetof(FtdMarketData, askVolume) == 108 &&
              offsetof(FtdMarketData, tradedVolume) == 128 &&
              offsetof(FtdMarketData, furtherValues) == 132 &&
              offsetof(FtdMarketData, updateTime) == 164 &&
              offsetof(FtdMarketData, updateMillisec) == 173 &&
              offsetof(FtdMarketData, dayText) == 177);

/// A trade report. The members `exchangeFront` and `orderType` are this library's own
/// reading of bytes the catalogue leaves unnamed (see ftd_fields_derived.h).
struct FtdTrade {
  static constexpr FieldId kId = FieldId::Trade;
  char TradingDay[9];
  char SettlementGroupID[9];
  int32_t SettlementID;
  IdentifierSlot TradeID;
  char Direction;
  SystemNumberSlot OrderSystemNo;
  char ParticipantID[11];
  char ClientID[11];
  char TradingRole;
  char AccountID[20];
  char InstrumentID[31];
  char OffsetFlag;
  char HedgeFlag;
  double Price;
  int32_t Volume;
  char TradeTime[9];
  char TradeType;
  char PriceSource;
  char UserID[20];
  NumberSlot OrderLocalNo;
  IdentifierSlot ExchangeOrderSysID;
  uint8_t exchangeFront[3];
  char orderType;
  int32_t userRef;
  uint8_t unread[22];
};
static_assert(sizeof(FtdTrade) == 224 && offsetof(FtdTrade, TradeID) == 22 &&
              offsetof(FtdTrade, OrderSystemNo) == 36 &&
              offsetof(FtdTrade, OrderSystemNo) + offsetof(SystemNumberSlot, orderGroup) == 40 &&
              offsetof(FtdTrade, TradingRole) == 71 && offsetof(FtdTrade, AccountID) == 72 &&
              offsetof(FtdTrade, InstrumentID) == 92 && offsetof(FtdTrade, Price) == 125 &&
              offsetof(FtdTrade, Volume) == 133 && offsetof(FtdTrade, TradeTime) == 137 &&
              offsetof(FtdTrade, UserID) == 148 && offsetof(FtdTrade, OrderLocalNo) == 168 &&
              offsetof(FtdTrade, ExchangeOrderSysID) == 181 &&
              offsetof(FtdTrade, exchangeFront) == 194 && offsetof(FtdTrade, orderType) == 197 &&
              offsetof(FtdTrade, userRef) == 198);

/// An order report.
struct FtdOrder {
  static constexpr FieldId kId = FieldId::Order;
  char TradingDay[9];
  char SettlementGroupID[9];
  int32_t SettlementID;
  SystemNumberSlot OrderSystemNo;
  char ParticipantID[11];
  char ClientID[11];
  char UserID[20];
  char InstrumentID[31];
  char OrderPriceType;
  char Direction;
  char CombOffsetFlag[5];
  char CombHedgeFlag[5];
  double LimitPrice;
  int32_t VolumeTotalOriginal;
  char TimeCondition;
  char GTDDate[9];
  char VolumeCondition;
  int32_t MinVolume;
  char ContingentCondition;
  double StopPrice;
  char ForceCloseReason;
  NumberSlot OrderLocalNo;
  int32_t IsAutoSuspend;
  char OrderSource;
  char OrderStatus;
  char OrderType;
  int32_t VolumeTraded;
  int32_t VolumeTotal;
  char InsertDate[9];
  char InsertTime[9];
  char ActiveTime[9];
  char SuspendTime[9];
  char UpdateTime[9];
  char CancelTime[9];
  char ActiveUserID[20];
  int32_t Priority;
  int32_t TimeSortID;
  IdentifierSlot ExchangeOrderSysID;
  uint8_t ExchangeFront[3];  // as in FtdInputOrder
  int32_t userRef;
  uint8_t unread;
};
static_assert(sizeof(FtdOrder) == 288 && offsetof(FtdOrder, OrderSystemNo) == 22 &&
              offsetof(FtdOrder, OrderSystemNo) + offsetof(SystemNumberSlot, orderGroup) == 26 &&
              offsetof(FtdOrder, InstrumentID) == 77 && offsetof(FtdOrder, LimitPrice) == 120 &&
              offsetof(FtdOrder, StopPrice) == 148 && offsetof(FtdOrder, OrderLocalNo) == 157 &&
              offsetof(FtdOrder, OrderSource) == 174 && offsetof(FtdOrder, VolumeTraded) == 177 &&
              offsetof(FtdOrder, InsertDate) == 185 && offsetof(FtdOrder, CancelTime) == 230 &&
              offsetof(FtdOrder, ActiveUserID) == 239 && offsetof(FtdOrder, Priority) == 259 &&
              offsetof(FtdOrder, ExchangeOrderSysID) == 267 &&
              offsetof(FtdOrder, ExchangeFront) == 280 && offsetof(FtdOrder, userRef) == 283);

struct FtdInstrumentStatus {
  static constexpr FieldId kId = FieldId::InstrumentStatus;
  char SettlementGroupID[9];
  char InstrumentID[31];
  char InstrumentStatus;
  int32_t TradingSegmentSN;
  char EnterTime[9];
  char EnterReason;
  char statusText[9];  // unnamed by the trading system; the instrument keeps a copy
  uint8_t unread[32];
};
static_assert(sizeof(FtdInstrumentStatus) == 96 &&
              offsetof(FtdInstrumentStatus, InstrumentStatus) == 40 &&
              offsetof(FtdInstrumentStatus, TradingSegmentSN) == 41 &&
              offsetof(FtdInstrumentStatus, EnterTime) == 45 &&
              offsetof(FtdInstrumentStatus, EnterReason) == 54 &&
              offsetof(FtdInstrumentStatus, statusText) == 55);

/// The funds query: the session writes the account id.
struct FtdQryTradingAccount {
  static constexpr FieldId kId = FieldId::QryTradingAccount;
  char AccountID[20];
  int32_t timeoutMs;  // below 1: wait without limit
  uint8_t reserved[8];
};
static_assert(sizeof(FtdQryTradingAccount) == 32 &&
              offsetof(FtdQryTradingAccount, timeoutMs) == 20);

/// The funds of the account, as the funds query answers.
struct FtdTradingAccount {
  static constexpr FieldId kId = FieldId::TradingAccount;
  char TradingDay[9];
  char SettlementGroupID[9];
  int32_t SettlementID;
  double PreBalance;
  double CurrMargin;
  double CloseProfit;
  double Premium;
  double Deposit;
  double Withdraw;
  double Balance;
  double Available;
  char AccountID[20];
  double FrozenMargin;
  double FrozenPremium;
  double BaseReserve;
  double floatProfitAndLoss;
  double staticBalance;
  double declarationFee;
};
static_assert(sizeof(FtdTradingAccount) == 154 && offsetof(FtdTradingAccount, PreBalance) == 22 &&
              offsetof(FtdTradingAccount, AccountID) == 86 &&
              offsetof(FtdTradingAccount, FrozenMargin) == 106 &&
              offsetof(FtdTradingAccount, floatProfitAndLoss) == 130 &&
              offsetof(FtdTradingAccount, staticBalance) == 138 &&
              offsetof(FtdTradingAccount, declarationFee) == 146);

/// Sent with the login, all zero.
struct KvtLoginExtraField {
  static constexpr FieldId kId = FieldId::LoginExtra;
  uint8_t reserved[20];
};
static_assert(sizeof(KvtLoginExtraField) == 20);

/// The client-information block of the login.
struct FtdClientInfo {
  static constexpr FieldId kId = FieldId::ClientInfo;
  char kind;          // '1'
  char status;        // '0' all collected, '3' items missing, '4' encryption failed
  char appID[29];     // NUL-padded, no terminator when full
  char authCode[17];  // NUL-padded, no terminator when full
  uint8_t cipherText[256];
};
static_assert(sizeof(FtdClientInfo) == 304 && offsetof(FtdClientInfo, appID) == 2 &&
              offsetof(FtdClientInfo, authCode) == 31 && offsetof(FtdClientInfo, cipherText) == 48);

/// The head of a public or private event; `eventLen` bytes of event data follow it in the
/// same field.
struct FtdEvent {
  char tradingDay[9];
  char eventTime[9];
  int32_t eventType;
  int32_t eventID;
  int32_t eventLen;
};
static_assert(sizeof(FtdEvent) == 30 && offsetof(FtdEvent, eventLen) == 26);
struct FtdPublicEvent : FtdEvent {
  static constexpr FieldId kId = FieldId::PublicEvent;
};
struct FtdPrivateEvent : FtdEvent {
  static constexpr FieldId kId = FieldId::PrivateEvent;
};
static_assert(sizeof(FtdPublicEvent) == 30 && sizeof(FtdPrivateEvent) == 30);

// Records of an event's data, read with `readEventRecord`.

/// The initial-data push of a private event: a u32 count, then one entry per topic whose
/// initial data are complete.
struct FtdInitialDataEntry {
  static constexpr size_t kFirstOffset = sizeof(uint32_t);  // after the count
  static constexpr uint32_t kMaxEntries = 8;
  int16_t topic;
  int32_t seqNo;
  uint8_t reserved[26];
};
static_assert(sizeof(FtdInitialDataEntry) == 32 && offsetof(FtdInitialDataEntry, seqNo) == 2);
/// The head of an investor private event.
struct FtdInvestorEvent {
  uint32_t prcId;
  uint8_t unread[20];
  int32_t value;
};
static_assert(sizeof(FtdInvestorEvent) == 28 && offsetof(FtdInvestorEvent, value) == 24);
/// The front of a public front event.
struct FtdFrontEvent {
  uint8_t frontId;
  uint8_t unread0[3];
  char frontIp[16];
  uint8_t exchange;
};
static_assert(sizeof(FtdFrontEvent) == 21 && offsetof(FtdFrontEvent, frontIp) == 4 &&
              offsetof(FtdFrontEvent, exchange) == 20);

/// The order channels (fronts) of one exchange.
struct FtdExchangeFrontList {
  static constexpr FieldId kId = FieldId::ExchangeFrontList;
  static constexpr size_t kMaxFronts = 16;
  static constexpr uint8_t kFirstSeat = 10;  // the address of seat s is frontIP[s - 10]
  uint32_t descriptor;                       // the exchange; its first byte is the exchange code
  uint16_t frontCount;
  uint8_t seatID[kMaxFronts];
  char frontIP[kMaxFronts][16];
  uint8_t unread[10];
};
static_assert(sizeof(FtdExchangeFrontList) == 288 && offsetof(FtdExchangeFrontList, seatID) == 6 &&
              offsetof(FtdExchangeFrontList, frontIP) == 22);

/// Funds at the start of the day.
struct FtdPreFund {
  static constexpr FieldId kId = FieldId::PreFund;
  char investorID[20];
  char subInvestorID[20];  // becomes the account id
  double preMargin;
  double deliveryMargin;
  double preBalance;
  uint8_t unread[32];
};
static_assert(sizeof(FtdPreFund) == 96 && offsetof(FtdPreFund, preMargin) == 40 &&
              offsetof(FtdPreFund, preBalance) == 56);

/// An instrument, with its prices at the start of the day.
struct FtdPreInstrument {
  static constexpr FieldId kId = FieldId::PreInstrument;
  uint8_t exchangeDescriptor;
  uint32_t instrumentIndex;  // the index the fast-path messages carry
  char instrumentID[31];
  char productGroupID[9];
  char productID[9];
  char productClass;
  char underlyingInstrID[31];
  char positionType;
  int32_t deliveryYear;
  int32_t deliveryMonth;
  int32_t maxMarketOrderVolume;
  int32_t minMarketOrderVolume;
  int32_t maxLimitOrderVolume;
  int32_t minLimitOrderVolume;
  double priceTick;
  int32_t volumeMultiple;
  double underlyingMultiple;
  double strikePrice;
  char optionsType;
  char allowDelivPersonOpen;  // '1': the instrument takes single-side margin
  int32_t isTrading;
  char createDate[9];
  char openDate[9];
  char expireDate[9];
  char startDelivDate[9];
  char endDelivDate[9];
  double preSettlementPrice;
  double secondPrice;  // the underlying price of spot options
  double upperLimitPrice;
  double lowerLimitPrice;
  uint8_t declarationFeeType;  // 0 or 1: the declaration fee applies
  uint8_t unread[33];
};
static_assert(sizeof(FtdPreInstrument) == 256 && offsetof(FtdPreInstrument, instrumentID) == 5 &&
              offsetof(FtdPreInstrument, productGroupID) == 36 &&
              offsetof(FtdPreInstrument, productID) == 45 &&
              offsetof(FtdPreInstrument, productClass) == 54 &&
              offsetof(FtdPreInstrument, underlyingInstrID) == 55 &&
              offsetof(FtdPreInstrument, positionType) == 86 &&
              offsetof(FtdPreInstrument, deliveryYear) == 87 &&
              offsetof(FtdPreInstrument, minLimitOrderVolume) == 107 &&
              offsetof(FtdPreInstrument, priceTick) == 111 &&
              offsetof(FtdPreInstrument, volumeMultiple) == 119 &&
              offsetof(FtdPreInstrument, underlyingMultiple) == 123 &&
              offsetof(FtdPreInstrument, strikePrice) == 131 &&
              offsetof(FtdPreInstrument, optionsType) == 139 &&
              offsetof(FtdPreInstrument, isTrading) == 141 &&
              offsetof(FtdPreInstrument, createDate) == 145 &&
              offsetof(FtdPreInstrument, expireDate) == 163 &&
              offsetof(FtdPreInstrument, endDelivDate) == 181 &&
              offsetof(FtdPreInstrument, preSettlementPrice) == 190 &&
              offsetof(FtdPreInstrument, secondPrice) == 198 &&
              offsetof(FtdPreInstrument, upperLimitPrice) == 206 &&
              offsetof(FtdPreInstrument, lowerLimitPrice) == 214 &&
              offsetof(FtdPreInstrument, declarationFeeType) == 222);

/// Margin and commission ratios of an instrument for one hedge flag.
struct FtdInstrumentRatio {
  static constexpr FieldId kId = FieldId::InstrumentRatio;
  char investorID[20];
  char instrumentID[31];
  char productID[9];
  char productClass;
  char hedgeFlag;  // '0'..'3'
  double longMarginRatioByMoney;
  double longMarginRatioByVolume;
  double shortMarginRatioByMoney;
  double shortMarginRatioByVolume;
  int32_t isRelative;
  double openRatioByMoney;
  double openRatioByVolume;
  double closeRatioByMoney;
  double closeRatioByVolume;
  double closeTodayRatioByMoney;
  double closeTodayRatioByVolume;
  double secondLongMarginRatioByMoney;
  double secondShortMarginRatioByMoney;
  double execRatioByMoney;
  double execRatioByVolume;
  uint8_t unread[14];
};
static_assert(sizeof(FtdInstrumentRatio) == 192 && offsetof(FtdInstrumentRatio, hedgeFlag) == 61 &&
              offsetof(FtdInstrumentRatio, longMarginRatioByMoney) == 62 &&
              offsetof(FtdInstrumentRatio, isRelative) == 94 &&
              offsetof(FtdInstrumentRatio, openRatioByMoney) == 98 &&
              offsetof(FtdInstrumentRatio, closeTodayRatioByVolume) == 138 &&
              offsetof(FtdInstrumentRatio, secondLongMarginRatioByMoney) == 146 &&
              offsetof(FtdInstrumentRatio, execRatioByMoney) == 162);

/// Yesterday's long and short volume of an instrument for one hedge flag.
struct FtdPrePosition {
  static constexpr FieldId kId = FieldId::PrePosition;
  char investorID[20];
  char instrumentID[31];
  char hedgeFlag;
  int32_t longYdPosition;
  int32_t shortYdPosition;
  uint8_t unread[36];
};
static_assert(sizeof(FtdPrePosition) == 96 && offsetof(FtdPrePosition, hedgeFlag) == 51 &&
              offsetof(FtdPrePosition, shortYdPosition) == 56);

/// A deposit or withdrawal of the trading day.
struct FtdDeposit {
  static constexpr FieldId kId = FieldId::Deposit;
  uint32_t uniqSequenceNo;
  char depositType;
  char depositFlag;
  char direction;  // '1' deposit, '2' withdrawal
  char tradingDay[9];
  char sequenceNo[15];
  char time[9];
  char brokerID[11];
  char investorID[20];
  double amount;
  char currencyID[4];
  int32_t isAssign;
  uint8_t unread[41];
};
static_assert(sizeof(FtdDeposit) == 128 && offsetof(FtdDeposit, tradingDay) == 7 &&
              offsetof(FtdDeposit, time) == 31 && offsetof(FtdDeposit, investorID) == 51 &&
              offsetof(FtdDeposit, amount) == 71 && offsetof(FtdDeposit, isAssign) == 83);

/// The first piece of a compressed stream announces both sizes.
struct FtdZipStreamHeader {
  static constexpr FieldId kId = FieldId::ZipStreamHeader;
  uint8_t unread0[12];
  uint64_t rawSize;  // bytes once inflated
  uint8_t unread1[40];
  uint64_t zipSize;  // compressed bytes to come
};
static_assert(sizeof(FtdZipStreamHeader) == 68 && offsetof(FtdZipStreamHeader, rawSize) == 12 &&
              offsetof(FtdZipStreamHeader, zipSize) == 60);

/// A combination instrument: two legs, a comb type and a priority.
struct FtdPreCombInstrument {
  static constexpr FieldId kId = FieldId::PreCombInstrument;
  uint8_t exchangeDescriptor;
  uint32_t combInstrumentIndex;
  char combInstrumentID[36];  // all 36 bytes may be used: no terminator
  char combHedgeFlag;         // '0'..'4'
  char combFlag;
  char combType;
  IdentifierSlot combPriority;
  char combProductID[9];
  uint32_t leftInstrumentIndex;
  char leftInstrumentID[31];
  char leftDirection;
  uint32_t rightInstrumentIndex;
  char rightInstrumentID[31];
  char rightDirection;
  double combValue;
  uint8_t unread1[14];
};
static_assert(sizeof(FtdPreCombInstrument) == 160 &&
              offsetof(FtdPreCombInstrument, combInstrumentIndex) == 1 &&
              offsetof(FtdPreCombInstrument, combInstrumentID) == 5 &&
              offsetof(FtdPreCombInstrument, combHedgeFlag) == 41 &&
              offsetof(FtdPreCombInstrument, combType) == 43 &&
              offsetof(FtdPreCombInstrument, combPriority) == 44 &&
              offsetof(FtdPreCombInstrument, combProductID) == 57 &&
              offsetof(FtdPreCombInstrument, leftInstrumentIndex) == 66 &&
              offsetof(FtdPreCombInstrument, leftInstrumentID) == 70 &&
              offsetof(FtdPreCombInstrument, leftDirection) == 101 &&
              offsetof(FtdPreCombInstrument, rightInstrumentIndex) == 102 &&
              offsetof(FtdPreCombInstrument, rightInstrumentID) == 106 &&
              offsetof(FtdPreCombInstrument, rightDirection) == 137 &&
              offsetof(FtdPreCombInstrument, combValue) == 138);

/// One holding carried over from yesterday, with its opening trade.
struct FtdPreSinglePosition {
  static constexpr FieldId kId = FieldId::PreSinglePosition;
  char tradingDay[9];
  uint8_t exchangeID;
  char investorID[20];
  uint32_t instrumentIndex;
  char instrumentID[31];
  char hedgeFlag;
  IdentifierSlot tradeId;
  char direction;  // '0' buy, '1' sell
  int32_t volume;
  double lastSettlementPrice;
  uint8_t unread[36];
};
static_assert(sizeof(FtdPreSinglePosition) == 128 &&
              offsetof(FtdPreSinglePosition, investorID) == 10 &&
              offsetof(FtdPreSinglePosition, instrumentIndex) == 30 &&
              offsetof(FtdPreSinglePosition, instrumentID) == 34 &&
              offsetof(FtdPreSinglePosition, hedgeFlag) == 65 &&
              offsetof(FtdPreSinglePosition, tradeId) == 66 &&
              offsetof(FtdPreSinglePosition, direction) == 79 &&
              offsetof(FtdPreSinglePosition, volume) == 80 &&
              offsetof(FtdPreSinglePosition, lastSettlementPrice) == 84);

/// The margin features of one exchange.
struct FtdExchangeFeatures {
  static constexpr FieldId kId = FieldId::ExchangeFeatures;
  uint8_t descriptor;
  uint8_t optionsPositionMarginPriceType;
  uint8_t optionsFrozenMarginPriceType;
  uint8_t unread[253];
};
static_assert(sizeof(FtdExchangeFeatures) == 256);

/// The report filter: sent with the login and returned in its answer.
struct FtdReportFilter {
  static constexpr FieldId kId = FieldId::ReportFilter;
  static constexpr uint16_t kAllProducts = 0xFFFF;  // the product filter that takes every product
  uint16_t productFilter;
  char instrumentFilter[320];
  uint8_t orderGroupFilter;   // as the session sends it
  uint8_t orderGroupEnabled;  // as the login answer returns it
  uint8_t reserved[28];
};
static_assert(sizeof(FtdReportFilter) == 352 &&
              offsetof(FtdReportFilter, orderGroupFilter) == 322 &&
              offsetof(FtdReportFilter, orderGroupEnabled) == 323);

/// What the account may do, from the login answer.
struct FtdInvestorFeatures {
  static constexpr FieldId kId = FieldId::InvestorFeatures;
  uint8_t unread[20];
  uint8_t cancelOrderByLocalID;  // 1: enabled
  uint32_t maxAllowedLocalOrderID;
  uint16_t availableRatio;  // in 1/10000; 1..10000 are taken
  double portfolioMarginRatio;
};
static_assert(sizeof(FtdInvestorFeatures) == 35 &&
              offsetof(FtdInvestorFeatures, maxAllowedLocalOrderID) == 21 &&
              offsetof(FtdInvestorFeatures, availableRatio) == 25 &&
              offsetof(FtdInvestorFeatures, portfolioMarginRatio) == 27);

/// What the trading system offers, from the login answer.
struct FtdSystemFeatures {
  static constexpr FieldId kId = FieldId::SystemFeatures;
  static constexpr uint8_t kQuoteReplace = 0x01;  // bits of `channelFlags`
  static constexpr uint8_t kCancelChannel = 0x02;
  static constexpr uint8_t kTcpMarketData = 0x04;
  uint8_t marketMaker;  // 1: enabled
  uint8_t declaration;  // 1: enabled
  uint8_t errorMessages;
  uint8_t combMarginType;  // 1..4 select a combination margin model
  uint8_t positionComb;
  uint8_t cancelMassOrder;  // 1: enabled
  uint8_t channelFlags;
};
static_assert(sizeof(FtdSystemFeatures) == 7);

/// One band of a declaration-fee table.
struct FtdDeclarationRateRow {
  double ratioLowerBound;
  double ratioUpperBound;
  uint32_t amountLowerBound;
  uint32_t amountUpperBound;
  uint32_t skip;  // non-zero: the row is ignored
  uint32_t rateDigits;
  uint8_t unread0[28];
  uint8_t rateDecimals;
  uint8_t unread1[3];
};
static_assert(sizeof(FtdDeclarationRateRow) == 64 &&
              offsetof(FtdDeclarationRateRow, rateDigits) == 28 &&
              offsetof(FtdDeclarationRateRow, rateDecimals) == 60);

/// The declaration-fee rates of an instrument.
struct FtdInstrumentDeclarationRate {
  static constexpr FieldId kId = FieldId::InstrumentDeclarationRate;
  static constexpr size_t kMaxRows = 12;
  uint8_t unread0[21];
  uint32_t instrumentIndex;
  char instrumentID[50];
  uint32_t levelCapacity;
  uint32_t rowCount;  // above kMaxRows is refused
  FtdDeclarationRateRow rows[kMaxRows];
  uint8_t unread1[13];
};
static_assert(sizeof(FtdInstrumentDeclarationRate) == 864 &&
              offsetof(FtdInstrumentDeclarationRate, instrumentIndex) == 21 &&
              offsetof(FtdInstrumentDeclarationRate, instrumentID) == 25 &&
              offsetof(FtdInstrumentDeclarationRate, levelCapacity) == 75 &&
              offsetof(FtdInstrumentDeclarationRate, rowCount) == 79 &&
              offsetof(FtdInstrumentDeclarationRate, rows) == 83);

/// Combination margin parameters of an instrument. After the common head each exchange
/// arranges the record its own way; `byExchange` is read by the exchange's descriptor.
struct FtdInstrumentCombMarginParam {
  static constexpr FieldId kId = FieldId::InstrumentCombMarginParam;
  struct Shfe {  // SHFE and INE
    uint8_t unread0[34];
    char clusterID[40];
    uint8_t unread1[146];
  };
  struct Dce {
    char combHedgeFlag;
    uint32_t enabled;
    uint8_t timeRange;  // 1, 2 or 3
    double longStandardFactor;
    double shortStandardFactor;
    double longLotRate;
    double shortLotRate;
    double unitMargin;
    double intraFamilyRateRange1;
    double intraFamilyRateRange2;
    uint32_t clusterNumber;
    char baseInstrumentID[31];
    uint8_t unread1[123];
  };
  struct Cffex {
    uint8_t unread0;
    uint32_t enabled;
    uint8_t unread1;
    double intraInstrumentRate;
    double optionsFloorRate;
    double intraFamilyRate;
    uint32_t familyNumber;
    uint32_t clusterNumber;
    uint8_t unread2[182];
  };
  union ByExchange {
    Shfe shfe;
    Dce dce;
    Cffex cffex;
    uint8_t raw[220];
  };

  uint8_t exchangeDescriptor;
  uint32_t instrumentIndex;
  char instrumentID[31];
  ByExchange byExchange;
};
static_assert(sizeof(FtdInstrumentCombMarginParam) == 256 &&
              offsetof(FtdInstrumentCombMarginParam, byExchange) == 36);
static_assert(sizeof(FtdInstrumentCombMarginParam::Shfe) == 220 &&
              sizeof(FtdInstrumentCombMarginParam::Dce) == 220 &&
              sizeof(FtdInstrumentCombMarginParam::Cffex) == 220);
static_assert(36 + offsetof(FtdInstrumentCombMarginParam::Shfe, clusterID) == 70);
static_assert(36 + offsetof(FtdInstrumentCombMarginParam::Dce, enabled) == 37 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, timeRange) == 41 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, longStandardFactor) == 42 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, shortStandardFactor) == 50 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, longLotRate) == 58 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, shortLotRate) == 66 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, unitMargin) == 74 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, intraFamilyRateRange1) == 82 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, intraFamilyRateRange2) == 90 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, clusterNumber) == 98 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Dce, baseInstrumentID) == 102);
static_assert(36 + offsetof(FtdInstrumentCombMarginParam::Cffex, enabled) == 37 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Cffex, intraInstrumentRate) == 42 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Cffex, optionsFloorRate) == 50 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Cffex, intraFamilyRate) == 58 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Cffex, familyNumber) == 66 &&
              36 + offsetof(FtdInstrumentCombMarginParam::Cffex, clusterNumber) == 70);

// The parameters after the common head of a comb-margin record, as the ratio records read
// them for each exchange (offsets of the whole record in the comments).
struct FtdCombMarginShfeParams {
  char hedgeFlag;        // 36
  uint8_t type;          // 37
  double parameters[4];  // 38-69
  char clusterID[31];    // 70-100
};
struct FtdCombMarginRuledParams {  // DCE and CZCE
  char hedgeFlag;                  // 36
  uint32_t ruleFlag;               // 37-40
  uint8_t type;                    // 41
  double parameters[4];            // 42-73
  double tailValues[3];            // 74-97
  uint32_t number;                 // 98-101: DCE cluster number, CZCE lot factor
  union {
    char baseInstrumentID[31];  // DCE, 102..
    double extraValues[2];      // CZCE, 102-117
  };
};
struct FtdCombMarginCffexParams {
  char hedgeFlag;          // 36
  uint32_t ruleFlag;       // 37-40
  uint8_t type;            // 41
  double parameters[3];    // 42-65
  uint32_t familyNumber;   // 66-69
  uint32_t clusterNumber;  // 70-73
};
static_assert(36 + offsetof(FtdCombMarginShfeParams, clusterID) == 70);
static_assert(36 + offsetof(FtdCombMarginRuledParams, parameters) == 42 &&
              36 + offsetof(FtdCombMarginRuledParams, tailValues) == 74 &&
              36 + offsetof(FtdCombMarginRuledParams, number) == 98 &&
              36 + offsetof(FtdCombMarginRuledParams, baseInstrumentID) == 102);
static_assert(36 + offsetof(FtdCombMarginCffexParams, familyNumber) == 66 &&
              36 + offsetof(FtdCombMarginCffexParams, clusterNumber) == 70);

/// The parameters of a comb-margin record as one exchange's `Params`; never past the record.
template <class Params>
Params readCombMarginParams(const FtdInstrumentCombMarginParam& record) {
  static_assert(sizeof(Params) <= sizeof(record.byExchange));
  Params params;
  std::memcpy(&params, record.byExchange.raw, sizeof params);
  return params;
}

/// A hedge rule between two product families. After the descriptor each exchange arranges
/// the record its own way; SHFE, INE and GFEX send none that the library reads.
struct FtdProductHedgeRule {
  static constexpr FieldId kId = FieldId::ProductHedgeRule;
  struct Dce {
    uint8_t unread0[4];
    uint32_t priority;
    char leftFamilyID[9];
    char rightFamilyID[9];
    double rate;
    double leftRatio;
    double rightRatio;
    uint8_t unread1[77];
  };
  struct Czce {
    uint32_t priority;
    char leftFamilyID[9];
    char rightFamilyID[9];
    double rate;
    uint8_t ruleType;
    uint8_t unread[96];
  };
  struct Cffex {
    uint8_t unread0[4];
    uint32_t priority;
    uint32_t leftFamilyNumber;
    uint32_t rightFamilyNumber;
    double rate;
    uint8_t unread1[103];
  };
  union ByExchange {
    Dce dce;
    Czce czce;
    Cffex cffex;
    uint8_t raw[127];
  };

  uint8_t exchangeDescriptor;
  ByExchange byExchange;
};
static_assert(sizeof(FtdProductHedgeRule) == 128 && offsetof(FtdProductHedgeRule, byExchange) == 1);
static_assert(sizeof(FtdProductHedgeRule::Dce) == 127 && sizeof(FtdProductHedgeRule::Czce) == 127 &&
              sizeof(FtdProductHedgeRule::Cffex) == 127);
static_assert(1 + offsetof(FtdProductHedgeRule::Dce, priority) == 5 &&
              1 + offsetof(FtdProductHedgeRule::Dce, leftFamilyID) == 9 &&
              1 + offsetof(FtdProductHedgeRule::Dce, rightFamilyID) == 18 &&
              1 + offsetof(FtdProductHedgeRule::Dce, rate) == 27 &&
              1 + offsetof(FtdProductHedgeRule::Dce, leftRatio) == 35 &&
              1 + offsetof(FtdProductHedgeRule::Dce, rightRatio) == 43);
static_assert(1 + offsetof(FtdProductHedgeRule::Czce, priority) == 1 &&
              1 + offsetof(FtdProductHedgeRule::Czce, leftFamilyID) == 5 &&
              1 + offsetof(FtdProductHedgeRule::Czce, rightFamilyID) == 14 &&
              1 + offsetof(FtdProductHedgeRule::Czce, rate) == 23 &&
              1 + offsetof(FtdProductHedgeRule::Czce, ruleType) == 31);
static_assert(1 + offsetof(FtdProductHedgeRule::Cffex, priority) == 5 &&
              1 + offsetof(FtdProductHedgeRule::Cffex, leftFamilyNumber) == 9 &&
              1 + offsetof(FtdProductHedgeRule::Cffex, rightFamilyNumber) == 13 &&
              1 + offsetof(FtdProductHedgeRule::Cffex, rate) == 17);

/// One of the trading system's error texts.
struct FtdErrorMessage {
  static constexpr FieldId kId = FieldId::ErrorMessage;
  int32_t errorCode;
  uint8_t unread0[4];
  char chineseText[256];  // GBK
  char englishText[256];
  uint8_t unread1[24];
};
static_assert(sizeof(FtdErrorMessage) == 544 && offsetof(FtdErrorMessage, chineseText) == 8 &&
              offsetof(FtdErrorMessage, englishText) == 264);

/// The record of a synchronous invoke, passed through as the caller prepared it.
struct FtdInvokeSync {
  static constexpr FieldId kId = FieldId::InvokeSync;
  uint8_t bytes[128];
};
static_assert(sizeof(FtdInvokeSync) == 128);

/// The channel priorities of one exchange, forwarded by a synchronous invoke in its 128 bytes.
struct FtdChannelPriority {
  static constexpr size_t kMaxEntries = 16;
  enum Mode : uint8_t { kModeFirst = 1, kModeLast = 2 };
  uint32_t exchangeDescriptor;
  uint8_t mode;
  uint16_t entryCount;
  uint8_t channelIDs[kMaxEntries];
  int32_t priorities[kMaxEntries];
  uint8_t reserved[41];
};
static_assert(sizeof(FtdChannelPriority) == sizeof(FtdInvokeSync) &&
              offsetof(FtdChannelPriority, entryCount) == 5 &&
              offsetof(FtdChannelPriority, channelIDs) == 7 &&
              offsetof(FtdChannelPriority, priorities) == 23);

/// A combined position carried over from yesterday.
struct FtdPreCombPosition {
  static constexpr FieldId kId = FieldId::PreCombPosition;
  char investorID[20];
  char combInstrumentID[36];     // all 36 bytes may be used: no terminator
  uint32_t combInstrumentIndex;  // 0: the comb instrument is named by its ID only
  uint8_t combHedgeFlag;
  int32_t combPosition;
  uint8_t unread1[63];
};
static_assert(sizeof(FtdPreCombPosition) == 128 &&
              offsetof(FtdPreCombPosition, combInstrumentID) == 20 &&
              offsetof(FtdPreCombPosition, combInstrumentIndex) == 56 &&
              offsetof(FtdPreCombPosition, combHedgeFlag) == 60 &&
              offsetof(FtdPreCombPosition, combPosition) == 61);

/// The trading system's own answer to an order insert: the layout of its plain twin.
struct FtdSysRspInputOrder : FtdInputOrder {
  static constexpr FieldId kId = FieldId::SysRspInputOrder;
};
struct FtdSysRspOrderAction : FtdOrderAction {
  static constexpr FieldId kId = FieldId::SysRspOrderAction;
};
static_assert(sizeof(FtdSysRspInputOrder) == 192 && sizeof(FtdSysRspOrderAction) == 128);

/// Answers to batch and mass actions; the library hands their bytes on uninterpreted.
struct FtdSysRspBatchOrderAction {
  static constexpr FieldId kId = FieldId::SysRspBatchOrderAction;
  uint8_t bytes[128];
};
struct FtdSysRspMassOrderAction {
  static constexpr FieldId kId = FieldId::SysRspMassOrderAction;
  uint8_t bytes[96];
};
struct FtdSysRspMassQuoteAction {
  static constexpr FieldId kId = FieldId::SysRspMassQuoteAction;
  uint8_t bytes[96];
};
static_assert(sizeof(FtdSysRspBatchOrderAction) == 128 && sizeof(FtdSysRspMassOrderAction) == 96 &&
              sizeof(FtdSysRspMassQuoteAction) == 96);

#pragma pack(pop)

}  // namespace kvt
