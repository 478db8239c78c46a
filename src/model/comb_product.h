// The grouping of comb instruments: a comb product holds comb instruments, a comb product
// group holds comb products and belongs to an exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>

#include "model/record_text.h"

namespace kvt {

class KvtCombInstrument;
class KvtCombProductGroup;
struct KVTExchangeInternal;

/// Comb instrument and comb product IDs keep at most 15 characters.
inline constexpr size_t kCombProductIDSize = 16;

class KvtCombProduct {
 public:
  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(productID, id); }
  std::string_view id() const { return boundedText(productID); }
  void setCombProductGroup(KvtCombProductGroup* parent) { group = parent; }

  /// Each comb instrument once; null ignored.
  void addCombInstrument(KvtCombInstrument* combInstrument);
  void removeCombInstrument(KvtCombInstrument* combInstrument) { members_.erase(combInstrument); }
  bool hasCombInstrument(KvtCombInstrument* combInstrument) const {
    return members_.count(combInstrument) != 0;
  }
  /// In address order.
  void forEach(const std::function<void(KvtCombInstrument*)>& fn) const;
  bool isEmpty() const { return members_.empty(); }
  size_t size() const { return members_.size(); }
  void clear() { members_.clear(); }

  uint32_t index = 0;
  char productID[kCombProductIDSize] = {};
  KvtCombProductGroup* group = nullptr;

 private:
  std::set<KvtCombInstrument*> members_;
};

class KvtCombProductGroup {
 public:
  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(groupID, id); }
  std::string_view id() const { return boundedText(groupID); }
  void setExchange(KVTExchangeInternal* parent) { exchange = parent; }

  /// Each comb product once; null ignored.
  void addCombProduct(KvtCombProduct* product);
  bool hasCombProduct(KvtCombProduct* product) const { return members_.count(product) != 0; }
  size_t size() const { return members_.size(); }
  void clear() { members_.clear(); }

  uint32_t index = 0;
  char groupID[kCombProductIDSize] = {};
  KVTExchangeInternal* exchange = nullptr;

 private:
  std::set<KvtCombProduct*> members_;
};

}  // namespace kvt
