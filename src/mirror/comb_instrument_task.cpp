/*
 * Stores one combination record in the session mirror and links it into a chain of exchange,
 * group, product and combination. doTask accepts a single event code and hands the record to
 * storeCombInstrument, which updates a combination already registered under the record's reference
 * index or builds a new one. For a new one, getCombProductGroup and getCombProduct find or make
 * the parents first. The legs are looked up among the instruments already stored, so those have to
 * arrive before the combinations that use them.
 */
#include "mirror/comb_instrument_task.h"
#include "foundation/result_codes.h"

#include <string>

#include "foundation/log.h"
#include "mirror/placeholder_records.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/comb_product.h"
#include "model/exchange.h"
#include "model/record_text.h"

namespace kvt {
namespace {

// 0 for a group without an exchange. getCombProductGroup uses the same 0 for a record whose
// exchange is not found, so such a group and such a record carry the same code in the lookup.
uint8_t ownerOf(const KvtCombProductGroup& group) {
  return group.exchange == nullptr ? 0 : group.exchange->descriptor;
}
// A product takes the exchange code of its group, and 0 when it has none.
uint8_t ownerOf(const KvtCombProduct& product) {
  return product.group == nullptr ? 0 : ownerOf(*product.group);
}

/// The comb grouping containers as the per-exchange placeholders look them up: by text.
template <class Container>
class ByText {
 public:
  // Holds a reference only, so the container has to outlive the adapter. Both uses below wrap a
  // container of the session storage in a local.
  explicit ByText(Container& container) : container_(container) {}
  auto* find(std::string_view id) const { return container_.find(std::string(id)); }
  auto* create(std::string_view id) const { return container_.create(std::string(id)); }

 private:
  Container& container_;
};

// The precision of %.*s must be an int, and a view need not end in a null character, so its length
// goes with each print.
int printable(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

int KvtCombInstrumentStorageTask::doTask() {
  if (eventID() != storage_event::kCombInstrument) return kErrTaskNoData;
  const auto record = recordOf<FtdPreCombInstrument>(*this);
  return record ? storeCombInstrument(*record) : kErrTaskNoData;
}

// Links are made on creation only, in both directions between group and exchange. A found group is
// returned as it is.
KvtCombProductGroup* KvtCombInstrumentStorageTask::getCombProductGroup(
    std::string_view id, const FtdPreCombInstrument& record) {
  KvtSessionStorage& mirror = *storage();
  KVTExchangeInternal* exchange = mirror.exchanges().findByDescriptor(record.exchangeDescriptor);
  const uint8_t code = exchange == nullptr ? 0 : exchange->descriptor;
  ByText groupsByText(mirror.combProductGroups());
  const PerExchangeRecords groups(groupsByText);
  auto owner = [](const KvtCombProductGroup& g) { return ownerOf(g); };
  if (KvtCombProductGroup* group = groups.find(id, code, owner)) return group;

  KvtCombProductGroup* group = groups.create(id, code);
  if (group == nullptr) {
    KVT_LOG_ERROR("create comb-product group failed: %.*s", printable(id), id.data());
    return nullptr;
  }
  // An unknown exchange does not fail the record: the group is returned without the link and the
  // combination is still stored under it.
  if (exchange == nullptr) {
    KVT_LOG_ERROR("comb-product group set exchange failed: %.*s, exchange descriptor=%d",
                  printable(id), id.data(), record.exchangeDescriptor);
    return group;
  }
  group->setExchange(exchange);
  exchange->addCombProductGroup(group);
  return group;
}

KvtCombProduct* KvtCombInstrumentStorageTask::getCombProduct(std::string_view id,
                                                             const FtdPreCombInstrument&,
                                                             KvtCombProductGroup* group) {
  // The code comes from the group and not from the record, so product and group agree on the
  // exchange. `group` must not be null.
  const uint8_t code = ownerOf(*group);
  ByText productsByText(storage()->combProducts());
  const PerExchangeRecords products(productsByText);
  auto owner = [](const KvtCombProduct& p) { return ownerOf(p); };
  if (KvtCombProduct* product = products.find(id, code, owner)) return product;

  KvtCombProduct* product = products.create(id, code);
  if (product == nullptr) {
    KVT_LOG_ERROR("create comb-product failed: %.*s", printable(id), id.data());
    return nullptr;
  }
  // Reached only for a new product, so later combinations of the same product do not add it to the
  // group again.
  product->setCombProductGroup(group);
  group->addCombProduct(product);
  return product;
}

int32_t KvtCombInstrumentStorageTask::storeCombInstrument(const FtdPreCombInstrument& record) {
  KvtSessionStorage& mirror = *storage();
  const std::string_view id = boundedText(record.combInstrumentID);

  // A combination announced again brings the priority of another hedge flag.
  if (KvtCombInstrument* known =
          mirror.combInstruments().findByRefIndex(record.combInstrumentIndex)) {
    known->update(record);
    return 0;
  }

  // The record names no group: every combination product is in the placeholder group.
  KvtCombProductGroup* group = getCombProductGroup(kDefaultCombProductGroupID, record);
  // Both parents are settled before the combination is made, so a failure here or below leaves no
  // entry in the combination container or its reference index. A group made before a failing
  // product stays in the mirror.
  if (group == nullptr) return kErrCombProductGroupNotCreated;
  const std::string_view productID = orPlaceholder(record.combProductID, kDefaultCombProductID);
  KvtCombProduct* product = getCombProduct(productID, record, group);
  if (product == nullptr) return kErrCombProductNotCreated;

  KvtCombInstrument* combInstrument = mirror.combInstruments().create(id);
  if (combInstrument == nullptr) {
    KVT_LOG_ERROR("create comb-instrument failed: %.*s", printable(id), id.data());
    return kErrCombInstrumentNotCreated;
  }
  combInstrument->set(record);
  // This entry lets the next record with the same index take the update branch above; without it
  // the combination would go through creation again.
  mirror.combInstruments().addRefIndex(record.combInstrumentIndex, combInstrument);

  // A leg that is not in the mirror stays missing: it is not looked for again later.
  KvtInstrumentContainer& instruments = mirror.instruments();
  // Legs are found by reference index alone; the leg's ID serves only the log line.
  if (KVTInstrumentInternal* left = instruments.findByRefIndex(record.leftInstrumentIndex)) {
    combInstrument->setLeftInstrument(left);
  } else {
    const std::string_view legID = boundedText(record.leftInstrumentID);
    KVT_LOG_ERROR("left instrument not found: id=%.*s, ref-index=%d", printable(legID),
                  legID.data(), static_cast<int>(record.leftInstrumentIndex));
  }
  if (KVTInstrumentInternal* right = instruments.findByRefIndex(record.rightInstrumentIndex)) {
    combInstrument->setRightInstrument(right);
  } else {
    const std::string_view legID = boundedText(record.rightInstrumentID);
    KVT_LOG_ERROR("right instrument not found: id=%.*s, ref-index=%d", printable(legID),
                  legID.data(), static_cast<int>(record.rightInstrumentIndex));
  }
  // Called after both leg lookups so that it works on whichever legs were found, and also when one
  // or both are missing.
  combInstrument->calcLegValues();
  combInstrument->setCombProduct(product);
  return 0;
}

}  // namespace kvt
