/*
 * Turns the answers to quote demands, the quote demand notices and refused batch or mass cancels
 * into calls on the user's KVTSpiAdapter. The demand functions read the typed record from the
 * executor's task and then look up its instrument in the session storage; the cancel functions
 * need only the task's error code. A missing adapter skips the callback and leaves the result
 * unchanged.
 */
#include "mirror/shared_answers.h"

#include <optional>
#include <string>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/executor.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/notice_records.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "mirror/trading_event.h"
#include "model/record_text.h"

namespace kvt {
namespace {

template <size_t N>
KVTInstrumentInternal* instrumentNamed(const KvtStorageTaskExecutor& executor,
                                       const char (&id)[N]) {
  // An executor without a storage gives the same null as an instrument the storage does not hold,
  // so callers handle one case.
  KvtSessionStorage* storage = executor.storage();
  return storage == nullptr ? nullptr : storage->instruments().find(boundedText(id));
}

}  // namespace

int32_t storeQuoteDemandAnswer(const KvtStorageTaskExecutor& executor,
                               UnknownDemandInstrument unknown) {
  const auto field = recordOf<FtdQuoteDemand>(*executor.task());
  if (!field) return kErrTaskNoData;
  const KVTInstrumentInternal* instrument = instrumentNamed(executor, field->instrumentID);
  if (instrument == nullptr) {
    // Copied into a string because the %s below needs a terminator.
    const std::string id(boundedText(field->instrumentID));
    if (unknown == UnknownDemandInstrument::LogOnly) {
      KVT_LOG_ERROR("instrument not found: %s", id.c_str());
    } else {
      KVT_LOG_ERROR("handle quote demand response, instrument not found: %s", id.c_str());
      executor.reportError(kErrInstrumentNotFound);
    }
    return kErrInstrumentNotFound;
  }
  if (KVTSpiAdapter* spi = executor.spi()) {
    spi->onDemandQuote(responseErrorOf(*executor.task()), quoteDemandOf(*field, instrument));
  }
  return 0;
}

int32_t storeQuoteDemandNotice(const KvtStorageTaskExecutor& executor) {
  const auto field = recordOf<FtdQuoteDemandNotify>(*executor.task());
  if (!field) return kErrTaskNoData;
  const KVTInstrumentInternal* instrument = instrumentNamed(executor, field->instrumentID);
  // The notice goes out even when the instrument is null, unlike the answer above, which stops
  // there.
  if (KVTSpiAdapter* spi = executor.spi()) {
    spi->onQuoteDemandNotify(quoteDemandNotifyOf(*field, instrument));
  }
  return 0;
}

int32_t storeRefusedOrderCancels(const KvtStorageTaskExecutor& executor) {
  const int32_t error = responseErrorOf(*executor.task());
  // Zero means nothing was refused, so no callback is made.
  if (error == 0) return 0;
  if (KVTSpiAdapter* spi = executor.spi()) spi->onCancelOrder(error, nullptr);
  return 0;
}

int32_t storeMassQuoteCancelAnswer(const KvtStorageTaskExecutor& executor) {
  const int32_t error = responseErrorOf(*executor.task());
  if (error == 0) return 0;
  if (KVTSpiAdapter* spi = executor.spi()) spi->onCancelQuote(error, nullptr);
  return 0;
}

}  // namespace kvt
