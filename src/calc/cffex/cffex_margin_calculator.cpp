/*
 * Holds the CFFEX margin algorithm in use and swaps it when the model changes, passing the stored
 * feature block on to the new one.
 */
#include "calc/cffex/cffex_margin_calculator.h"

#include "calc/cffex/cffex_mssm_margin_calculator.h"
#include "calc/cffex/rcams_algorithms.h"
#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

KvtCffexMarginCalculator::KvtCffexMarginCalculator() : algorithm_(createRcamsMarginAlgorithm()) {}

KvtCffexMarginCalculator::~KvtCffexMarginCalculator() = default;

void KvtCffexMarginCalculator::enableRcams(bool enable) {
  // A new front is already on RCAMS, so enabling it there only logs.
  if (enable != rcamsEnabled_) {
    rcamsEnabled_ = enable;
    // The old algorithm goes before its successor is built, and its own state goes with it.
    algorithm_.reset();
    algorithm_ =
        enable ? createRcamsMarginAlgorithm() : std::make_unique<KvtCffexMssmMarginCalculator>();
    // The exchange features may have come before the switch: the new algorithm needs them.
    if (algorithm_ != nullptr) applyMarginFeatures(features_);
  }
  if (rcamsEnabled_) {
    KVT_LOG_INFO("enable rcams margin algorithm.");
  } else {
    KVT_LOG_INFO("enable mssm margin algorithm.");
  }
}

int32_t KvtCffexMarginCalculator::applyMarginFeatures(const KvtMarginFeatures& features) {
  if (algorithm_ == nullptr) return kModelOk;
  algorithm_->setMarginFeatures(features);
  algorithm_->applyMarginFeatures(features);
  return kModelOk;
}

}  // namespace kvt
