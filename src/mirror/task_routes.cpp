#include "mirror/task_routes.h"

#include <array>
#include <iterator>

#include "mirror/account_tasks.h"
#include "mirror/comb_instrument_task.h"
#include "mirror/instrument_task.h"
#include "mirror/market_data_task.h"
#include "mirror/pre_position_task.h"
#include "mirror/trading_tasks.h"

namespace kvt {
namespace {

/// Codes first to last go to the kind; the rows not `posted` serve the synchronous paths
/// only. Codes between the rows have no class.
struct TaskRoute {
  uint32_t first;
  uint32_t last;
  TaskKind kind;
  bool posted;
};

constexpr TaskRoute kRoutes[] = {
    {0, 2, TaskKind::Exchange, true},           {3, 3, TaskKind::Account, true},
    {4, 6, TaskKind::PrePosition, true},        {100, 103, TaskKind::Instrument, true},
    {104, 104, TaskKind::CombInstrument, true}, {105, 106, TaskKind::Instrument, true},
    {200, 200, TaskKind::Account, true},        {201, 201, TaskKind::Deposit, true},
    {300, 300, TaskKind::Order, true},          {302, 308, TaskKind::Order, true},
    {400, 400, TaskKind::Order, true},          {401, 401, TaskKind::Trade, true},
    {402, 402, TaskKind::CombOrder, true},      {404, 407, TaskKind::CombOrder, true},
    {500, 500, TaskKind::CombPosition, true},   {502, 505, TaskKind::CombPosition, true},
    {600, 609, TaskKind::ExecOrder, true},      {700, 701, TaskKind::Quote, true},
    {703, 710, TaskKind::Quote, true},          {800, 806, TaskKind::Quote, true},
    {900, 901, TaskKind::MarketData, true},     {902, 905, TaskKind::Order, true},
    {906, 907, TaskKind::Quote, false},
};

/// One entry per event code up to the last row's: the routes spread out so that a code finds
/// its class in one step.
struct RouteEntry {
  bool routed = false;
  bool posted = false;
  TaskKind kind = TaskKind::Exchange;
};
constexpr uint32_t kRoutedCodes = std::rbegin(kRoutes)->last + 1;

constexpr std::array<RouteEntry, kRoutedCodes> spreadRoutes() {
  std::array<RouteEntry, kRoutedCodes> entries{};
  for (const TaskRoute& route : kRoutes) {
    for (uint32_t code = route.first; code <= route.last; ++code) {
      entries[code] = {true, route.posted, route.kind};
    }
  }
  return entries;
}
constexpr std::array<RouteEntry, kRoutedCodes> kRouteByCode = spreadRoutes();

}  // namespace

std::optional<TaskKind> taskKindOf(uint32_t eventID, StorePath path) {
  if (eventID >= kRoutedCodes) return std::nullopt;
  const RouteEntry& entry = kRouteByCode[eventID];
  if (!entry.routed || (path == StorePath::Posted && !entry.posted)) return std::nullopt;
  return entry.kind;
}

std::unique_ptr<KvtStorageTask> makeTask(TaskKind kind) {
  switch (kind) {
    case TaskKind::Exchange:
      return std::make_unique<KvtExchangeStorageTask>();
    case TaskKind::Account:
      return std::make_unique<KvtAccountStorageTask>();
    case TaskKind::Instrument:
      return std::make_unique<KvtInstrumentStorageTask>();
    case TaskKind::CombInstrument:
      return std::make_unique<KvtCombInstrumentStorageTask>();
    case TaskKind::PrePosition:
      return std::make_unique<KvtPrePositionStorageTask>();
    case TaskKind::Deposit:
      return std::make_unique<KvtDepositStorageTask>();
    case TaskKind::Order:
      return std::make_unique<KvtOrderStorageTask>();
    case TaskKind::Trade:
      return std::make_unique<KvtTradeStorageTask>();
    case TaskKind::MarketData:
      return std::make_unique<KvtMarketDataStorageTask>();
    case TaskKind::CombOrder:
      return std::make_unique<KvtCombOrderStorageTask>();
    case TaskKind::CombPosition:
      return std::make_unique<KvtCombPositionStorageTask>();
    case TaskKind::ExecOrder:
      return std::make_unique<KvtExecOrderStorageTask>();
    case TaskKind::Quote:
      return std::make_unique<KvtQuoteStorageTask>();
  }
  return nullptr;
}

}  // namespace kvt
