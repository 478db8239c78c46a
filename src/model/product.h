// A product: the contract terms its instruments share, and its place among groups, families
// and clusters.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include <kvt/kvt_records.h>

#include "model/member_list.h"
#include "model/record_text.h"
#include "model/totals.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTProductGroupInternal;
struct KVTInstrumentInternal;
class KvtProductFamily;
class KvtProductCluster;

struct KVTProductInternal : KVTProduct, TotalsNode {
  KVTProductInternal() : KVTProduct{} {}

  const KVTProduct* publicPart() const { return this; }
  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(productID, id); }
  void setProductClass(uint8_t c) { productClass = c; }
  void setVolumeMultiple(uint32_t v) { volumeMultiple = v; }
  void setPriceTick(double t) { priceTick = t; }
  void setMaxMarketOrderVolume(uint32_t v) { maxMarketOrderVolume = v; }
  void setMinMarketOrderVolume(uint32_t v) { minMarketOrderVolume = v; }
  void setMaxLimitOrderVolume(uint32_t v) { maxLimitOrderVolume = v; }
  void setMinLimitOrderVolume(uint32_t v) { minLimitOrderVolume = v; }
  /// Class and trading limits from the product's first instrument record.
  void fillFrom(const FtdPreInstrument& instrument);
  /// The parent group, also the next level of the totals.
  void setProductGroup(KVTProductGroupInternal* group);
  void setProductFamily(KvtProductFamily* family) { this->family = family; }
  void setProductCluster(KvtProductCluster* cluster) { this->cluster = cluster; }

  void addInstrument(KVTInstrumentInternal* instrument) { instruments.add(instrument); }
  void removeInstrument(KVTInstrumentInternal* instrument) { instruments.remove(instrument); }
  bool hasInstrument(KVTInstrumentInternal* instrument) const {
    return instruments.contains(instrument);
  }
  /// Calls `fn` on each instrument of the product, in the order they joined; an empty function
  /// does nothing.
  template <class Fn>
  void forEachInstrument(Fn&& fn) const {
    instruments.forEach(std::forward<Fn>(fn));
  }
  size_t instrumentCount() const { return instruments.count(); }
  bool hasNoInstrument() const { return instruments.isEmpty(); }
  void clearInstruments() { instruments.clear(); }
  bool isOptions() const {
    return productClass == KVT_PRODUCT_CLASS_OPTIONS ||
           productClass == KVT_PRODUCT_CLASS_SPOT_OPTIONS;
  }

  uint32_t index = 0;
  KVTProductGroupInternal* group = nullptr;
  KvtProductFamily* family = nullptr;
  KvtProductCluster* cluster = nullptr;  // null: reached through the family
  MemberList<KVTInstrumentInternal> instruments;
};

}  // namespace kvt
