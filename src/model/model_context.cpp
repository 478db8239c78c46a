/*
 * Gives both replay hooks a default of kErrNotSupported for contexts that do not override them.
 */
#include "model/model_context.h"

#include "model/model_results.h"

namespace kvt {

int32_t KvtModelContext::storeSync(const KvtStorageEvent&) {
  return kErrNotSupported;
}
int32_t KvtModelContext::storeEventSync(const KvtStorageEvent&) {
  return kErrNotSupported;
}

}  // namespace kvt
