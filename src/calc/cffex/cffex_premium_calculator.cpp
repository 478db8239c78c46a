/*
 * Forwards premium operations to the one algorithm it owns and swaps that algorithm when the
 * margin model changes. No premium state is kept here besides the model flag.
 */
#include "calc/cffex/cffex_premium_calculator.h"

#include "calc/cffex/cffex_mssm_premium_calculator.h"
#include "calc/cffex/rcams_algorithms.h"
#include "foundation/log.h"
#include "model/model_results.h"

namespace kvt {

// Matches the initial rcamsEnabled_ of true, so a first enableRcams(true) neither rebuilds nor
// logs anything.
KvtCffexPremiumCalculator::KvtCffexPremiumCalculator()
    : algorithm_(createRcamsPremiumAlgorithm()) {}

KvtCffexPremiumCalculator::~KvtCffexPremiumCalculator() = default;

void KvtCffexPremiumCalculator::enableRcams(bool enable) {
  if (enable == rcamsEnabled_) return;
  rcamsEnabled_ = enable;
  // The old algorithm is destroyed here, so a pointer obtained earlier from algorithm() must not
  // be used after a switch.
  algorithm_.reset();
  if (enable) {
    algorithm_ = createRcamsPremiumAlgorithm();
    KVT_LOG_INFO("enable rcams premium algorithm.");
  } else {
    algorithm_ = std::make_unique<KvtCffexMssmPremiumCalculator>();
    KVT_LOG_INFO("enable mssm premium algorithm.");
  }
}

int32_t KvtCffexPremiumCalculator::freezePremium(KvtOrderHandle* order) {
  // With no algorithm the operation counts as done and books nothing; the other forwards do the
  // same.
  return algorithm_ == nullptr ? kModelOk : algorithm_->freezePremium(order);
}

int32_t KvtCffexPremiumCalculator::unfreezePremium(KvtOrderHandle* order) {
  return algorithm_ == nullptr ? kModelOk : algorithm_->unfreezePremium(order);
}

int32_t KvtCffexPremiumCalculator::unfreezeRemainPremium(KvtOrderHandle* order) {
  return algorithm_ == nullptr ? kModelOk : algorithm_->unfreezeRemainPremium(order);
}

int32_t KvtCffexPremiumCalculator::unfreezePremium(KVTTradeInternal* trade) {
  return algorithm_ == nullptr ? kModelOk : algorithm_->unfreezePremium(trade);
}

int32_t KvtCffexPremiumCalculator::updatePremium(KVTTradeInternal* trade) {
  return algorithm_ == nullptr ? kModelOk : algorithm_->updatePremium(trade);
}

}  // namespace kvt
