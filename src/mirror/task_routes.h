// The one table from storage event code to the task class that applies it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>

namespace kvt {

class KvtStorageTask;

/// The thirteen task classes, in the order the storage makes its cached tasks.
enum class TaskKind : uint8_t {
  Exchange,
  Account,
  Instrument,
  CombInstrument,
  PrePosition,
  Deposit,
  Order,
  Trade,
  MarketData,
  CombOrder,
  CombPosition,
  ExecOrder,
  Quote,
};
inline constexpr size_t kTaskKindCount = 13;

/// How an event reaches the storage: run at once on the TCP worker, or posted to its ring.
enum class StorePath : uint8_t { Sync, Posted };

namespace task_routes {

/// Codes first to last go to the kind; the rows not `posted` serve the synchronous paths
/// only. Codes between the rows have no class.
struct TaskRoute {
  uint32_t first;
  uint32_t last;
  TaskKind kind;
  bool posted;
};

inline constexpr TaskRoute kRoutes[] = {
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
inline constexpr uint32_t kRoutedCodes = std::rbegin(kRoutes)->last + 1;

inline constexpr std::array<RouteEntry, kRoutedCodes> kRouteByCode = [] {
  std::array<RouteEntry, kRoutedCodes> entries{};
  for (const TaskRoute& route : kRoutes) {
    for (uint32_t code = route.first; code <= route.last; ++code) {
      entries[code] = {true, route.posted, route.kind};
    }
  }
  return entries;
}();

}  // namespace task_routes

/// The class of an event code, or none for a code without one. The mass quote cancels (906,
/// 907) have a class only on the synchronous paths.
inline std::optional<TaskKind> taskKindOf(uint32_t eventID, StorePath path) {
  using namespace task_routes;
  if (eventID >= kRoutedCodes) return std::nullopt;
  const RouteEntry& entry = kRouteByCode[eventID];
  if (!entry.routed || (path == StorePath::Posted && !entry.posted)) return std::nullopt;
  return entry.kind;
}

/// A new, empty task of the class; its settings and init are the caller's.
std::unique_ptr<KvtStorageTask> makeTask(TaskKind kind);

}  // namespace kvt
