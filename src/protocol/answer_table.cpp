#include "protocol/answer_table.h"

#include <iterator>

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
    {kDialog, kTidSysRspInputOrder, F::SysRspInputOrder, ev::kInputOrderSysRsp, kAnswer,
     "order insert response field from system missing."},
    {kDialog, kTidRspInputOrder, F::InputOrder, ev::kInputOrderRsp, kAnswer,
     "order insert response field missing."},
    {kPrivate, kTidErrRtnInputOrder, F::InputOrder, ev::kInputOrderError, kAnswer,
     "order insert error response field missing."},
    {kDialog, kTidSysRspOrderAction, F::SysRspOrderAction, ev::kOrderActionSysRsp, kAnswer,
     "order action response field from system missing."},
    {kDialog, kTidRspOrderAction, F::OrderAction, ev::kOrderActionRsp, kAnswer,
     "order action response field missing."},
    {kPrivate, kTidErrRtnOrderAction, F::OrderAction, ev::kOrderActionError, kAnswer,
     "order action error response field missing."},
    {kDialog, kTidSysRspBatchOrderAction, F::SysRspBatchOrderAction, ev::kBatchOrderActionSysRsp,
     kAnswer, "batch order action response field from system missing."},
    {kDialog, kTidSysRspMassOrderAction, F::SysRspMassOrderAction, ev::kMassOrderActionSysRsp,
     kAnswer, "mass order action response field from system missing."},
    {kPrivate, kTidRtnOrder, F::Order, ev::kOrderReport, kReport, "order report field missing."},
    {kPrivate, kTidRtnTrade, F::Trade, ev::kTradeReport, kReport, "trade report field missing."},
    // Quotes and quote demands.
    {kDialog, kTidSysRspInputQuote, F::SysRspInputQuote, ev::kInputQuoteSysRsp, kAnswer,
     "quote insert response field from system missing."},
    {kDialog, kTidRspInputQuote, F::InputQuote, ev::kInputQuoteRsp, kAnswer,
     "quote insert response field missing."},
    {kPrivate, kTidErrRtnInputQuote, F::InputQuote, ev::kInputQuoteError, kAnswer,
     "quote insert error response field missing."},
    {kDialog, kTidSysRspQuoteAction, F::SysRspQuoteAction, ev::kQuoteActionSysRsp, kAnswer,
     "quote action response field from system missing."},
    {kDialog, kTidRspQuoteAction, F::QuoteAction, ev::kQuoteActionRsp, kAnswer,
     "quote action response field missing."},
    {kPrivate, kTidErrRtnQuoteAction, F::QuoteAction, ev::kQuoteActionError, kAnswer,
     "quote action error response field missing."},
    {kDialog, kTidSysRspMassQuoteAction, F::SysRspMassQuoteAction, ev::kMassQuoteActionSysRsp,
     kAnswer, "mass quote action response field from system missing."},
    {kPrivate, kTidRtnQuote, F::Quote, ev::kQuoteReport, kReport, "quote report field missing."},
    {kDialog, kTidSysRspQuoteDemand, F::SysRspQuoteDemand, ev::kQuoteDemandSysRsp, kAnswer,
     "quote demand response field from system missing."},
    {kDialog, kTidRspQuoteDemand, F::QuoteDemand, ev::kQuoteDemandRsp, kAnswer,
     "quote demand response field missing."},
    {kPrivate, kTidRtnQuoteDemand, F::QuoteDemand, ev::kQuoteDemandReport, kReport,
     "quote demand response field missing."},
    {kPrivate, kTidErrRtnQuoteDemand, F::QuoteDemand, ev::kQuoteDemandError, kAnswer,
     "quote demand response field missing."},
    {kPublic, kTidRtnQuoteDemandNotify, F::QuoteDemandNotify, ev::kQuoteDemandNotify, kReport,
     "quote demand report field missing."},
    // Options exercise.
    {kDialog, kTidSysRspInputExecOrder, F::SysRspInputExecOrder, ev::kInputExecOrderSysRsp, kAnswer,
     "options execute order insert response from system field missing."},
    {kDialog, kTidRspInputExecOrder, F::InputExecOrder, ev::kInputExecOrderRsp, kAnswer,
     "options execute order insert response field missing."},
    {kPrivate, kTidErrRtnInputExecOrder, F::InputExecOrder, ev::kInputExecOrderError, kAnswer,
     "options execute order insert error response field missing."},
    {kDialog, kTidSysRspExecOrderAction, F::SysRspExecOrderAction, ev::kExecOrderActionSysRsp,
     kAnswer, "options execute order action response from system field missing."},
    {kDialog, kTidRspExecOrderAction, F::ExecOrderAction, ev::kExecOrderActionRsp, kAnswer,
     "options execute order action response field missing."},
    {kPrivate, kTidErrRtnExecOrderAction, F::ExecOrderAction, ev::kExecOrderActionError, kAnswer,
     "options execute order action error response field missing."},
    {kPrivate, kTidRtnExecOrder, F::ExecOrder, ev::kExecOrderReport, kReport,
     "options execute order report field missing."},
    // Combination orders.
    {kDialog, kTidSysRspInputCombOrder, F::SysRspInputCombOrder, ev::kInputCombPositionSysRsp,
     kAnswer, "comb-order insert response field from system missing."},
    {kDialog, kTidRspInputCombOrder, F::InputCombOrder, ev::kInputCombPositionRsp, kAnswer,
     "comb-order insert response field missing."},
    {kPrivate, kTidErrRtnInputCombOrder, F::InputCombOrder, ev::kInputCombPositionError, kAnswer,
     "comb-order insert error response field missing."},
    {kPrivate, kTidRtnCombOrder, F::CombOrder, ev::kCombPositionReport, kReport,
     "comb-order report field missing."},
};
const size_t kAnswerRowCount = std::size(kAnswerRows);

}  // namespace kvt
