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
     0x10027,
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
     0x1000c,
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
     0x10016,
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
     0x1000d,
     F::PreFund,
     ev::kPreFund,
     kLast,
     "pre-funds",
     "pre-fund",
     "pre-funds"},
    {kTopicInstrument, D::Instrument, D::Price, kSeriesPublic, 0x1000e, F::PreInstrument,
     ev::kInstrument, kLast, "pre-instrument", "pre-instrument", "instrument"},
    {kTopicRatio, D::MarginRatio, D::CommissionRatio, kSeriesPrivate, 0x1000f, F::InstrumentRatio,
     ev::kInstrumentRatio, kFirst, "pre-ratios", "instrument rates", "margin ratio"},
    {kTopicDeclarationRate,
     D::DeclarationRate,
     {},
     kSeriesPrivate,
     0x10013,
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
     0x10021,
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
     0x10022,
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
     0x10010,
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
     0x10014,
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
     0x10015,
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
     0x10030,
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
     0x10011,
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
     0x5011,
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
