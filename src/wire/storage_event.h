// The storage event: how the trade session hands one piece of trading data to the mirror,
// and the table of event codes. The codes are also the record numbers of the trade log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "wire/ftd_fields.h"
#include "wire/ftd_fields_derived.h"

namespace kvt {

/// One event for the storage, built on the producer's stack. It and everything it points to
/// belong to the producer and live only during the storage call: the storage copies what it
/// keeps before it returns.
struct KvtStorageEvent {
  uint32_t eventID;    // a code of storage_event
  uint32_t requestID;  // of the packet, or of the session's own message; 0 for static data
  uint32_t seqSeries;  // 1 dialog, 2 private, 3 public; 0 for the session's own sends
  uint32_t seqNo;      // 0 for the session's own sends
  /// 0 for an event from the wire or from the session; a parked trade run again carries one
  /// more than the count it was parked with.
  uint32_t replayCount;
  const uint8_t* data;  // the field data, or the record the session sent
  uint64_t length;      // the fixed size of the record (the table below), not the wire length
  const FtdRspInfo* errorInfo;  // responses and error returns only; null otherwise
};

namespace storage_event {

// Static data (run at once, no trade-log line).
inline constexpr uint32_t kExchangeFrontList = 0;
inline constexpr uint32_t kExchangeFeatures = 1;
inline constexpr uint32_t kErrorMessage = 2;
inline constexpr uint32_t kPreFund = 3;
inline constexpr uint32_t kPrePosition = 4;
inline constexpr uint32_t kPreSinglePosition = 5;
inline constexpr uint32_t kPreCombPosition = 6;
inline constexpr uint32_t kInstrument = 100;
inline constexpr uint32_t kInstrumentRatio = 101;
inline constexpr uint32_t kDeclarationRate = 102;
inline constexpr uint32_t kInstrumentStatus = 103;
inline constexpr uint32_t kCombInstrument = 104;
inline constexpr uint32_t kCombMarginParam = 105;
inline constexpr uint32_t kProductHedgeRule = 106;
inline constexpr uint32_t kAccount = 200;  // nothing produces it
inline constexpr uint32_t kDeposit = 201;

// Orders and trades.
inline constexpr uint32_t kInputOrder = 300;          // the session's send
inline constexpr uint32_t kOrderInsertMessage = 301;  // trade log only
inline constexpr uint32_t kInputOrderSysRsp = 302;
inline constexpr uint32_t kInputOrderRsp = 303;
inline constexpr uint32_t kInputOrderError = 304;
inline constexpr uint32_t kOrderActionMessage = 305;  // the session's send
inline constexpr uint32_t kOrderActionSysRsp = 306;
inline constexpr uint32_t kOrderActionRsp = 307;
inline constexpr uint32_t kOrderActionError = 308;
inline constexpr uint32_t kOrderReport = 400;
inline constexpr uint32_t kTradeReport = 401;

// Combination orders: nothing produces them; 403 lies in the range with no task at all.
inline constexpr uint32_t kInputCombOrder = 402;
inline constexpr uint32_t kCombOrderUnassigned = 403;
inline constexpr uint32_t kInputCombOrderSysRsp = 404;
inline constexpr uint32_t kInputCombOrderRsp = 405;
inline constexpr uint32_t kInputCombOrderError = 406;
inline constexpr uint32_t kCombOrderReport = 407;

// Combined positions (the combine and split of positions).
inline constexpr uint32_t kInputCombPosition = 500;          // trade log only
inline constexpr uint32_t kCombPositionInsertMessage = 501;  // trade log only
inline constexpr uint32_t kInputCombPositionSysRsp = 502;
inline constexpr uint32_t kInputCombPositionRsp = 503;
inline constexpr uint32_t kInputCombPositionError = 504;
inline constexpr uint32_t kCombPositionReport = 505;

// Options exercise orders.
inline constexpr uint32_t kExecOrder = 600;               // trade log only
inline constexpr uint32_t kExecOrderInsertMessage = 601;  // trade log only
inline constexpr uint32_t kInputExecOrderSysRsp = 602;
inline constexpr uint32_t kInputExecOrderRsp = 603;
inline constexpr uint32_t kInputExecOrderError = 604;
inline constexpr uint32_t kExecOrderActionMessage = 605;  // trade log only
inline constexpr uint32_t kExecOrderActionSysRsp = 606;
inline constexpr uint32_t kExecOrderActionRsp = 607;
inline constexpr uint32_t kExecOrderActionError = 608;
inline constexpr uint32_t kExecOrderReport = 609;

// Quotes.
inline constexpr uint32_t kInputQuote = 700;            // trade log only
inline constexpr uint32_t kQuoteInsertMessage = 701;    // trade log only
inline constexpr uint32_t kQuoteInsertExMessage = 702;  // trade log only
inline constexpr uint32_t kInputQuoteSysRsp = 703;
inline constexpr uint32_t kInputQuoteRsp = 704;
inline constexpr uint32_t kInputQuoteError = 705;
inline constexpr uint32_t kQuoteActionMessage = 706;  // trade log only
inline constexpr uint32_t kQuoteActionSysRsp = 707;
inline constexpr uint32_t kQuoteActionRsp = 708;
inline constexpr uint32_t kQuoteActionError = 709;
inline constexpr uint32_t kQuoteReport = 710;

// Quote demands.
inline constexpr uint32_t kInputQuoteDemand = 800;    // trade log only
inline constexpr uint32_t kQuoteDemandMessage = 801;  // trade log only
inline constexpr uint32_t kQuoteDemandSysRsp = 802;
inline constexpr uint32_t kQuoteDemandRsp = 803;
inline constexpr uint32_t kQuoteDemandReport = 804;
inline constexpr uint32_t kQuoteDemandError = 805;
inline constexpr uint32_t kQuoteDemandNotify = 806;

// Market data, and batch and mass actions.
inline constexpr uint32_t kBookUpdate = 900;  // the user's book update
inline constexpr uint32_t kMarketData = 901;  // from the market-data receiver
inline constexpr uint32_t kBatchOrderAction = 902;
inline constexpr uint32_t kBatchOrderActionSysRsp = 903;
inline constexpr uint32_t kMassOrderAction = 904;
inline constexpr uint32_t kMassOrderActionSysRsp = 905;
inline constexpr uint32_t kMassQuoteAction = 906;
inline constexpr uint32_t kMassQuoteActionSysRsp = 907;

/// Sizes of the records that are not fields: the public requests and the fast-path messages.
inline constexpr uint64_t kOrderRequestSize = 38;
inline constexpr uint64_t kExecOrderRequestSize = 33;
inline constexpr uint64_t kQuoteRequestSize = 58;
inline constexpr uint64_t kQuoteDemandRequestSize = 18;
inline constexpr uint64_t kCombPositionRequestSize = 24;
inline constexpr uint64_t kBookUpdateSize = 48;
inline constexpr uint64_t kFastMessageSize = 64;
inline constexpr uint64_t kQuoteInsertExMessageSize = 96;

/// What an event carries: the field it comes from (none for the session's own records and
/// for codes nothing produces), the size of its record (0 when it carries none), and
/// whether a response information field comes with it.
struct Carried {
  uint32_t eventID;
  std::optional<FieldId> field;
  uint64_t size;
  bool withErrorInfo;
};

template <class Record>
constexpr Carried fromField(uint32_t eventID, bool withErrorInfo) {
  return {eventID, Record::kId, sizeof(Record), withErrorInfo};
}
constexpr Carried record(uint32_t eventID, uint64_t size) {
  return {eventID, std::nullopt, size, false};
}

inline constexpr Carried kCarried[] = {
    fromField<FtdExchangeFrontList>(kExchangeFrontList, false),
    fromField<FtdExchangeFeatures>(kExchangeFeatures, false),
    fromField<FtdErrorMessage>(kErrorMessage, false),
    fromField<FtdPreFund>(kPreFund, false),
    fromField<FtdPrePosition>(kPrePosition, false),
    fromField<FtdPreSinglePosition>(kPreSinglePosition, false),
    fromField<FtdPreCombPosition>(kPreCombPosition, false),
    fromField<FtdPreInstrument>(kInstrument, false),
    fromField<FtdInstrumentRatio>(kInstrumentRatio, false),
    fromField<FtdInstrumentDeclarationRate>(kDeclarationRate, false),
    fromField<FtdInstrumentStatus>(kInstrumentStatus, false),
    fromField<FtdPreCombInstrument>(kCombInstrument, false),
    fromField<FtdInstrumentCombMarginParam>(kCombMarginParam, false),
    fromField<FtdProductHedgeRule>(kProductHedgeRule, false),
    record(kAccount, 0),
    fromField<FtdDeposit>(kDeposit, false),

    record(kInputOrder, kOrderRequestSize),
    record(kOrderInsertMessage, kFastMessageSize),
    fromField<FtdSysRspInputOrder>(kInputOrderSysRsp, true),
    fromField<FtdInputOrder>(kInputOrderRsp, true),
    fromField<FtdInputOrder>(kInputOrderError, true),
    record(kOrderActionMessage, kFastMessageSize),
    fromField<FtdSysRspOrderAction>(kOrderActionSysRsp, true),
    fromField<FtdOrderAction>(kOrderActionRsp, true),
    fromField<FtdOrderAction>(kOrderActionError, true),
    fromField<FtdOrder>(kOrderReport, false),
    fromField<FtdTrade>(kTradeReport, false),

    record(kInputCombOrder, 0),
    record(kCombOrderUnassigned, 0),
    record(kInputCombOrderSysRsp, 0),
    record(kInputCombOrderRsp, 0),
    record(kInputCombOrderError, 0),
    record(kCombOrderReport, 0),

    record(kInputCombPosition, kCombPositionRequestSize),
    record(kCombPositionInsertMessage, kFastMessageSize),
    fromField<FtdSysRspInputCombOrder>(kInputCombPositionSysRsp, true),
    fromField<FtdInputCombOrder>(kInputCombPositionRsp, true),
    fromField<FtdInputCombOrder>(kInputCombPositionError, true),
    fromField<FtdCombOrder>(kCombPositionReport, false),

    record(kExecOrder, kExecOrderRequestSize),
    record(kExecOrderInsertMessage, kFastMessageSize),
    fromField<FtdSysRspInputExecOrder>(kInputExecOrderSysRsp, true),
    fromField<FtdInputExecOrder>(kInputExecOrderRsp, true),
    fromField<FtdInputExecOrder>(kInputExecOrderError, true),
    record(kExecOrderActionMessage, kFastMessageSize),
    fromField<FtdSysRspExecOrderAction>(kExecOrderActionSysRsp, true),
    fromField<FtdExecOrderAction>(kExecOrderActionRsp, true),
    fromField<FtdExecOrderAction>(kExecOrderActionError, true),
    fromField<FtdExecOrder>(kExecOrderReport, false),

    record(kInputQuote, kQuoteRequestSize),
    record(kQuoteInsertMessage, kFastMessageSize),
    record(kQuoteInsertExMessage, kQuoteInsertExMessageSize),
    fromField<FtdSysRspInputQuote>(kInputQuoteSysRsp, true),
    fromField<FtdInputQuote>(kInputQuoteRsp, true),
    fromField<FtdInputQuote>(kInputQuoteError, true),
    record(kQuoteActionMessage, kFastMessageSize),
    fromField<FtdSysRspQuoteAction>(kQuoteActionSysRsp, true),
    fromField<FtdQuoteAction>(kQuoteActionRsp, true),
    fromField<FtdQuoteAction>(kQuoteActionError, true),
    fromField<FtdQuote>(kQuoteReport, false),

    record(kInputQuoteDemand, kQuoteDemandRequestSize),
    record(kQuoteDemandMessage, kFastMessageSize),
    fromField<FtdSysRspQuoteDemand>(kQuoteDemandSysRsp, true),
    fromField<FtdQuoteDemand>(kQuoteDemandRsp, true),
    fromField<FtdQuoteDemand>(kQuoteDemandReport, false),
    fromField<FtdQuoteDemand>(kQuoteDemandError, true),
    fromField<FtdQuoteDemandNotify>(kQuoteDemandNotify, false),

    record(kBookUpdate, kBookUpdateSize),
    fromField<FtdMarketData>(kMarketData, false),
    record(kBatchOrderAction, 0),
    fromField<FtdSysRspBatchOrderAction>(kBatchOrderActionSysRsp, true),
    record(kMassOrderAction, 0),
    fromField<FtdSysRspMassOrderAction>(kMassOrderActionSysRsp, true),
    record(kMassQuoteAction, 0),
    fromField<FtdSysRspMassQuoteAction>(kMassQuoteActionSysRsp, true),
};

/// One past the largest code of the table.
inline constexpr uint32_t kCodeLimit = [] {
  uint32_t largest = 0;
  for (const Carried& row : kCarried) largest = row.eventID > largest ? row.eventID : largest;
  return largest + 1;
}();

/// The position in the table of each code's row, -1 for a code without one: every answer
/// finds its row in one step. Where two rows share a code the earlier is kept.
inline constexpr std::array<int16_t, kCodeLimit> kRowOfCode = [] {
  static_assert(std::size(kCarried) < 32768);
  std::array<int16_t, kCodeLimit> rows{};
  rows.fill(-1);
  for (size_t i = std::size(kCarried); i-- > 0;) {
    rows[kCarried[i].eventID] = static_cast<int16_t>(i);
  }
  return rows;
}();

/// The row of an event code, or null for a code outside the table.
constexpr const Carried* find(uint32_t eventID) {
  if (eventID >= kCodeLimit || kRowOfCode[eventID] < 0) return nullptr;
  return &kCarried[kRowOfCode[eventID]];
}

}  // namespace storage_event
}  // namespace kvt
