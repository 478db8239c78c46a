// The mirror's executor of quotes and quote demands: quotes are kept, found by their system ID
// and linked to their two leg orders; demands are answered to the user and counted for the
// declaration fee. Quotes reach no calculator (their legs do) and are never released.
#pragma once

#include <cstdint>

#include "mirror/executor.h"

namespace kvt {

class KvtQuoteStorageTaskNormalExecutor : public KvtQuoteStorageTaskExecutor {
 public:
  explicit KvtQuoteStorageTaskNormalExecutor(KvtStorageTask* task)
      : KvtQuoteStorageTaskExecutor(task, ExecutorMode::Normal) {}

  /// A new quote, received when the answer has no error; -21023 when its system ID is known.
  int32_t storeInputQuoteSysRsp() override;
  /// The quote, made now when the system's answer was missed, becomes accepted.
  int32_t storeInputQuoteRsp() override;
  /// The quote, made now when unknown, is rejected and reported with the error.
  int32_t storeInputQuoteErrorReport() override;
  /// Reported by the action flag, only with an error; -21024 for an unknown quote.
  int32_t storeQuoteActionErrorReport() override;
  /// The quote is refreshed, linked to the legs already known (system ID + 1 the bid, + 2 the
  /// ask) and set queuing, whatever its legs say; then KVTSpi::onQuote.
  int32_t storeQuoteReport() override;
  /// KVTSpi::onDemandQuote; -23004, reported, for an unknown instrument.
  int32_t storeQuoteDemandRsp() override;
  /// Counts one quote-demand message on a SHFE or INE instrument's declaration fee while
  /// money is computed. No callback.
  int32_t storeQuoteDemandReport() override;
  int32_t storeQuoteDemandNotify() override;
  int32_t storeMassQuoteActionSysRsp() override;
};

}  // namespace kvt
