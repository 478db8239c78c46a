// Field records whose arrangement this library settles itself: quotes, exercise (exec)
// orders, quote demands and combination orders, together with the tails of FtdOrderAction
// (exchange front, user reference, order group) and FtdTrade (exchange front, order type)
// in ftd_fields.h.
//
// These layouts are this project's own. They hold the members the mirror and the trade log
// read, at the field sizes the trading system sends: the system number first, order numbers
// as plain u32, texts at the widths the other records use, unread bytes last. They have not
// been checked against a broker's trading system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire/ftd_fields.h"

namespace kvt {

#pragma pack(push, 1)

/// A two-sided quote as the trading system answers its insertion.
struct FtdInputQuote {
  static constexpr FieldId kId = FieldId::InputQuote;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char instrumentID[31];
  IdentifierSlot exchangeOrderID;
  int64_t quoteDemandID;
  char bidOffsetFlag;
  double bidPrice;
  uint32_t bidVolume;
  char askOffsetFlag;
  double askPrice;
  uint32_t askVolume;
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  uint8_t orderAttr;  // 3: the quote answers a quote demand
  uint8_t replaceType;
  int32_t replaceOrderId;
  char participantID[11];
  char clientID[11];
  char userID[20];
  uint8_t unread[18];
};
static_assert(sizeof(FtdInputQuote) == 160 && offsetof(FtdInputQuote, exchangeOrderID) == 39 &&
              offsetof(FtdInputQuote, quoteDemandID) == 52 &&
              offsetof(FtdInputQuote, bidOffsetFlag) == 60 &&
              offsetof(FtdInputQuote, askOffsetFlag) == 73 &&
              offsetof(FtdInputQuote, exchangeFront) == 86 &&
              offsetof(FtdInputQuote, replaceOrderId) == 96 &&
              offsetof(FtdInputQuote, userID) == 122);

/// A cancel of a quote as the trading system answers it.
struct FtdQuoteAction {
  static constexpr FieldId kId = FieldId::QuoteAction;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  uint32_t systemActionNo;
  uint32_t localActionNo;
  char actionFlag;
  int32_t userRef;
  uint8_t orderGroupID;
  char participantID[11];
  char clientID[11];
  char userID[20];
  uint8_t unread[32];
};
static_assert(sizeof(FtdQuoteAction) == 96 && offsetof(FtdQuoteAction, actionFlag) == 16 &&
              offsetof(FtdQuoteAction, participantID) == 22 &&
              offsetof(FtdQuoteAction, userID) == 44);

/// A quote report.
struct FtdQuote {
  static constexpr FieldId kId = FieldId::Quote;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char instrumentID[31];
  IdentifierSlot exchangeOrderID;
  uint32_t bidSystemOrderNo;
  char bidOffsetFlag;
  double bidPrice;
  uint32_t bidVolume;
  uint32_t askSystemOrderNo;
  char askOffsetFlag;
  double askPrice;
  uint32_t askVolume;
  int64_t quoteDemandNo;
  char insertTime[9];
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  uint8_t orderAttr;
  char tradingDay[9];
  char participantID[11];
  char clientID[11];
  char userID[20];
  char insertDate[9];
  char cancelTime[9];
  uint8_t replaceType;
  int32_t replaceOrderId;
  uint8_t unread[38];
};
static_assert(sizeof(FtdQuote) == 224 && offsetof(FtdQuote, bidSystemOrderNo) == 52 &&
              offsetof(FtdQuote, askSystemOrderNo) == 69 &&
              offsetof(FtdQuote, quoteDemandNo) == 86 && offsetof(FtdQuote, insertTime) == 94 &&
              offsetof(FtdQuote, tradingDay) == 112 && offsetof(FtdQuote, insertDate) == 163 &&
              offsetof(FtdQuote, replaceOrderId) == 182);

/// An options exercise order as the trading system answers its insertion.
struct FtdInputExecOrder {
  static constexpr FieldId kId = FieldId::InputExecOrder;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char instrumentID[31];
  IdentifierSlot exchangeOrderID;
  int32_t volume;
  double minProfit;
  uint8_t execFlag;  // 1, 2 exercise; 3, 4 abandon
  char offsetFlag;
  char hedgeFlag;
  uint8_t closeFlag;
  char execResult;
  char positionDirection;
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  char participantID[11];
  char clientID[11];
  char userID[20];
  uint8_t unread[40];
};
static_assert(sizeof(FtdInputExecOrder) == 160 && offsetof(FtdInputExecOrder, volume) == 52 &&
              offsetof(FtdInputExecOrder, execFlag) == 64 &&
              offsetof(FtdInputExecOrder, exchangeFront) == 70 &&
              offsetof(FtdInputExecOrder, userID) == 100);

/// A cancel of an exercise order as the trading system answers it.
struct FtdExecOrderAction {
  static constexpr FieldId kId = FieldId::ExecOrderAction;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  uint32_t systemActionNo;
  uint32_t localActionNo;
  uint8_t execFlag;
  char actionFlag;
  uint8_t orderGroupID;
  char participantID[11];
  char clientID[11];
  char userID[20];
  uint8_t unread[67];
};
static_assert(sizeof(FtdExecOrderAction) == 128 && offsetof(FtdExecOrderAction, execFlag) == 16 &&
              offsetof(FtdExecOrderAction, userID) == 41);

/// An exercise-order report.
struct FtdExecOrder {
  static constexpr FieldId kId = FieldId::ExecOrder;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char instrumentID[31];
  IdentifierSlot exchangeOrderID;
  int32_t volume;
  double minProfit;
  uint8_t execFlag;
  char offsetFlag;
  char hedgeFlag;
  uint8_t closeFlag;
  char execResult;
  char positionDirection;
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  char participantID[11];
  char clientID[11];
  char userID[20];
  char tradingDay[9];
  char insertDate[9];
  char insertTime[9];
  char cancelTime[9];
  uint8_t unread[36];
};
static_assert(sizeof(FtdExecOrder) == 192 && offsetof(FtdExecOrder, userID) == 100 &&
              offsetof(FtdExecOrder, tradingDay) == 120 &&
              offsetof(FtdExecOrder, cancelTime) == 147);

/// A request for quote: the user's own (answer, report, error return).
struct FtdQuoteDemand {
  static constexpr FieldId kId = FieldId::QuoteDemand;
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char instrumentID[31];
  char tradingDay[9];
  char actionDay[9];
  char demandTime[9];
  uint8_t exchangeFront[3];
  int32_t userRef;
  uint8_t orderGroupID;
  char participantID[11];
  char clientID[11];
  char userID[20];
  uint8_t unread[12];
};
static_assert(sizeof(FtdQuoteDemand) == 128 && offsetof(FtdQuoteDemand, tradingDay) == 39 &&
              offsetof(FtdQuoteDemand, exchangeFront) == 66 &&
              offsetof(FtdQuoteDemand, userID) == 96);

/// A request for quote that the exchange announces to market makers.
struct FtdQuoteDemandNotify {
  static constexpr FieldId kId = FieldId::QuoteDemandNotify;
  uint64_t quoteDemandNo;
  char instrumentID[31];
  char actionDay[9];
  char demandTime[9];
  uint8_t unread[7];
};
static_assert(sizeof(FtdQuoteDemandNotify) == 64 &&
              offsetof(FtdQuoteDemandNotify, instrumentID) == 8 &&
              offsetof(FtdQuoteDemandNotify, demandTime) == 48);

/// A combination (combine or split) of positions; the answer, error return and report share
/// this layout.
struct FtdCombOrderRecord {
  uint32_t systemOrderNo;
  uint32_t localOrderNo;
  char combInstrumentID[36];  // all 36 bytes may be used: no terminator
  char combHedgeFlag;         // '0'..'4'
  char combAction;            // '1' combine, '2' split
  int32_t combVolume;
  char combTime[9];
  IdentifierSlot exchangeOrderID;
  int32_t userRef;
  uint8_t orderGroupID;
  uint32_t combInstrumentIndex;  // 0: find the comb instrument by its id
  uint8_t exchangeFront[3];
  char clientID[11];
  char userID[20];
  uint8_t unread[13];
};
static_assert(sizeof(FtdCombOrderRecord) == 128 &&
              offsetof(FtdCombOrderRecord, combInstrumentID) == 8 &&
              offsetof(FtdCombOrderRecord, combHedgeFlag) == 44 &&
              offsetof(FtdCombOrderRecord, combTime) == 50 &&
              offsetof(FtdCombOrderRecord, exchangeOrderID) == 59 &&
              offsetof(FtdCombOrderRecord, combInstrumentIndex) == 77 &&
              offsetof(FtdCombOrderRecord, exchangeFront) == 81 &&
              offsetof(FtdCombOrderRecord, userID) == 95);
struct FtdInputCombOrder : FtdCombOrderRecord {
  static constexpr FieldId kId = FieldId::InputCombOrder;
};
struct FtdCombOrder : FtdCombOrderRecord {
  static constexpr FieldId kId = FieldId::CombOrder;
};

/// The trading system's own answers: each has the layout of its plain twin.
struct FtdSysRspInputCombOrder : FtdCombOrderRecord {
  static constexpr FieldId kId = FieldId::SysRspInputCombOrder;
};
struct FtdSysRspInputExecOrder : FtdInputExecOrder {
  static constexpr FieldId kId = FieldId::SysRspInputExecOrder;
};
struct FtdSysRspExecOrderAction : FtdExecOrderAction {
  static constexpr FieldId kId = FieldId::SysRspExecOrderAction;
};
struct FtdSysRspInputQuote : FtdInputQuote {
  static constexpr FieldId kId = FieldId::SysRspInputQuote;
};
struct FtdSysRspQuoteAction : FtdQuoteAction {
  static constexpr FieldId kId = FieldId::SysRspQuoteAction;
};
struct FtdSysRspQuoteDemand : FtdQuoteDemand {
  static constexpr FieldId kId = FieldId::SysRspQuoteDemand;
};
static_assert(sizeof(FtdInputCombOrder) == 128 && sizeof(FtdCombOrder) == 128 &&
              sizeof(FtdSysRspInputCombOrder) == 128 && sizeof(FtdSysRspInputExecOrder) == 160 &&
              sizeof(FtdSysRspExecOrderAction) == 128 && sizeof(FtdSysRspInputQuote) == 160 &&
              sizeof(FtdSysRspQuoteAction) == 96 && sizeof(FtdSysRspQuoteDemand) == 128);

#pragma pack(pop)

}  // namespace kvt
