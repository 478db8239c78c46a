// The answers both modes report alike: the answer to the user's own request for quotes, the
// exchange's announcement of one, and the refusals of batch and mass cancels as a whole.
#pragma once

#include <cstdint>

namespace kvt {

class KvtStorageTaskExecutor;

/// How an answer naming an unknown instrument ends: with the error line and KVTSpi::onError
/// (the mirror's own executor), or with a line alone (the minimal one).
enum class UnknownDemandInstrument : uint8_t { ReportToUser, LogOnly };

/// Event 803: KVTSpi::onDemandQuote with the answer's error code; -23004 for an unknown
/// instrument, which calls no onDemandQuote.
int32_t storeQuoteDemandAnswer(const KvtStorageTaskExecutor& executor,
                               UnknownDemandInstrument unknown);
/// Event 806: KVTSpi::onQuoteDemandNotify, with a null instrument when it is unknown. 0.
int32_t storeQuoteDemandNotice(const KvtStorageTaskExecutor& executor);
/// Events 903 and 905: a non-zero error code goes to KVTSpi::onCancelOrder with no order. 0.
int32_t storeRefusedOrderCancels(const KvtStorageTaskExecutor& executor);
/// Event 907: a non-zero error code goes to KVTSpi::onCancelQuote with no quote. 0.
int32_t storeMassQuoteCancelAnswer(const KvtStorageTaskExecutor& executor);

}  // namespace kvt
