/*
 * Passes combined-position events on to the user and applies reported combinations to the
 * session's positions. The three request answers differ only in the event kind they give to one
 * shared helper, while the report itself looks up the comb instrument, drives its combinator and
 * then notifies.
 */
#include "mirror/normal/comb_executors.h"

#include <optional>

#include "foundation/result_codes.h"
#include "mirror/comb_position_flow.h"
#include "mirror/notice_records.h"
#include "mirror/record_copy.h"
#include "model/comb_instrument.h"
#include "model/position_combinator.h"

namespace kvt {
namespace {

/// The hedge argument the combinator takes for a reported combination.
constexpr uint8_t kReportedCombHedge = 1;

}  // namespace

int32_t KvtCombPositionStorageTaskNormalExecutor::storeInputCombPositionSysRsp() {
  return storeCombPositionAnswer(*this, kCombEventSystemAnswer, CombLookup::IndexThenId);
}
int32_t KvtCombPositionStorageTaskNormalExecutor::storeInputCombPositionRsp() {
  return storeCombPositionAnswer(*this, kCombEventExchangeAnswer, CombLookup::IndexThenId);
}
int32_t KvtCombPositionStorageTaskNormalExecutor::storeInputCombPositionErrorReport() {
  return storeCombPositionAnswer(*this, kCombEventErrorReport, CombLookup::IndexThenId);
}

int32_t KvtCombPositionStorageTaskNormalExecutor::storeCombPositionReport() {
  const auto field = recordOf<FtdCombOrderRecord>(*task());
  if (!field) return kErrTaskNoData;
  KvtCombInstrument* combInstrument = requireCombInstrument(*this, *field, CombLookup::IndexThenId);
  if (combInstrument == nullptr) return kErrCombInstrumentNotFound;
  // An instrument without a combinator is no error: nothing is paired or split, but the user still
  // gets the report.
  KvtPositionCombinator* combinator = combInstrument->getPositionCombinator();
  // A volume below 1 means "all" to the combinator; a report never moves more than it names.
  const int32_t volume = field->combVolume;
  if (combinator != nullptr && volume >= 1) {
    // Any other action moves nothing and still reaches the callback, as does a volume of 0, which
    // skips this block.
    if (field->combAction == kWireCombine) {
      combinator->combinePositions(kReportedCombHedge, combInstrument, volume);
    } else if (field->combAction == kWireSplit) {
      combinator->uncombinePositions(kReportedCombHedge, combInstrument, volume);
    }
  }
  // Comes after the combinator, so the positions have already been changed when the user is
  // called.
  notifyCombPosition(*this, *field, combInstrument, kCombEventReport);
  return 0;
}

}  // namespace kvt
