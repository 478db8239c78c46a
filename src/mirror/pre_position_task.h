// The storage task of the start-of-day positions: yesterday's positions per instrument and
// hedge flag, yesterday's single positions with their opening trades, and yesterday's
// combined positions. It stores them, opens the positions and books their margin through the
// exchange's calculators, and combines the legs again through its combinator.
#pragma once

#include <cstdint>

#include "mirror/storage_task.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtPrePositionGroup;
class KvtPreSinglePositionGroup;
class KvtPositionCombinator;
struct KVTInstrumentInternal;

class KvtPrePositionStorageTask : public KvtStorageTask {
 public:
  /// Events 4, 5 and 6; any other code -10006.
  int doTask() override;

  /// A record whose instrument is not known yet is parked until the instrument's ratios or
  /// declaration rates arrive, which run it again with sequence numbers 0. 0, -10006,
  /// -23004 (still unknown when run again), -23011 or the account's code.
  int32_t storePrePosition();
  /// A record of an unknown instrument is dropped. The record that reaches the last sequence
  /// number of its topic combines every combination instrument, also when it is dropped
  /// itself. 0, -10006, -23004 or -23011.
  int32_t storePreSinglePosition();
  /// Kept under its combination instrument, then combined up to its volume; a volume below 1
  /// combines nothing. 0, -10006 or -23024.
  int32_t storePreCombPosition();

  // The steps, each on the working records the step before set.
  int32_t addPrePositionToContainer(const FtdPrePosition& record);
  int32_t addPrePositionToAccount(const FtdPrePosition& record, uint8_t hedgeIndex);
  int32_t addPrePositionToInstrument(uint8_t hedgeIndex);
  void updateMoney(uint8_t hedgeIndex);
  int32_t addPreSinglePositionToContainer(const FtdPreSinglePosition& record);
  void addPreCombPositionToContainer(const FtdPreCombPosition& record);
  int32_t doPreCombPositions(const FtdPreCombPosition& record);

 private:
  /// Seen only on a record run again from the park.
  bool isReplayed() const { return seqSeries() == 0 && seqNo() == 0; }
  /// The instrument's two positions listed on the account while they hold volume.
  void listPositions(bool removeEmpty);
  /// After the last single position of the topic: every combination instrument.
  void combineAllWhenLast(const FtdPreSinglePosition& record);
  KvtPositionCombinator* combinatorFor(const FtdPreSinglePosition& record) const;

  // Set by the step that needs them, in the same event.
  KvtPrePositionGroup* prePositionGroup_ = nullptr;
  KvtPreSinglePositionGroup* preSinglePositionGroup_ = nullptr;
  KVTInstrumentInternal* instrument_ = nullptr;
};

}  // namespace kvt
