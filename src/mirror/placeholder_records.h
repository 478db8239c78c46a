// The placeholder groups and products that stand in for an ID the static data leave empty.
// Each exchange has its own, under the same visible ID: a shared one would hand the second
// exchange's instruments the first one's calculators and token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/record_text.h"

namespace kvt {

inline constexpr std::string_view kDefaultProductGroupID = "default";
inline constexpr std::string_view kNullProductID = "null";
inline constexpr std::string_view kEmptyProductFamilyID = "empty";
inline constexpr std::string_view kDefaultCombProductGroupID = "_DefCombPGroup";
inline constexpr std::string_view kDefaultCombProductID = "_DefCombProduct";
inline constexpr std::string_view kCzceClusterID = "spbm-cluster";

/// A received ID, or the placeholder when the static data leave it empty.
template <class Text>
std::string_view orPlaceholder(const Text& member, std::string_view placeholder) {
  const std::string_view text = boundedText(member);
  return text.empty() ? placeholder : text;
}

constexpr bool isPerExchangePlaceholder(std::string_view id) {
  return id == kDefaultProductGroupID || id == kNullProductID || id == kDefaultCombProductGroupID ||
         id == kDefaultCombProductID;
}

/// The record of `id` that belongs to the exchange `code` (0: to no exchange), and its
/// creation. The first exchange's placeholder is kept under its plain ID, so that a lookup by
/// visible ID finds it; another exchange's is kept under a key of its own. Ordinary IDs are
/// one record for all exchanges. `ownerOf(record)` gives the code of a record's exchange.
template <class Container>
class PerExchangeRecords {
 public:
  explicit PerExchangeRecords(Container& container) : container_(container) {}

  template <class OwnerOf>
  auto* find(std::string_view id, uint8_t code, OwnerOf ownerOf) const {
    auto* plain = container_.find(id);
    if (!isPerExchangePlaceholder(id) || plain == nullptr || ownerOf(*plain) == code) {
      return plain;
    }
    return container_.find(std::string_view(keyOf(id, code)));
  }

  auto* create(std::string_view id, uint8_t code) const {
    if (!isPerExchangePlaceholder(id) || container_.find(id) == nullptr) {
      return container_.create(id);
    }
    auto* record = container_.create(std::string_view(keyOf(id, code)));
    if (record != nullptr) record->setID(id);
    return record;
  }

 private:
  static std::string keyOf(std::string_view id, uint8_t code) {
    std::string key(id);
    key += '\x1f';
    key += static_cast<char>('0' + code);
    return key;
  }

  Container& container_;
};

}  // namespace kvt
