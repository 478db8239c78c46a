// The storage task of the combination instruments: each record names a combination, its
// combination product and its two leg instruments by their exchange-side indexes.
#pragma once

#include <cstdint>
#include <string_view>

#include "mirror/storage_task.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtCombProduct;
class KvtCombProductGroup;

class KvtCombInstrumentStorageTask : public KvtStorageTask {
 public:
  /// Event 104; any other code -10006.
  int doTask() override;

  /// A new combination gets its group, product and legs; a known one (by reference index)
  /// only takes the record's priority and comb position of its hedge flag. 0, -25012, -24012
  /// or -23022. A leg not in the mirror is logged and the combination kept without it.
  int32_t storeCombInstrument(const FtdPreCombInstrument& record);

  /// Found, or created and linked to the record's exchange; null when it cannot be made.
  KvtCombProductGroup* getCombProductGroup(std::string_view id, const FtdPreCombInstrument& record);
  /// Found, or created in the group; null when it cannot be made.
  KvtCombProduct* getCombProduct(std::string_view id, const FtdPreCombInstrument& record,
                                 KvtCombProductGroup* group);
};

}  // namespace kvt
