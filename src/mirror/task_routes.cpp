/*
 * Makes the task object for a TaskKind, such as the one taskKindOf finds for an event code; each
 * successful call allocates a new default-constructed task that the caller owns.
 */
#include "mirror/task_routes.h"

#include "mirror/account_tasks.h"
#include "mirror/comb_instrument_task.h"
#include "mirror/instrument_task.h"
#include "mirror/market_data_task.h"
#include "mirror/pre_position_task.h"
#include "mirror/trading_tasks.h"

namespace kvt {

std::unique_ptr<KvtStorageTask> makeTask(TaskKind kind) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point out a
  // kind added without a case here.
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
  // Reached only by a value outside the enumerators, such as 13 cast to TaskKind, since the named
  // kinds run from 0 to 12.
  return nullptr;
}

}  // namespace kvt
