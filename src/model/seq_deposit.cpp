/*
 * Each deposit becomes one owned record, filed by sequence number in a map that borrows the
 * pointer. The containers here take no lock of their own.
 */
#include "model/seq_deposit.h"

#include "foundation/log.h"
#include "model/record_text.h"

namespace kvt {

void KVTSeqDepositInternal::fill(const FtdDeposit& deposit) {
  sequenceNo = deposit.uniqSequenceNo;
  // Turns the direction character into its number: '1' becomes 1. Other characters are not
  // checked.
  cashInOut.type = static_cast<uint8_t>(deposit.direction - '0');
  cashInOut.amount = deposit.amount;
  copyText(cashInOut.time, deposit.time);
  raw = deposit;
}

KVTSeqDepositInternal* KvtSeqDepositContainer::addSeqDeposit(const FtdDeposit& deposit) {
  const uint32_t sequenceNo = deposit.uniqSequenceNo;
  // Tested before anything is built, so a repeat leaves both list and map unchanged.
  if (bySequenceNo_.count(sequenceNo) != 0) {
    KVT_LOG_WARN("deposit is EXISTED: %d", static_cast<int>(sequenceNo));
    return nullptr;
  }
  auto record = std::make_unique<KVTSeqDepositInternal>();
  record->index = static_cast<uint32_t>(records_.size());
  record->fill(deposit);
  KVTSeqDepositInternal* stored = record.get();
  records_.push_back(std::move(record));
  bySequenceNo_.emplace(sequenceNo, stored);
  return stored;
}

KVTSeqDepositInternal* KvtSeqDepositContainer::findBySequenceNo(uint32_t sequenceNo) const {
  const auto it = bySequenceNo_.find(sequenceNo);
  return it == bySequenceNo_.end() ? nullptr : it->second;
}

void KvtSeqDepositContainer::clear() {
  // The map goes first, so it never holds pointers to freed records.
  bySequenceNo_.clear();
  records_.clear();
}

}  // namespace kvt
