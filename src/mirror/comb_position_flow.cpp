/*
 * Turns an answer or report on a combination into a call of the user's onCombinePositions.
 * storeCombPositionAnswer drives the path: it takes the record from the executor's task, stops
 * early in a session without CFFEX, resolves the instrument through requireCombInstrument and
 * findCombInstrument, and passes both to notifyCombPosition. The functions keep no state and only
 * look things up in the storage.
 */
#include "mirror/comb_position_flow.h"

#include <optional>
#include <string>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/executor.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/notice_records.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/exchange_code.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// An owned copy, so that c_str() ends in a null character for the %s log lines.
std::string idOf(const FtdCombOrderRecord& field) {
  return std::string(boundedText(field.combInstrumentID));
}

}  // namespace

KvtCombInstrument* findCombInstrument(const KvtStorageTaskExecutor& executor,
                                      const FtdCombOrderRecord& field, CombLookup lookup) {
  KvtSessionStorage* storage = executor.storage();
  if (storage == nullptr) return nullptr;
  const KvtCombInstrumentContainer& combs = storage->combInstruments();
  const std::string id = idOf(field);
  const uint32_t refIndex = field.combInstrumentIndex;
  switch (lookup) {
    case CombLookup::IdOnly:
      return combs.find(id);
    case CombLookup::IndexOrId:
      // Index 0 means there is none. With index 5 a miss gives null even if the ID would match.
      return refIndex != 0 ? combs.findByRefIndex(refIndex) : combs.find(id);
    case CombLookup::IndexThenId:
      break;
  }
  if (refIndex == 0) {
    KvtCombInstrument* found = combs.find(id);
    if (found == nullptr) KVT_LOG_ERROR("get comb-instrument by id failed: id=%s", id.c_str());
    return found;
  }
  KvtCombInstrument* found = combs.findByRefIndex(refIndex);
  if (found == nullptr) found = combs.find(id);
  if (found == nullptr) {
    KVT_LOG_ERROR("get comb-instrument by ref-index and id failed: ref-index=%d, id=%s",
                  static_cast<int>(refIndex), id.c_str());
  }
  return found;
}

// A miss in the container under IndexThenId is logged twice, first with the keys tried and then
// here; the other lookups log it only here.
KvtCombInstrument* requireCombInstrument(const KvtStorageTaskExecutor& executor,
                                         const FtdCombOrderRecord& field, CombLookup lookup) {
  KvtCombInstrument* found = findCombInstrument(executor, field, lookup);
  if (found == nullptr) KVT_LOG_ERROR("comb-instrument not found: %s", idOf(field).c_str());
  return found;
}

void notifyCombPosition(const KvtStorageTaskExecutor& executor, const FtdCombOrderRecord& field,
                        const KvtCombInstrument* combInstrument, CombEventKind kind) {
  KVTSpiAdapter* spi = executor.spi();
  if (spi == nullptr) return;
  spi->onCombinePositions(0, combOrderOf(field, combInstrument, kind, executor.historyFlag()));
}

int32_t storeCombPositionAnswer(const KvtStorageTaskExecutor& executor, CombEventKind kind,
                                CombLookup lookup) {
  // The executor must have a task, because it is dereferenced here. The record is read before the
  // exchange is tested, so an event without data gives kErrTaskNoData even in a session without
  // CFFEX.
  const auto field = recordOf<FtdCombOrderRecord>(*executor.task());
  if (!field) return kErrTaskNoData;
  KvtSessionStorage* storage = executor.storage();
  // Without CFFEX in the session its answers go unreported; the report still is.
  if (storage == nullptr || !storage->exchanges().hasExchange(kExchangeCffex)) return 0;
  const KvtCombInstrument* combInstrument = requireCombInstrument(executor, *field, lookup);
  if (combInstrument == nullptr) return kErrCombInstrumentNotFound;
  notifyCombPosition(executor, *field, combInstrument, kind);
  return 0;
}

}  // namespace kvt
