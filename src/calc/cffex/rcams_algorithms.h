// The portfolio (RCAMS) algorithms the CFFEX margin and premium fronts switch to when the
// trading system announces combination-margin type 2.
#pragma once

#include <cstdint>
#include <memory>

#include "model/margin_calculator.h"
#include "model/premium_calculator.h"

namespace kvt {

class KvtModelContext;

/// Whether the session's login announced the portfolio model (combination-margin type 2).
bool sessionAnnouncesRcams(const KvtModelContext* context);

/// A new RCAMS margin algorithm with its own defaults.
std::unique_ptr<KvtMarginCalculator> createRcamsMarginAlgorithm();
/// A new RCAMS premium algorithm.
std::unique_ptr<KvtPremiumCalculator> createRcamsPremiumAlgorithm();

}  // namespace kvt
