#include "protocol/topic_table.h"

#include <iterator>
#include <span>

#include "protocol/packet_route_index.h"

namespace kvt {

namespace {

using D = TrackedData;
using F = FieldId;
namespace ev = storage_event;
constexpr FieldPick kFirst = FieldPick::First;
constexpr FieldPick kLast = FieldPick::Last;

}  // namespace

const TopicRow kTopicRows[] = {
    {kTopicErrorMessage,
     D::ErrorMessage,
     {},
     kSeriesPublic,
     kTidRtnErrorMessage,
     F::ErrorMessage,
     ev::kErrorMessage,
     kFirst,
     "error-message",
     "error message",
     "error message"},
    {kTopicFrontList,
     D::FrontList,
     {},
     kSeriesPublic,
     kTidRtnExchangeFrontList,
     F::ExchangeFrontList,
     ev::kExchangeFrontList,
     kFirst,
     "pre-front-list",
     "exchange front list",
     "front list"},
    {kTopicExchangeFeatures,
     D::ExchangeFeatures,
     {},
     kSeriesPublic,
     kTidRtnExchangeFeatures,
     F::ExchangeFeatures,
     ev::kExchangeFeatures,
     kFirst,
     "pre-exchange-features",
     "exchange features",
     "exchange features"},
    {kTopicPreFund,
     D::Funds,
     {},
     kSeriesPrivate,
     kTidRtnPreFund,
     F::PreFund,
     ev::kPreFund,
     kLast,
     "pre-funds",
     "pre-fund",
     "pre-funds"},
    {kTopicInstrument, D::Instrument, D::Price, kSeriesPublic, kTidRtnPreInstrument,
     F::PreInstrument, ev::kInstrument, kLast, "pre-instrument", "pre-instrument", "instrument"},
    {kTopicRatio, D::MarginRatio, D::CommissionRatio, kSeriesPrivate, kTidRtnInstrumentRatio,
     F::InstrumentRatio, ev::kInstrumentRatio, kFirst, "pre-ratios", "instrument rates",
     "margin ratio"},
    {kTopicDeclarationRate,
     D::DeclarationRate,
     {},
     kSeriesPrivate,
     kTidRtnInstrumentDeclarationRate,
     F::InstrumentDeclarationRate,
     ev::kDeclarationRate,
     kFirst,
     "declaration rate",
     "instrument order commission rate",
     "instrument declaration rate"},
    {kTopicCombMarginParam,
     D::CombMarginParam,
     {},
     kSeriesPrivate,
     kTidRtnInstrumentCombMarginParam,
     F::InstrumentCombMarginParam,
     ev::kCombMarginParam,
     kLast,
     "comb-margin-param",
     "instrument comb-margin-param",
     "comb-margin-param"},
    {kTopicHedgeRule,
     D::ProductHedgeRule,
     {},
     kSeriesPrivate,
     kTidRtnProductHedgeRule,
     F::ProductHedgeRule,
     ev::kProductHedgeRule,
     kLast,
     "product-hedge-rule",
     "product hedge rule",
     "product-hedge-rule"},
    {kTopicPrePosition,
     D::Position,
     {},
     kSeriesPrivate,
     kTidRtnPrePosition,
     F::PrePosition,
     ev::kPrePosition,
     kLast,
     "pre-position",
     "pre-position",
     "pre-position"},
    {kTopicCombInstrument,
     D::CombInstrument,
     {},
     kSeriesPublic,
     kTidRtnPreCombInstrument,
     F::PreCombInstrument,
     ev::kCombInstrument,
     kLast,
     "comb-instrument",
     "pre-comb-instrument",
     "comb-instrument"},
    {kTopicSinglePosition,
     D::SinglePosition,
     {},
     kSeriesPrivate,
     kTidRtnPreSinglePosition,
     F::PreSinglePosition,
     ev::kPreSinglePosition,
     kLast,
     "pre-single-position",
     "pre-single-position",
     "single-position"},
    {kTopicCombPosition,
     D::CombPosition,
     {},
     kSeriesPrivate,
     kTidRtnPreCombPosition,
     F::PreCombPosition,
     ev::kPreCombPosition,
     kLast,
     "pre-comb-position",
     "pre-comb-position",
     "pre-comb-position"},
    {kTopicDeposit,
     D::SeqDeposit,
     {},
     kSeriesPrivate,
     kTidRtnDeposit,
     F::Deposit,
     ev::kDeposit,
     kFirst,
     "pre-deposit",
     nullptr,
     "deposit"},
    {kTopicStatus,
     D::Status,
     {},
     kSeriesPublic,
     kTidRtnInstrumentStatus,
     F::InstrumentStatus,
     ev::kInstrumentStatus,
     kFirst,
     "pre-status",
     nullptr,
     nullptr},
};
const size_t kTopicRowCount = std::size(kTopicRows);

const TopicRow* topicRowOf(uint16_t topic) {
  for (const TopicRow& row : kTopicRows) {
    if (row.topic == topic) return &row;
  }
  return nullptr;
}

const TopicRow* topicRowOfPacket(uint16_t series, uint32_t tid) {
  static const PacketRouteIndex<TopicRow> index{std::span<const TopicRow>(kTopicRows)};
  return index.find(series, tid);
}

}  // namespace kvt
