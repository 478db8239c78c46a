// The records the calculator interfaces take, declared ahead. Each is defined in the file of
// its own record.
#pragma once

namespace kvt {

class KvtModelContext;
class KvtOrderHandle;
struct KVTTradeInternal;
struct KVTInstrumentInternal;
struct KVTPositionInternal;
struct KVTCombPositionDetailInternal;
class KvtPrePositionGroup;
class KvtPreSinglePositionGroup;
class KvtCombInstrument;

}  // namespace kvt
