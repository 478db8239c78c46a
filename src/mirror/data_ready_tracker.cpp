/*
 * Tracks two sequence numbers for each kind of data and answers whether a start-up phase has
 * received what it waits for. kTopics maps a subscription topic to one or two pairs;
 * setExpectedSeqNo and setMaxSeqNo write through that map, and the three phase tests compare the
 * numbers in allComplete. A pair with both numbers at 0 counts as complete, so the expected
 * numbers have to be set before a phase test tells anything.
 */
#include "mirror/data_ready_tracker.h"

#include <iterator>

#include "foundation/log.h"

namespace kvt {
namespace {

using Pair = KvtDataReadyTracker::Pair;

/// The topic of the subscription that fills each pair; topics 2 and 3 fill two pairs each.
struct TopicPairs {
  // The topic's number is unrelated to the Pair values: topic 16 fills kErrorMessage, which is
  // pair 0.
  uint32_t topic;
  Pair first;
  Pair second;  // kPairCount: none
};

// Rows are searched by topic, so their order does not matter. Topics 9 and 10 have no row: the
// setters ignore them and isReceived answers false.
constexpr TopicPairs kTopics[] = {
    {16, KvtDataReadyTracker::kErrorMessage, KvtDataReadyTracker::kPairCount},
    {0, KvtDataReadyTracker::kFrontList, KvtDataReadyTracker::kPairCount},
    {8, KvtDataReadyTracker::kExchangeFeatures, KvtDataReadyTracker::kPairCount},
    {1, KvtDataReadyTracker::kFunds, KvtDataReadyTracker::kPairCount},
    {4, KvtDataReadyTracker::kPosition, KvtDataReadyTracker::kPairCount},
    {2, KvtDataReadyTracker::kInstrument, KvtDataReadyTracker::kPrice},
    {3, KvtDataReadyTracker::kMarginRatio, KvtDataReadyTracker::kCommissionRatio},
    {13, KvtDataReadyTracker::kDeclarationRate, KvtDataReadyTracker::kPairCount},
    {5, KvtDataReadyTracker::kStatus, KvtDataReadyTracker::kPairCount},
    {6, KvtDataReadyTracker::kSeqDeposit, KvtDataReadyTracker::kPairCount},
    {7, KvtDataReadyTracker::kPrivate, KvtDataReadyTracker::kPairCount},
    {11, KvtDataReadyTracker::kCombInstrument, KvtDataReadyTracker::kPairCount},
    {12, KvtDataReadyTracker::kSinglePosition, KvtDataReadyTracker::kPairCount},
    {14, KvtDataReadyTracker::kCombMarginParam, KvtDataReadyTracker::kPairCount},
    {15, KvtDataReadyTracker::kProductHedgeRule, KvtDataReadyTracker::kPairCount},
    {17, KvtDataReadyTracker::kCombPosition, KvtDataReadyTracker::kPairCount},
};

// Null for a topic without a row; the callers test for it before they touch pairs_.
const TopicPairs* pairsOf(uint32_t topic) {
  for (const TopicPairs& row : kTopics) {
    if (row.topic == topic) return &row;
  }
  return nullptr;
}

/// The names of the log lines, by pair.
constexpr const char* kNames[] = {
    "errorMessage",    "frontList",        "exchangeFeatures", "funds",           "position",
    "instrument",      "marginRatio",      "commissionRatio",  "declarationRate", "price",
    "status",          "seqDeposit",       "private",          "combInstrument",  "singlePosition",
    "combMarginParam", "productHedgeRule", "combPosition",
};
// The names are read by Pair value and must follow the order of the enum. The assertion catches a
// missing or surplus name, but not two that are swapped.
static_assert(std::size(kNames) == KvtDataReadyTracker::kPairCount);

// The static phase logs fifteen pairs and tests thirteen of them: error texts and declaration
// rates may be missing without holding the session back.
constexpr Pair kStaticLogged[] = {
    KvtDataReadyTracker::kErrorMessage,     KvtDataReadyTracker::kFrontList,
    KvtDataReadyTracker::kExchangeFeatures, KvtDataReadyTracker::kFunds,
    KvtDataReadyTracker::kPosition,         KvtDataReadyTracker::kInstrument,
    KvtDataReadyTracker::kMarginRatio,      KvtDataReadyTracker::kCommissionRatio,
    KvtDataReadyTracker::kDeclarationRate,  KvtDataReadyTracker::kPrice,
    KvtDataReadyTracker::kCombInstrument,   KvtDataReadyTracker::kSinglePosition,
    KvtDataReadyTracker::kCombMarginParam,  KvtDataReadyTracker::kProductHedgeRule,
    KvtDataReadyTracker::kCombPosition,
};
// A kind holds the static phase back only if it is listed here, so a new Pair has to be entered by
// hand to count.
constexpr Pair kStaticTested[] = {
    KvtDataReadyTracker::kFrontList,       KvtDataReadyTracker::kExchangeFeatures,
    KvtDataReadyTracker::kFunds,           KvtDataReadyTracker::kPosition,
    KvtDataReadyTracker::kInstrument,      KvtDataReadyTracker::kMarginRatio,
    KvtDataReadyTracker::kCommissionRatio, KvtDataReadyTracker::kPrice,
    KvtDataReadyTracker::kCombInstrument,  KvtDataReadyTracker::kSinglePosition,
    KvtDataReadyTracker::kCombMarginParam, KvtDataReadyTracker::kProductHedgeRule,
    KvtDataReadyTracker::kCombPosition,
};
// Tested and logged alike, so one array serves both roles in allComplete.
constexpr Pair kNonStatic[] = {KvtDataReadyTracker::kSeqDeposit, KvtDataReadyTracker::kStatus};
constexpr Pair kPrivateFlow[] = {KvtDataReadyTracker::kPrivate};

}  // namespace

// Topic 2 with number 120 sets the expected number of both kInstrument and kPrice to 120, since
// one subscription fills both.
void KvtDataReadyTracker::setExpectedSeqNo(uint32_t topic, uint32_t seqNo) {
  const TopicPairs* row = pairsOf(topic);
  if (row == nullptr) return;
  pairs_[row->first].expectedSeqNo = seqNo;
  // kPairCount is one past the end of pairs_, so it must be ruled out before it is used as an
  // index.
  if (row->second != kPairCount) pairs_[row->second].expectedSeqNo = seqNo;
}

// Stores the number as given, without comparing it with the old one. maxSeqNo is the highest
// received only while callers pass rising numbers.
void KvtDataReadyTracker::setMaxSeqNo(uint32_t topic, uint32_t seqNo) {
  const TopicPairs* row = pairsOf(topic);
  if (row == nullptr) return;
  pairs_[row->first].maxSeqNo = seqNo;
  if (row->second != kPairCount) pairs_[row->second].maxSeqNo = seqNo;
}

// Testing the first pair is enough for a topic with two, because setMaxSeqNo writes the same
// number to both.
bool KvtDataReadyTracker::isReceived(uint32_t topic, uint32_t seqNo) const {
  const TopicPairs* row = pairsOf(topic);
  return row != nullptr && pairs_[row->first].maxSeqNo >= seqNo;
}

// Logging comes before the test, so the log shows all the pairs in `logged` even when the first
// tested one already fails.
bool KvtDataReadyTracker::allComplete(const Pair* tested, int count, const Pair* logged,
                                      int loggedCount, const char* heading) const {
  // Asked once for the whole block, which spares the loop when info lines are off.
  if (logThreshold() <= kLogInfo) {
    KVT_LOG_INFO("%s", heading);
    for (int i = 0; i < loggedCount; ++i) {
      const char* name = kNames[logged[i]];
      const SeqNos& p = pairs_[logged[i]];
      KVT_LOG_INFO("  %sMaxSeqNo=%u, %sExpectedSeqNo=%u", name, p.maxSeqNo, name, p.expectedSeqNo);
    }
  }
  for (int i = 0; i < count; ++i) {
    // Expected 120 with 119 received holds the phase back; 120 or more completes the pair. A kind
    // that expects 0 is complete without a packet.
    if (!pairs_[tested[i]].complete()) return false;
  }
  return true;
}

bool KvtDataReadyTracker::isStaticDataReady() const {
  return allComplete(kStaticTested, std::size(kStaticTested), kStaticLogged,
                     std::size(kStaticLogged), "check static data ready: ");
}

bool KvtDataReadyTracker::isNonStaticDataReady() const {
  return allComplete(kNonStatic, std::size(kNonStatic), kNonStatic, std::size(kNonStatic),
                     "check non-static data ready: ");
}

bool KvtDataReadyTracker::isPrivateDataReady() const {
  return allComplete(kPrivateFlow, std::size(kPrivateFlow), kPrivateFlow, std::size(kPrivateFlow),
                     "check private data ready: ");
}

// From here until new expected numbers are set the phase tests answer true, as 0 >= 0 holds for
// each pair.
void KvtDataReadyTracker::reset() {
  for (SeqNos& p : pairs_) p = SeqNos{};
}

}  // namespace kvt
