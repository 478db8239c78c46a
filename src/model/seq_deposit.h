// The day's deposits and withdrawals, one record per sequence number of the private flow.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <kvt/kvt_records.h>

#include "model/data_container.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTSeqDepositInternal {
  uint32_t index = 0;
  uint32_t sequenceNo = 0;
  KVTCashInOut cashInOut{};
  FtdDeposit raw{};

  const KVTCashInOut* publicPart() const { return &cashInOut; }
  /// Type = the direction digit, amount and time as sent, and a copy of the whole record.
  void fill(const FtdDeposit& deposit);
};

class KvtSeqDepositContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;

  /// Stores a new sequence number's record and returns it for booking. A sequence number
  /// already stored warns "deposit is EXISTED: %d" and gives null: the money it moved is not
  /// booked, nor listed, a second time.
  KVTSeqDepositInternal* addSeqDeposit(const FtdDeposit& deposit);
  KVTSeqDepositInternal* findBySequenceNo(uint32_t sequenceNo) const;
  size_t count() const { return records_.size(); }
  void clear() override;

 private:
  std::vector<std::unique_ptr<KVTSeqDepositInternal>> records_;
  std::unordered_map<uint32_t, KVTSeqDepositInternal*> bySequenceNo_;
};

}  // namespace kvt
