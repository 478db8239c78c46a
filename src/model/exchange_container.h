// The exchanges of the login answer, in login order, each with its calculators.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/exchange.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtExchangeContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;
  ~KvtExchangeContainer() override;

  /// Creates or reuses one record per exchange of the login answer (at most two) and gives
  /// each its identity and new calculators; 0. Records beyond the new count leave the list
  /// but stay allocated until the reset, since products and users still point at them.
  int32_t initExchanges(const FtdRspUserLogin& login);
  void initExchangePositionCalculator(KVTExchangeInternal* exchange);
  void initExchangeMoneyCalculator(KVTExchangeInternal* exchange);
  void initExchangePositionCombinator(KVTExchangeInternal* exchange);

  /// The fronts or features of the exchange named by the record's first byte, whatever its
  /// code (a login may name an exchange this library has no code for); -27004 when there is
  /// none.
  int32_t setExchangeFronts(const FtdExchangeFrontList& fronts);
  int32_t setExchangeFeatures(const FtdExchangeFeatures& features);

  /// Null for a code above 6 or one not in the list.
  KVTExchangeInternal* findByDescriptor(uint8_t code) const;
  KVTExchangeInternal* find(std::string_view exchangeID) const;
  KVTExchangeInternal* getByIndex(uint64_t index) const;
  size_t count() const;
  bool isEmpty() const { return count() == 0; }
  bool isSingleExchange() const { return count() == 1; }
  bool hasExchange(uint8_t code) const { return findByDescriptor(code) != nullptr; }
  /// As hasExchange, with code 0 matching any exchange.
  bool hasExchangeOrAny(uint8_t code) const { return code == 0 ? !isEmpty() : hasExchange(code); }

  void clear() override;

 private:
  /// The exchange of this code in the list, of any code; null when there is none.
  KVTExchangeInternal* withDescriptor(uint8_t code) const;

  mutable SpinLock lock_;
  std::vector<std::unique_ptr<KVTExchangeInternal>> exchanges_;
  std::vector<std::unique_ptr<KVTExchangeInternal>> retired_;
};

}  // namespace kvt
