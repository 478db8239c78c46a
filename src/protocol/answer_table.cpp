#include "protocol/answer_table.h"

#include <iterator>
#include <span>

#include "protocol/packet_route_index.h"
#include "wire/packet_headers.h"
#include "wire/storage_event.h"

namespace kvt {

namespace {

using F = FieldId;
namespace ev = storage_event;
constexpr uint16_t kDialog = kSeriesDialog;
constexpr uint16_t kPrivate = kSeriesPrivate;
constexpr uint16_t kPublic = kSeriesPublic;
constexpr bool kAnswer = true;
constexpr bool kReport = false;

}  // namespace

const AnswerRow kAnswerRows[] = {
    // Orders and trades.
    {kDialog, 0x10017, F::SysRspInputOrder, ev::kInputOrderSysRsp, kAnswer,
     "order insert response field from system missing."},
    {kDialog, 0x1006, F::InputOrder, ev::kInputOrderRsp, kAnswer,
     "order insert response field missing."},
    {kPrivate, 0x6081, F::InputOrder, ev::kInputOrderError, kAnswer,
     "order insert error response field missing."},
    {kDialog, 0x10018, F::SysRspOrderAction, ev::kOrderActionSysRsp, kAnswer,
     "order action response field from system missing."},
    {kDialog, 0x1008, F::OrderAction, ev::kOrderActionRsp, kAnswer,
     "order action response field missing."},
    {kPrivate, 0x6082, F::OrderAction, ev::kOrderActionError, kAnswer,
     "order action error response field missing."},
    {kDialog, 0x10026, F::SysRspBatchOrderAction, ev::kBatchOrderActionSysRsp, kAnswer,
     "batch order action response field from system missing."},
    {kDialog, 0x10031, F::SysRspMassOrderAction, ev::kMassOrderActionSysRsp, kAnswer,
     "mass order action response field from system missing."},
    {kPrivate, 0x5002, F::Order, ev::kOrderReport, kReport, "order report field missing."},
    {kPrivate, 0x5001, F::Trade, ev::kTradeReport, kReport, "trade report field missing."},
    // Quotes and quote demands.
    {kDialog, 0x10023, F::SysRspInputQuote, ev::kInputQuoteSysRsp, kAnswer,
     "quote insert response field from system missing."},
    {kDialog, 0x100a, F::InputQuote, ev::kInputQuoteRsp, kAnswer,
     "quote insert response field missing."},
    {kPrivate, 0x6083, F::InputQuote, ev::kInputQuoteError, kAnswer,
     "quote insert error response field missing."},
    {kDialog, 0x10024, F::SysRspQuoteAction, ev::kQuoteActionSysRsp, kAnswer,
     "quote action response field from system missing."},
    {kDialog, 0x100c, F::QuoteAction, ev::kQuoteActionRsp, kAnswer,
     "quote action response field missing."},
    {kPrivate, 0x6084, F::QuoteAction, ev::kQuoteActionError, kAnswer,
     "quote action error response field missing."},
    {kDialog, 0x10032, F::SysRspMassQuoteAction, ev::kMassQuoteActionSysRsp, kAnswer,
     "mass quote action response field from system missing."},
    {kPrivate, 0x5004, F::Quote, ev::kQuoteReport, kReport, "quote report field missing."},
    {kDialog, 0x10025, F::SysRspQuoteDemand, ev::kQuoteDemandSysRsp, kAnswer,
     "quote demand response field from system missing."},
    {kDialog, 0x608a, F::QuoteDemand, ev::kQuoteDemandRsp, kAnswer,
     "quote demand response field missing."},
    {kPrivate, 0x9004, F::QuoteDemand, ev::kQuoteDemandReport, kReport,
     "quote demand response field missing."},
    {kPrivate, 0x9005, F::QuoteDemand, ev::kQuoteDemandError, kAnswer,
     "quote demand response field missing."},
    {kPublic, 0x608e, F::QuoteDemandNotify, ev::kQuoteDemandNotify, kReport,
     "quote demand report field missing."},
    // Options exercise.
    {kDialog, 0x1001a, F::SysRspInputExecOrder, ev::kInputExecOrderSysRsp, kAnswer,
     "options execute order insert response from system field missing."},
    {kDialog, 0x1001c, F::InputExecOrder, ev::kInputExecOrderRsp, kAnswer,
     "options execute order insert response field missing."},
    {kPrivate, 0x1001e, F::InputExecOrder, ev::kInputExecOrderError, kAnswer,
     "options execute order insert error response field missing."},
    {kDialog, 0x1001b, F::SysRspExecOrderAction, ev::kExecOrderActionSysRsp, kAnswer,
     "options execute order action response from system field missing."},
    {kDialog, 0x1001d, F::ExecOrderAction, ev::kExecOrderActionRsp, kAnswer,
     "options execute order action response field missing."},
    {kPrivate, 0x1001f, F::ExecOrderAction, ev::kExecOrderActionError, kAnswer,
     "options execute order action error response field missing."},
    {kPrivate, 0x10020, F::ExecOrder, ev::kExecOrderReport, kReport,
     "options execute order report field missing."},
    // Combination orders.
    {kDialog, 0x10019, F::SysRspInputCombOrder, ev::kInputCombPositionSysRsp, kAnswer,
     "comb-order insert response field from system missing."},
    {kDialog, 0x1018, F::InputCombOrder, ev::kInputCombPositionRsp, kAnswer,
     "comb-order insert response field missing."},
    {kPrivate, 0x6088, F::InputCombOrder, ev::kInputCombPositionError, kAnswer,
     "comb-order insert error response field missing."},
    {kPrivate, 0x5005, F::CombOrder, ev::kCombPositionReport, kReport,
     "comb-order report field missing."},
};
const size_t kAnswerRowCount = std::size(kAnswerRows);

const AnswerRow* answerRowOf(uint16_t series, uint32_t tid) {
  static const PacketRouteIndex<AnswerRow> index{std::span<const AnswerRow>(kAnswerRows)};
  return index.find(series, tid);
}

}  // namespace kvt
