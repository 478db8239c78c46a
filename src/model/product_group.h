// A group of products of one exchange.
#pragma once

#include <cstdint>
#include <string_view>

#include <kvt/kvt_records.h>

#include "model/member_list.h"
#include "model/record_text.h"
#include "model/totals.h"

namespace kvt {

struct KVTExchangeInternal;
struct KVTProductInternal;

struct KVTProductGroupInternal : KVTProductGroup, TotalsNode {
  KVTProductGroupInternal() : KVTProductGroup{} {}

  const KVTProductGroup* publicPart() const { return this; }
  void setIndex(uint32_t i) { index = i; }
  void setID(std::string_view id) { copyText(productGroupID, id); }
  /// The parent exchange, also the next level of the totals.
  void setExchange(KVTExchangeInternal* parent);
  void addProduct(KVTProductInternal* product) { products.add(product); }

  uint32_t index = 0;
  KVTExchangeInternal* exchange = nullptr;
  MemberList<KVTProductInternal> products;
};

}  // namespace kvt
