// A small mirror for the model's tests: a context that counts what it is asked for, the
// containers wired as the storage wires them, and builders of wire records.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/account.h"
#include "model/exchange_container.h"
#include "model/instrument_container.h"
#include "model/model_context.h"
#include "model/position_container.h"
#include "model/product_containers.h"
#include "model/system_info.h"

namespace kvt::model_test {

/// A money calculator that records the feature bytes it was given.
class RecordingMoneyCalculator : public KvtMoneyCalculator {
 public:
  int32_t onOptionsMarginFeatureChanged() override {
    ++optionsHookCalls;
    return 0;
  }
  int32_t onCloseCommissionFeatureChanged() override {
    ++closeCommissionHookCalls;
    return 0;
  }
  int optionsHookCalls = 0;
  int closeCommissionHookCalls = 0;
};

class TestAccumulator : public KvtAccumulator {
 public:
  using KvtAccumulator::KvtAccumulator;
  double sum = 0;
};

class TestContext : public KvtModelContext {
 public:
  bool positionCalcEnabled() const override { return positionCalc; }
  bool moneyCalcEnabled() const override { return moneyCalc; }
  KvtAccount* account() override { return accountRecord; }
  const KvtSystemInfo* systemInfo() const override { return info; }
  const UdpFrameSettings* udpFrameSettings() const override { return udp; }

  std::unique_ptr<KvtPositionCalculator> createPositionCalculator(uint8_t code) override {
    ++positionCalculatorsMade;
    return isKnownExchange(code) ? std::make_unique<KvtPositionCalculator>(this) : nullptr;
  }
  std::unique_ptr<KvtMoneyCalculator> createMoneyCalculator(uint8_t code) override {
    ++moneyCalculatorsMade;
    return isKnownExchange(code) ? std::make_unique<RecordingMoneyCalculator>() : nullptr;
  }
  std::unique_ptr<KvtPositionCombinator> createPositionCombinator(uint8_t code) override {
    ++combinatorsMade;
    return isKnownExchange(code) ? std::make_unique<KvtPositionCombinator>(this) : nullptr;
  }
  std::unique_ptr<KvtAccumulator> createAccumulator(uint8_t kind, AccumulatorLevel) override {
    ++accumulatorsMade;
    return std::make_unique<TestAccumulator>(kind);
  }
  std::unique_ptr<KvtCombDetailQueue> createCombDetailQueue() override;

  bool positionCalc = false;
  bool moneyCalc = false;
  KvtAccount* accountRecord = nullptr;
  const KvtSystemInfo* info = nullptr;
  const UdpFrameSettings* udp = nullptr;
  int positionCalculatorsMade = 0;
  int moneyCalculatorsMade = 0;
  int combinatorsMade = 0;
  int accumulatorsMade = 0;
};

/// A first-in, first-out ordering: enough to see the position walk its comb details.
class FifoCombDetailQueue : public KvtCombDetailQueue {
 public:
  void add(KVTCombPositionDetailInternal* detail, bool) override { details_.push_back(detail); }
  void remove(KVTCombPositionDetailInternal* detail) override { std::erase(details_, detail); }
  KVTCombPositionDetailInternal* front() const override {
    return details_.empty() ? nullptr : details_.front();
  }
  void popFront() override { details_.erase(details_.begin()); }
  std::unique_ptr<KvtCombDetailQueue> clone() const override {
    return std::make_unique<FifoCombDetailQueue>(*this);
  }

 private:
  std::vector<KVTCombPositionDetailInternal*> details_;
};

inline std::unique_ptr<KvtCombDetailQueue> TestContext::createCombDetailQueue() {
  return std::make_unique<FifoCombDetailQueue>();
}

template <size_t N>
void setText(char (&member)[N], const std::string& text) {
  std::memset(member, 0, N);
  std::memcpy(member, text.data(), std::min(text.size(), N));
}

/// The storage's containers for one session, wired through one context.
struct Mirror {
  Mirror() {
    context.accountRecord = &account;
    context.info = &systemInfo;
  }

  /// One exchange from a login answer with the given codes.
  KVTExchangeInternal* login(std::vector<uint8_t> codes, uint32_t tokenBase = 100) {
    FtdRspUserLogin answer{};
    setText(answer.TradingDay, "20250314");
    answer.ExchangeNum = static_cast<uint8_t>(codes.size());
    for (size_t i = 0; i < codes.size() && i < FtdRspUserLogin::kMaxExchanges; ++i) {
      answer.ClientIndex[i] = static_cast<uint8_t>(7 + i);
      answer.Token[i] = tokenBase + static_cast<uint32_t>(i);
      answer.exchangeDescriptor[i] = codes[i];
    }
    exchanges.initExchanges(answer);
    return exchanges.getByIndex(0);
  }

  /// An instrument with its product, group and exchange linked, as the instrument store
  /// links them.
  KVTInstrumentInternal* instrument(const std::string& id, KVTExchangeInternal* exchange,
                                    const std::string& productID = "cu",
                                    uint8_t productClass = KVT_PRODUCT_CLASS_FUTURES) {
    KVTProductGroupInternal* group = groups.find("default");
    if (group == nullptr) {
      group = groups.create("default");
      group->setExchange(exchange);
      if (exchange != nullptr) exchange->addProductGroup(group);
    }
    KVTProductInternal* product = products.find(productID);
    if (product == nullptr) {
      product = products.create(productID);
      product->setProductClass(productClass);
      product->setProductGroup(group);
      group->addProduct(product);
      KvtProductFamily* family = families.create(productID);
      product->setProductFamily(family);
      family->addProduct(product);
    }
    KVTInstrumentInternal* record = instruments.create(id);
    record->setProduct(product);
    return record;
  }

  TestContext context;
  KvtAccount account{&context};
  KvtSystemInfo systemInfo{&context};
  KvtExchangeContainer exchanges{&context};
  KvtProductGroupContainer groups{&context};
  KvtProductContainer products{&context};
  KvtProductFamilyContainer families{&context};
  KvtProductClusterContainer clusters{&context};
  KvtPositionContainer positions{&context};
  KvtInstrumentContainer instruments{&context, &positions};

  /// The storage reset, owners of links before what they link to.
  // As the session's storage does: the account forgets its positions before they are freed.
  void reset() {
    resetContainers({&account, &positions, &instruments, &products, &groups, &families, &clusters,
                     &exchanges, &systemInfo});
  }
};

}  // namespace kvt::model_test
