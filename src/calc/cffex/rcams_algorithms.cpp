/*
 * Decides from the session's system info whether the portfolio model applies, and builds its
 * margin and premium calculators for callers, who own them.
 */
#include "calc/cffex/rcams_algorithms.h"

#include "calc/cffex/rcams/rcams_margin.h"
#include "calc/cffex/rcams/rcams_premium.h"

#include "model/model_context.h"
#include "model/system_info.h"

namespace kvt {
namespace {

/// The combination-margin type of the portfolio model.
inline constexpr uint8_t kRcamsCombMarginType = 2;

}  // namespace

bool sessionAnnouncesRcams(const KvtModelContext* context) {
  const KvtSystemInfo* info = context == nullptr ? nullptr : context->systemInfo();
  // Both conditions must hold: the type alone does not count while combination margin is disabled,
  // and a missing context or system info answers false.
  return info != nullptr && info->combMarginEnabled != 0 &&
         info->combMarginType == kRcamsCombMarginType;
}

std::unique_ptr<KvtMarginCalculator> createRcamsMarginAlgorithm() {
  return std::make_unique<KvtCffexRcamsMarginCalculator>();
}

std::unique_ptr<KvtPremiumCalculator> createRcamsPremiumAlgorithm() {
  return std::make_unique<KvtCffexRcamsPremiumCalculator>();
}

}  // namespace kvt
