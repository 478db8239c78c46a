/*
 * Stores the data of single instruments in the session mirror and reports status changes to the
 * user. doTask picks the store method by event code. storeInstrument builds the chain of exchange,
 * group, product and instrument; storeRatios, storeDeclarationRates, storeStatus and
 * storeCombMarginParam only look the instrument up and fail without it, so its own record has to
 * come first. Product families are assigned by storeInstrument, except under the RCAMS margin
 * type, and by joinCffexFamily from the margin parameters of CFFEX.
 */
#include "mirror/instrument_task.h"
#include "foundation/result_codes.h"

#include <string>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/placeholder_records.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/exchange.h"
#include "model/order_commission.h"
#include "model/product.h"
#include "model/product_family.h"
#include "model/product_group.h"
#include "model/record_text.h"

namespace kvt {
namespace {

namespace ev = storage_event;

/// The combination-margin type whose families come from the parameters (CFFEX RCAMS).
inline constexpr uint8_t kRcamsCombMarginType = 2;

// 0 for a group without an exchange, the same code getProductGroup uses for a descriptor it cannot
// find.
uint8_t ownerOf(const KVTProductGroupInternal& group) {
  return group.exchange == nullptr ? 0 : group.exchange->descriptor;
}
uint8_t ownerOf(const KVTProductInternal& product) {
  return product.group == nullptr ? 0 : ownerOf(*product.group);
}

}  // namespace

// Each event code fixes the record type its data is read as. An unknown code and an event without
// a readable record give the same result, so a caller cannot tell them apart.
int KvtInstrumentStorageTask::doTask() {
  switch (eventID()) {
    case ev::kInstrument: {
      const auto record = recordOf<FtdPreInstrument>(*this);
      return record ? storeInstrument(*record) : kErrTaskNoData;
    }
    case ev::kInstrumentRatio: {
      const auto record = recordOf<FtdInstrumentRatio>(*this);
      return record ? storeRatios(*record) : kErrTaskNoData;
    }
    case ev::kDeclarationRate: {
      const auto record = recordOf<FtdInstrumentDeclarationRate>(*this);
      return record ? storeDeclarationRates(*record) : kErrTaskNoData;
    }
    case ev::kInstrumentStatus: {
      const auto record = recordOf<FtdInstrumentStatus>(*this);
      return record ? storeStatus(*record) : kErrTaskNoData;
    }
    case ev::kCombMarginParam: {
      const auto record = recordOf<FtdInstrumentCombMarginParam>(*this);
      return record ? storeCombMarginParam(*record) : kErrTaskNoData;
    }
    case ev::kProductHedgeRule: {
      const auto record = recordOf<FtdProductHedgeRule>(*this);
      return record ? storeProductHedgeRule(*record) : kErrTaskNoData;
    }
    default:
      return kErrTaskNoData;
  }
}

// The same exchange code goes into the search and into the creation, so a group made here is
// looked for under the same key by the next record of that exchange.
KVTProductGroupInternal* KvtInstrumentStorageTask::getProductGroup(std::string_view id,
                                                                   const FtdPreInstrument& record) {
  KvtSessionStorage& mirror = *storage();
  KVTExchangeInternal* exchange = mirror.exchanges().findByDescriptor(record.exchangeDescriptor);
  const uint8_t code = exchange == nullptr ? 0 : exchange->descriptor;
  const PerExchangeRecords groups(mirror.productGroups());
  auto owner = [](const KVTProductGroupInternal& g) { return ownerOf(g); };
  if (KVTProductGroupInternal* group = groups.find(id, code, owner)) return group;

  KVTProductGroupInternal* group = groups.create(id, code);
  if (group == nullptr) {
    KVT_LOG_ERROR("create product group failed: %.*s", static_cast<int>(id.size()), id.data());
    return nullptr;
  }
  // The caller is not told of an unknown exchange: the group is returned without the link and its
  // instruments are still stored.
  if (exchange == nullptr) {
    KVT_LOG_ERROR("product group set exchange failed: %.*s, exchange descriptor=%d",
                  static_cast<int>(id.size()), id.data(), record.exchangeDescriptor);
    return group;
  }
  group->setExchange(exchange);
  // Reached only for a new group, so later records do not add it to the exchange again.
  exchange->addProductGroup(group);
  return group;
}

KVTProductInternal* KvtInstrumentStorageTask::getProduct(std::string_view id,
                                                         const FtdPreInstrument& record,
                                                         KVTProductGroupInternal* group) {
  // Taken from the group, so both agree on the exchange even when the group has none and the code
  // is 0. `group` must not be null.
  const uint8_t code = ownerOf(*group);
  const PerExchangeRecords products(storage()->products());
  auto owner = [](const KVTProductInternal& p) { return ownerOf(p); };
  if (KVTProductInternal* product = products.find(id, code, owner)) return product;

  KVTProductInternal* product = products.create(id, code);
  if (product == nullptr) {
    // The class is a digit character, so '1' is printed as 1.
    KVT_LOG_ERROR("create product failed: %.*s, product-class: %d", static_cast<int>(id.size()),
                  id.data(), record.productClass - '0');
    return nullptr;
  }
  // A product is filled from the first record that names it. Later instruments of the same product
  // return above and leave it as it is.
  product->fillFrom(record);
  product->setProductCluster(nullptr);
  product->setProductGroup(group);
  group->addProduct(product);
  return product;
}

// Fails only when the group, the product or the instrument cannot be made. Parents come first, so
// a failure there leaves no new instrument behind.
int32_t KvtInstrumentStorageTask::storeInstrument(const FtdPreInstrument& record) {
  KvtSessionStorage& mirror = *storage();
  const std::string_view instrumentID = boundedText(record.instrumentID);
  const std::string_view groupID = orPlaceholder(record.productGroupID, kDefaultProductGroupID);
  const std::string_view productID = orPlaceholder(record.productID, kNullProductID);
  // The product's own ID is the family ID unless the option branch below replaces it.
  std::string familyID(productID);

  KVTProductGroupInternal* group = getProductGroup(groupID, record);
  if (group == nullptr) return kErrProductGroupNotCreated;
  KVTProductInternal* product = getProduct(productID, record, group);
  if (product == nullptr) return kErrProductNotCreated;

  // A record for a known ID is applied to the stored instrument, so links that other objects hold
  // to it keep pointing at the right one.
  KVTInstrumentInternal* instrument = mirror.instruments().find(instrumentID);
  if (instrument == nullptr) instrument = mirror.instruments().create(instrumentID);
  if (instrument == nullptr) {
    KVT_LOG_ERROR("create instrument failed: %.*s", static_cast<int>(instrumentID.size()),
                  instrumentID.data());
    return kErrInstrumentNotCreated;
  }
  instrument->setProduct(product);
  instrument->setInstrument(record);
  // storeCombMarginParam and the legs of combinations find instruments by this index alone;
  // without the entry they would miss this one.
  mirror.instruments().addRefIndex(record.instrumentIndex, instrument);

  // An option's family is its underlying's product, or its group while the underlying is
  // not known yet.
  if (instrument->isOptions()) {
    // The result can depend on the order of arrival. Take an option in group X whose underlying
    // has product X: the family is X either way. If the group were Y, it would be X with the
    // underlying already stored and Y without it.
    KVTInstrumentInternal* underlying =
        mirror.instruments().find(boundedText(record.underlyingInstrID));
    if (underlying != nullptr) {
      instrument->setUnderlyingInstrument(underlying);
      // An underlying without a product leaves the ID empty, and kEmptyProductFamilyID takes its
      // place further down.
      familyID = underlying->product == nullptr
                     ? std::string()
                     : std::string(boundedText(underlying->product->productID));
    } else {
      familyID = std::string(groupID);
    }
  }

  // Under the RCAMS model the families come from the combination-margin parameters.
  if (mirror.systemInfoRecord().getCombMarginType() == kRcamsCombMarginType) return 0;
  if (familyID.empty()) familyID = std::string(kEmptyProductFamilyID);
  KvtProductFamily* family = getProductFamily(familyID);
  // The instrument is complete by now, so a missing family is only a warning and the result stays
  // 0.
  if (family == nullptr) {
    KVT_LOG_WARN("product family create failed: family-id=%s", familyID.c_str());
    return 0;
  }
  // Set again for each instrument of the product, so the last one stored decides which family the
  // product points to.
  product->setProductFamily(family);
  family->addProduct(product);
  return 0;
}

int32_t KvtInstrumentStorageTask::storeRatios(const FtdInstrumentRatio& record) {
  const std::string_view id = boundedText(record.instrumentID);
  KVTInstrumentInternal* instrument = storage()->instruments().find(id);
  if (instrument == nullptr) {
    KVT_LOG_ERROR("store instrument rates failed, instrument not found: id=%.*s",
                  static_cast<int>(id.size()), id.data());
    return kErrInstrumentNotFound;
  }
  // The ratios have to be in place before the replay below, which prices the parked positions with
  // them.
  instrument->setRatios(record);
  // Yesterday's positions that came before their instrument are priced now.
  storage()->prePositions().replayParkedPrePosition(id);
  return 0;
}

int32_t KvtInstrumentStorageTask::storeDeclarationRates(
    const FtdInstrumentDeclarationRate& record) {
  const std::string_view id = boundedText(record.instrumentID);
  KVTInstrumentInternal* instrument = storage()->instruments().find(id);
  if (instrument == nullptr) {
    KVT_LOG_ERROR(
        "store order commission rates failed, instrument not found: id=%.*s, ref-index=%u",
        static_cast<int>(id.size()), id.data(), record.instrumentIndex);
    return kErrInstrumentNotFound;
  }
  // An instrument without a commission object drops the rate, with neither a log line nor an error
  // code.
  if (KvtOrderCommission* commission = orderCommissionOf(instrument)) {
    commission->addDeclarationRate(record);
  }
  // The replay runs here as well as in storeRatios, so a parked position gets its turn after
  // either record.
  storage()->prePositions().replayParkedPrePosition(id);
  return 0;
}

int32_t KvtInstrumentStorageTask::storeStatus(const FtdInstrumentStatus& record) {
  KvtSessionStorage& mirror = *storage();
  const std::string_view id = boundedText(record.InstrumentID);
  KVTInstrumentInternal* instrument = mirror.instruments().find(id);
  if (instrument == nullptr) {
    KVT_LOG_ERROR("store instrument status failed, instrument not found: id=%.*s",
                  static_cast<int>(id.size()), id.data());
    return kErrInstrumentNotFound;
  }
  // The status is stored before the callback, so the user reads the new one from the instrument
  // handed over. Without an adapter it is stored all the same.
  instrument->setStatus(record);
  if (KVTSpiAdapter* spi = mirror.spi()) {
    spi->onInstrument(KVT_EVENT_INSTRUMENT_STATUS, instrument->publicPart());
  }
  return 0;
}

int32_t KvtInstrumentStorageTask::storeCombMarginParam(const FtdInstrumentCombMarginParam& record) {
  KvtSessionStorage& mirror = *storage();
  // Found by reference index, unlike in the three methods above; the ID is used only in the log
  // lines.
  KVTInstrumentInternal* instrument = mirror.instruments().findByRefIndex(record.instrumentIndex);
  const std::string_view id = boundedText(record.instrumentID);
  if (instrument == nullptr) {
    KVT_LOG_ERROR("store comb-margin-params failed, instrument not found: id=%.*s, ref-index=%u",
                  static_cast<int>(id.size()), id.data(), record.instrumentIndex);
    return kErrInstrumentNotFound;
  }
  // The exchange descriptor decides which part of byExchange may be read, so it is tested before
  // either part is touched.
  if (record.exchangeDescriptor == kExchangeCffex) {
    joinCffexFamily(instrument, record.byExchange.cffex);
  }
  if (record.exchangeDescriptor == kExchangeDce) {
    const FtdInstrumentCombMarginParam::Dce& dce = record.byExchange.dce;
    const std::string_view baseID = boundedText(dce.baseInstrumentID);
    KVTInstrumentInternal* base = mirror.instruments().find(baseID);
    // A missing base instrument or a hedge flag without an index costs only the base link. The
    // parameters are still set below and the result does not change.
    if (base == nullptr) {
      KVT_LOG_ERROR("base instrument not found: id=%.*s, base-id=%.*s", static_cast<int>(id.size()),
                    id.data(), static_cast<int>(baseID.size()), baseID.data());
    } else if (const auto hedge = hedgeIndexOf(dce.combHedgeFlag)) {
      instrument->setCombMarginBaseInstrument(base, *hedge);
    }
  }
  instrument->setCombMarginParam(record, &mirror);
  return linkProductCluster(instrument, record);
}

void KvtInstrumentStorageTask::joinCffexFamily(KVTInstrumentInternal* instrument,
                                               const FtdInstrumentCombMarginParam::Cffex& record) {
  // The family number in decimal is the ID, so number 12 gives the family "12".
  const std::string familyID = std::to_string(record.familyNumber);
  KvtProductFamily* family = getProductFamily(familyID);
  if (family == nullptr) {
    KVT_LOG_WARN("product family create failed: family-id=%s", familyID.c_str());
    return;
  }
  KVTProductInternal* product = instrument->product;
  if (product != nullptr) {
    product->setProductFamily(family);
    family->addProduct(product);
    // Only a futures product sets the family's group; an option product joining the same family
    // leaves it alone, whichever comes first.
    if (product->productClass == KVT_PRODUCT_CLASS_FUTURES) family->setProductGroup(product->group);
  } else {
    // Without a product nothing joins the family, but the rates below still count for it.
    const std::string_view id = boundedText(instrument->instrumentID);
    KVT_LOG_WARN("instrument product is invalid: %.*s", static_cast<int>(id.size()), id.data());
  }
  // The highest rate of a family also raises its maximum rate, which starts at 0.5.
  auto raise = [family](double rate, double& highest) {
    // An equal or lower rate changes nothing, so a repeated record does no harm. With `highest` at
    // 0 and the maximum at 0.5, a rate of 0.3 raises only `highest`, and a following 0.8 raises
    // both.
    if (rate <= highest) return;
    highest = rate;
    if (rate > family->maxHedgeRuleRate) family->maxHedgeRuleRate = rate;
  };
  // Both kinds of rate feed one maximum. If both highest rates are 0 and the maximum 0.5, rates of
  // 0.6 and 0.7 take it to 0.6 and then to 0.7.
  raise(record.intraInstrumentRate, family->highestIntraInstrumentOffsetRate);
  raise(record.intraFamilyRate, family->highestIntraFamilyOffsetRate);
}

}  // namespace kvt
