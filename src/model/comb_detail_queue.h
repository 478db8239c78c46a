// The ordering by which a position splits its combined details: the interface a position
// holds, so that the orderings live beside the combinations.
#pragma once

#include <memory>

namespace kvt {

struct KVTCombPositionDetailInternal;

/// A position's comb details in the order they are split, highest priority first.
class KvtCombDetailQueue {
 public:
  virtual ~KvtCombDetailQueue() = default;

  /// Adds a detail; `ownsLeftLeg` tells whether the position holds the detail's left leg.
  virtual void add(KVTCombPositionDetailInternal* detail, bool ownsLeftLeg) = 0;
  /// Removes a detail; absent: no change.
  virtual void remove(KVTCombPositionDetailInternal* detail) = 0;
  /// The first detail to split; null when empty.
  virtual KVTCombPositionDetailInternal* front() const = 0;
  /// Removes the front detail.
  virtual void popFront() = 0;
  /// An independent copy of the queue as it stands.
  virtual std::unique_ptr<KvtCombDetailQueue> clone() const = 0;
};

}  // namespace kvt
