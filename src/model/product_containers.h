// The containers of product groups, products, families and clusters.
#pragma once

#include <string_view>
#include <type_traits>

#include "model/data_container.h"
#include "model/identifier_container.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "model/product_group.h"

namespace kvt {

/// A container found by identifier text, as a member of the storage.
template <class Record, uint32_t kFirstIndex = 0>
class KvtIdentifierDataContainer : public KvtDataContainer, public IdentifierContainer<Record> {
 public:
  explicit KvtIdentifierDataContainer(KvtModelContext* context = nullptr)
      : KvtDataContainer(context), IdentifierContainer<Record>(kFirstIndex) {}
  void clear() override { IdentifierContainer<Record>::clear(); }
};

using KvtProductGroupContainer = KvtIdentifierDataContainer<KVTProductGroupInternal>;
/// Products count from 1.
using KvtProductContainer = KvtIdentifierDataContainer<KVTProductInternal, 1>;
using KvtProductFamilyContainer = KvtIdentifierDataContainer<KvtProductFamily>;

/// Clusters are never named by the empty text.
class KvtProductClusterContainer : public KvtIdentifierDataContainer<KvtProductCluster> {
 public:
  using KvtIdentifierDataContainer::KvtIdentifierDataContainer;
  KvtProductCluster* create(std::string_view id) {
    return id.empty() ? nullptr : KvtIdentifierDataContainer::create(id);
  }
  KvtProductCluster* find(std::string_view id) const {
    return id.empty() ? nullptr : KvtIdentifierDataContainer::find(id);
  }
  template <size_t N>
  KvtProductCluster* find(const char (&id)[N]) const {
    return find(boundedText(id));
  }
  /// A text of the caller's own, terminated; null finds nothing.
  template <class Text>
  requires std::is_same_v<Text, const char*> KvtProductCluster* find(Text id) const {
    return id == nullptr ? nullptr : find(std::string_view(id));
  }
};

}  // namespace kvt
