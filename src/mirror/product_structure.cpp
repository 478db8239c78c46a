// The families, clusters and hedge rules of the portfolio margin models, as the instrument
// task builds them from parameters and rules.
#include <string>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/instrument_task.h"
#include "mirror/placeholder_records.h"
#include "mirror/session_storage.h"
#include "model/exchange.h"
#include "model/product.h"
#include "model/product_cluster.h"
#include "model/product_family.h"
#include "model/record_text.h"

namespace kvt {
namespace {

/// The DCE family parameters are written for combination hedge flag 1 only.
inline constexpr uint8_t kDceParameterHedgeFlag = 1;

// Gives log text for a missing cluster, because passing a null pointer to %s is undefined.
// storeProductHedgeRule relies on it when just one of the two families has joined a cluster.
const char* clusterName(const KvtProductFamily* family) {
  return family->cluster == nullptr ? "<nullptr>" : family->cluster->clusterID;
}

// Sets both directions together, so that the family knows its cluster and the cluster lists the
// family. There is no check for duplicates here; join prevents them by linking a family only while
// its cluster pointer is null.
void link(KvtProductFamily* family, KvtProductCluster* cluster) {
  family->setProductCluster(cluster);
  cluster->addProductFamily(family);
}

}  // namespace

// Finds the family or creates it on first use, so it makes no difference which instrument of a
// family arrives first. Null comes back only when creation fails. The hedge rule conversions
// search the container directly instead and so do not create families.
KvtProductFamily* KvtInstrumentStorageTask::getProductFamily(std::string_view id) {
  KvtProductFamilyContainer& families = storage()->productFamilies();
  if (KvtProductFamily* family = families.find(id)) return family;
  KvtProductFamily* family = families.create(id);
  if (family == nullptr) {
    // A string_view need not end in a zero byte, so its length goes to %.*s, which takes it as an
    // int.
    KVT_LOG_ERROR("create product family failed: %.*s", static_cast<int>(id.size()), id.data());
  }
  return family;
}

// Finds the cluster or creates it, then gives a new one its accumulator and ties it to its
// exchange. An existing cluster is returned as it stands, which keeps it from being added to the
// exchange twice. Null means that creation failed; when the exchange is not found, the new cluster
// is still returned, with neither accumulator nor exchange.
KvtProductCluster* KvtInstrumentStorageTask::getProductCluster(std::string_view id,
                                                               uint8_t descriptor) {
  KvtSessionStorage& mirror = *storage();
  if (KvtProductCluster* cluster = mirror.productClusters().find(id)) return cluster;
  KvtProductCluster* cluster = mirror.productClusters().create(id);
  if (cluster == nullptr) {
    KVT_LOG_ERROR("create product cluster failed: %.*s", static_cast<int>(id.size()), id.data());
    return nullptr;
  }
  KVTExchangeInternal* exchange = mirror.exchanges().findByDescriptor(descriptor);
  if (exchange == nullptr) {
    KVT_LOG_ERROR("product cluster set exchange failed: %.*s, exchange descriptor=%d",
                  static_cast<int>(id.size()), id.data(), descriptor);
    return cluster;
  }
  // The kind is recorded for GFEX too, but the object stays null there, so a set kind alone does
  // not prove that there is an accumulator to use.
  cluster->accumulator.kind = descriptor;
  cluster->accumulator.object =
      descriptor == kExchangeGfex ? nullptr
                                  : mirror.createAccumulator(descriptor, AccumulatorLevel::Cluster);
  cluster->setExchange(exchange);
  exchange->addProductCluster(cluster);
  KVT_LOG_INFO("create product cluster ok: %.*s, exchange=%u", static_cast<int>(id.size()),
               id.data(), descriptor);
  return cluster;
}

// Puts the instrument's family into the cluster given by its margin parameters; the exchange code
// decides which part of byExchange is read. A result below zero means that the cluster could not
// be created. An unsupported exchange, an instrument without product or family, a GFEX record, a
// disabled record and a family already in a cluster all give 0.
int32_t KvtInstrumentStorageTask::linkProductCluster(KVTInstrumentInternal* instrument,
                                                     const FtdInstrumentCombMarginParam& record) {
  const uint8_t descriptor = record.exchangeDescriptor;
  if (descriptor == kExchangeUnknown || descriptor > kMaxExchangeCode) {
    KVT_LOG_ERROR("exchange-id not supported: %u", descriptor);
    return 0;
  }
  KvtProductFamily* family = instrument->product == nullptr ? nullptr : instrument->product->family;
  if (family == nullptr || descriptor == kExchangeGfex) return 0;

  // A family keeps the first cluster it joins, and the parameters of the record that joined it.
  auto join = [&](std::string_view clusterID) -> int32_t {
    // 1 means that the family had already joined. The DCE case must tell this from a fresh join,
    // while the other cases turn it into 0.
    if (family->cluster != nullptr) return 1;
    KvtProductCluster* cluster = getProductCluster(clusterID, descriptor);
    if (cluster == nullptr) return kErrClusterNotCreated;
    link(family, cluster);
    return 0;
  };
  switch (descriptor) {
    case kExchangeShfe:
    case kExchangeIne: {
      const int32_t joined = join(boundedText(record.byExchange.shfe.clusterID));
      return joined < 0 ? joined : 0;
    }
    case kExchangeCzce: {
      // The families linked here share one cluster under a fixed ID, so two of them pass the
      // same-cluster check in storeProductHedgeRule.
      const int32_t joined = join(kCzceClusterID);
      return joined < 0 ? joined : 0;
    }
    case kExchangeDce: {
      const FtdInstrumentCombMarginParam::Dce& dce = record.byExchange.dce;
      // A disabled record leaves the family unlinked, so a later enabled record for the same
      // family can still join it.
      if (dce.enabled == 0) return 0;
      // Clusters are looked up by text, so the number 12 becomes "12". The temporary string lasts
      // until the call ends, which keeps join's view valid throughout.
      const int32_t joined = join(std::to_string(dce.clusterNumber));
      // Only a fresh join goes on to the parameters. Of two records for one family, the first
      // links it and writes its values; the second gets 1 here and returns 0, leaving those values
      // alone.
      if (joined != 0) return joined < 0 ? joined : 0;
      DceFamilyParameters& p = family->dce;
      p.unitMargin[kDceParameterHedgeFlag] = dce.unitMargin;
      p.intraRateRange1[kDceParameterHedgeFlag] = dce.intraFamilyRateRange1;
      p.intraRateRange2[kDceParameterHedgeFlag] = dce.intraFamilyRateRange2;
      p.longLotRate[kDceParameterHedgeFlag] = dce.longLotRate;
      p.shortLotRate[kDceParameterHedgeFlag] = dce.shortLotRate;
      return 0;
    }
    case kExchangeCffex: {
      const FtdInstrumentCombMarginParam::Cffex& cffex = record.byExchange.cffex;
      // The cluster is tested here as well as in join because the floor rate is written before
      // joining. Without this test a later record would overwrite the rate set by the one that
      // joined the family.
      if (cffex.enabled == 0 || family->cluster != nullptr) return 0;
      family->optionsFloorRate = cffex.optionsFloorRate;
      const int32_t joined = join(std::to_string(cffex.clusterNumber));
      return joined < 0 ? joined : 0;
    }
    default:
      return 0;
  }
}

// Fills the rule from a DCE record, which names its families by text. Both families must have been
// created before the rule arrives, or it is rejected with kErrRuleFamilyNotFound. Only this
// conversion sets the two ratios; those for CZCE and CFFEX leave them as the rule was constructed.
int32_t KvtInstrumentStorageTask::convertDceProductHedgeRule(const FtdProductHedgeRule& record,
                                                             KVTProductHedgeRuleInternal& rule) {
  const FtdProductHedgeRule::Dce& dce = record.byExchange.dce;
  KvtProductFamilyContainer& families = storage()->productFamilies();
  rule.leftFamily = families.find(boundedText(dce.leftFamilyID));
  rule.rightFamily = families.find(boundedText(dce.rightFamilyID));
  if (rule.leftFamily == nullptr || rule.rightFamily == nullptr) {
    // The copies give the %s arguments terminated strings and are made on this failure path only.
    const std::string left(boundedText(dce.leftFamilyID));
    const std::string right(boundedText(dce.rightFamilyID));
    KVT_LOG_ERROR("left or right product family not found: left=%s, right=%s", left.c_str(),
                  right.c_str());
    return kErrRuleFamilyNotFound;
  }
  rule.priority = static_cast<int32_t>(dce.priority);
  rule.ruleType = 0;
  rule.rate = dce.rate;
  rule.leftRatio = dce.leftRatio;
  rule.rightRatio = dce.rightRatio;
  return 0;
}

// Works like the DCE conversion, but takes the rule type from the record, where DCE and CFFEX
// rules get 0.
int32_t KvtInstrumentStorageTask::convertCzceProductHedgeRule(const FtdProductHedgeRule& record,
                                                              KVTProductHedgeRuleInternal& rule) {
  const FtdProductHedgeRule::Czce& czce = record.byExchange.czce;
  KvtProductFamilyContainer& families = storage()->productFamilies();
  rule.leftFamily = families.find(boundedText(czce.leftFamilyID));
  rule.rightFamily = families.find(boundedText(czce.rightFamilyID));
  if (rule.leftFamily == nullptr || rule.rightFamily == nullptr) {
    const std::string left(boundedText(czce.leftFamilyID));
    const std::string right(boundedText(czce.rightFamilyID));
    KVT_LOG_ERROR("left or right product family not found: left=%s, right=%s", left.c_str(),
                  right.c_str());
    return kErrRuleFamilyNotFound;
  }
  rule.priority = static_cast<int32_t>(czce.priority);
  rule.rate = czce.rate;
  rule.ruleType = czce.ruleType;
  return 0;
}

// CFFEX records give families as numbers, which are looked up as decimal text: 7 finds the family
// "7". Besides filling the rule, this raises the rates kept in the two families.
int32_t KvtInstrumentStorageTask::convertCffexProductHedgeRule(const FtdProductHedgeRule& record,
                                                               KVTProductHedgeRuleInternal& rule) {
  const FtdProductHedgeRule::Cffex& cffex = record.byExchange.cffex;
  KvtProductFamilyContainer& families = storage()->productFamilies();
  rule.leftFamily = families.find(std::to_string(cffex.leftFamilyNumber));
  rule.rightFamily = families.find(std::to_string(cffex.rightFamilyNumber));
  if (rule.leftFamily == nullptr || rule.rightFamily == nullptr) {
    KVT_LOG_ERROR("left or right product family not found: left=%u, right=%u",
                  cffex.leftFamilyNumber, cffex.rightFamilyNumber);
    return kErrRuleFamilyNotFound;
  }
  rule.priority = static_cast<int32_t>(cffex.priority);
  rule.ruleType = 0;
  rule.rate = cffex.rate;
  // The CFFEX calculators read the highest rule rate of a family as its maximum rate.
  for (KvtProductFamily* family : {rule.leftFamily, rule.rightFamily}) {
    // Both rates can only rise here. With a highest rate of 0.2 and a maximum of 0.5, a rule at
    // 0.3 lifts the highest to 0.3 and leaves the maximum; a rule at 0.6 then lifts both. An equal
    // rate changes nothing.
    if (rule.rate <= family->highestHedgeRuleRate) continue;
    family->highestHedgeRuleRate = rule.rate;
    if (rule.rate > family->maxHedgeRuleRate) family->maxHedgeRuleRate = rule.rate;
  }
  return 0;
}

// Serves SHFE and INE. The error result makes storeProductHedgeRule return before it reads the
// family pointers, which are not set here.
int32_t KvtInstrumentStorageTask::convertShfeProductHedgeRule(const FtdProductHedgeRule&,
                                                              KVTProductHedgeRuleInternal&) {
  KVT_LOG_ERROR("no implementation for shfe/ine.");
  return kErrNotSupported;
}

int32_t KvtInstrumentStorageTask::convertGfexProductHedgeRule(const FtdProductHedgeRule&,
                                                              KVTProductHedgeRuleInternal&) {
  KVT_LOG_ERROR("no implementation for gfex.");
  return kErrNotSupported;
}

// Converts the record by exchange, then stores the rule in the families' common cluster and in the
// mirror's own container. Both families must have been joined to that cluster by
// linkProductCluster first, since a rule that arrives earlier is not kept for later.
int32_t KvtInstrumentStorageTask::storeProductHedgeRule(const FtdProductHedgeRule& record) {
  KVTProductHedgeRuleInternal rule;
  int32_t converted = 0;
  switch (record.exchangeDescriptor) {
    case kExchangeDce:
      converted = convertDceProductHedgeRule(record, rule);
      break;
    case kExchangeCzce:
      converted = convertCzceProductHedgeRule(record, rule);
      break;
    case kExchangeCffex:
      converted = convertCffexProductHedgeRule(record, rule);
      break;
    case kExchangeShfe:
    case kExchangeIne:
      converted = convertShfeProductHedgeRule(record, rule);
      break;
    case kExchangeGfex:
      converted = convertGfexProductHedgeRule(record, rule);
      break;
    default:
      KVT_LOG_ERROR("exchange-id not supported: %u", record.exchangeDescriptor);
      return kErrNotSupported;
  }
  if (converted != 0) return converted;
  // The IDs come from the families found, because a CFFEX record holds only numbers.
  rule.leftFamilyID = rule.leftFamily->familyID;
  rule.rightFamilyID = rule.rightFamily->familyID;

  KvtProductCluster* cluster = rule.leftFamily->cluster;
  // Two families without a cluster compare equal, pass this test and reach the null test below,
  // which drops the rule and returns 0. One joined and one unjoined family fail here.
  if (cluster != rule.rightFamily->cluster) {
    KVT_LOG_ERROR(
        "left or right product(family) not belong to the same cluster: left-product=%s, "
        "right-product=%s, left-cluster=%s, right-cluster=%s.",
        rule.leftFamilyID, rule.rightFamilyID, clusterName(rule.leftFamily),
        clusterName(rule.rightFamily));
    return kErrRuleClustersDiffer;
  }
  if (cluster == nullptr) {
    KVT_LOG_ERROR(
        "store product hedge rule failed: product cluster is null. seqno=%d, left-product=%s, "
        "right-product=%s.",
        static_cast<int>(seqNo()), rule.leftFamilyID, rule.rightFamilyID);
    return 0;
  }
  cluster->addHedgeRule(rule);
  storage()->productHedgeRules().set(rule);
  return 0;
}

}  // namespace kvt
