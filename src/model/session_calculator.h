// The root of the calculators of a session.
#pragma once

#include <cstdint>

#include "model/calculator_records.h"

namespace kvt {

/// Every calculator but the combinator. `context` is the session's context, or null in the
/// members a money calculator builds inside itself, which reach everything through the
/// records they are given.
class KvtSessionCalculator {
 public:
  explicit KvtSessionCalculator(KvtModelContext* context = nullptr) : context_(context) {}
  virtual ~KvtSessionCalculator() = default;
  KvtSessionCalculator(const KvtSessionCalculator&) = delete;
  KvtSessionCalculator& operator=(const KvtSessionCalculator&) = delete;

  KvtModelContext* context() const { return context_; }

 protected:
  KvtModelContext* context_;
  uint8_t baseFlag_ = 1;
};

}  // namespace kvt
