#include "calc/cffex/rcams_algorithms.h"

#include "model/model_context.h"
#include "model/system_info.h"

namespace kvt {
namespace {

/// The combination-margin type of the portfolio model.
inline constexpr uint8_t kRcamsCombMarginType = 2;

}  // namespace

bool sessionAnnouncesRcams(const KvtModelContext* context) {
  const KvtSystemInfo* info = context == nullptr ? nullptr : context->systemInfo();
  return info != nullptr && info->combMarginEnabled != 0 &&
         info->combMarginType == kRcamsCombMarginType;
}

std::unique_ptr<KvtMarginCalculator> createRcamsMarginAlgorithm() {
  return nullptr;
}

std::unique_ptr<KvtPremiumCalculator> createRcamsPremiumAlgorithm() {
  return nullptr;
}

}  // namespace kvt
