// Which task class applies each event code, on each path: the gaps between the rows, the ends of
// each row and the codes past the last one.
#include "mirror/task_routes.h"

#include <gtest/gtest.h>

#include <optional>

#include "wire/storage_event.h"

namespace kvt {
namespace {

namespace ev = storage_event;

// One expected row. An empty optional means that no task class applies the code on that path,
// which is different from any TaskKind value.
struct Route {
  uint32_t code;
  std::optional<TaskKind> sync;
  std::optional<TaskKind> posted;
};

TEST(TaskRoutes, EachCodeFindsItsClassOnEachPath) {
  // The paths differ only in the two mass-quote rows: those go to Quote when stored synchronously
  // and have no class when posted. The other rows expect the same answer twice, so a change to one
  // path's table shows up even if the other is left alone. The last row is the largest 32-bit
  // code, which must be turned down like any other unknown one.
  const Route routes[] = {
      {ev::kExchangeFrontList, TaskKind::Exchange, TaskKind::Exchange},
      {ev::kPreFund, TaskKind::Account, TaskKind::Account},
      {ev::kPreCombPosition, TaskKind::PrePosition, TaskKind::PrePosition},
      {7, std::nullopt, std::nullopt},
      {ev::kCombInstrument, TaskKind::CombInstrument, TaskKind::CombInstrument},
      {ev::kProductHedgeRule, TaskKind::Instrument, TaskKind::Instrument},
      {ev::kInputOrder, TaskKind::Order, TaskKind::Order},
      {ev::kOrderInsertMessage, std::nullopt, std::nullopt},
      {ev::kOrderActionError, TaskKind::Order, TaskKind::Order},
      {ev::kOrderReport, TaskKind::Order, TaskKind::Order},
      {ev::kTradeReport, TaskKind::Trade, TaskKind::Trade},
      {ev::kCombOrderUnassigned, std::nullopt, std::nullopt},
      {ev::kCombPositionInsertMessage, std::nullopt, std::nullopt},
      {ev::kCombPositionReport, TaskKind::CombPosition, TaskKind::CombPosition},
      {ev::kExecOrder, TaskKind::ExecOrder, TaskKind::ExecOrder},
      {702, std::nullopt, std::nullopt},
      {ev::kQuoteDemandNotify, TaskKind::Quote, TaskKind::Quote},
      {900, TaskKind::MarketData, TaskKind::MarketData},
      {ev::kBatchOrderAction, TaskKind::Order, TaskKind::Order},
      {ev::kMassQuoteAction, TaskKind::Quote, std::nullopt},
      {ev::kMassQuoteActionSysRsp, TaskKind::Quote, std::nullopt},
      {908, std::nullopt, std::nullopt},
      {0xFFFFFFFF, std::nullopt, std::nullopt},
  };
  for (const Route& route : routes) {
    // The code is added to the message because the row itself is not named in a failure, and the
    // loop goes on to the remaining rows.
    EXPECT_EQ(taskKindOf(route.code, StorePath::Sync), route.sync) << route.code;
    EXPECT_EQ(taskKindOf(route.code, StorePath::Posted), route.posted) << route.code;
  }
}

}  // namespace
}  // namespace kvt
