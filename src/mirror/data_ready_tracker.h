// How far the initial push of each kind of data has come: the last sequence number the
// subscription answer announced and the highest one received, per kind.
#pragma once

#include <cstdint>

namespace kvt {

/// One per session storage; written and read on the session's TCP worker only.
class KvtDataReadyTracker {
 public:
  /// The kinds of data, in the order their numbers are kept and logged.
  enum Pair : uint8_t {
    kErrorMessage,
    kFrontList,
    kExchangeFeatures,
    kFunds,
    kPosition,
    kInstrument,
    kMarginRatio,
    kCommissionRatio,
    kDeclarationRate,
    kPrice,
    kStatus,
    kSeqDeposit,
    kPrivate,
    kCombInstrument,
    kSinglePosition,
    kCombMarginParam,
    kProductHedgeRule,
    kCombPosition,
    kPairCount,
  };

  struct SeqNos {
    uint32_t maxSeqNo = 0;       // highest received
    uint32_t expectedSeqNo = 0;  // last announced
    bool complete() const { return maxSeqNo >= expectedSeqNo; }
  };

  /// The expected number of the topic's pair or pairs; a topic without a pair changes nothing.
  void setExpectedSeqNo(uint32_t topic, uint32_t seqNo);
  /// A packet of the topic was accepted: the received number of its pair or pairs.
  void setMaxSeqNo(uint32_t topic, uint32_t seqNo);
  /// Whether the topic's first pair has reached `seqNo`; false for a topic without a pair.
  bool isReceived(uint32_t topic, uint32_t seqNo) const;

  // The phase tests; each logs its pairs at info level first.
  bool isStaticDataReady() const;
  bool isNonStaticDataReady() const;
  bool isPrivateDataReady() const;

  /// Every number back to 0 (the storage reset).
  void reset();

  SeqNos& pair(Pair p) { return pairs_[p]; }
  const SeqNos& pair(Pair p) const { return pairs_[p]; }
  /// Sequence numbers of the private flow at or below this belong to the initial push.
  uint32_t privateExpectedSeqNo() const { return pairs_[kPrivate].expectedSeqNo; }
  uint32_t singlePositionExpectedSeqNo() const { return pairs_[kSinglePosition].expectedSeqNo; }

 private:
  bool allComplete(const Pair* tested, int count, const Pair* logged, int loggedCount,
                   const char* heading) const;

  SeqNos pairs_[kPairCount];
};

}  // namespace kvt
