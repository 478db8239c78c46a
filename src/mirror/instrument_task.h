// The storage task of instrument reference data: instruments with their product groups,
// products and families, ratios, declaration rates, status changes, combination margin
// parameters with the families and clusters they build, and product hedge rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "mirror/storage_task.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTInstrumentInternal;
struct KVTProductGroupInternal;
struct KVTProductInternal;
class KvtProductCluster;
class KvtProductFamily;
struct KVTProductHedgeRuleInternal;

class KvtInstrumentStorageTask : public KvtStorageTask {
 public:
  /// Events 100 to 103, 105 and 106; any other code -10006.
  int doTask() override;

  int32_t storeInstrument(const FtdPreInstrument& record);
  int32_t storeRatios(const FtdInstrumentRatio& record);
  int32_t storeDeclarationRates(const FtdInstrumentDeclarationRate& record);
  int32_t storeStatus(const FtdInstrumentStatus& record);
  int32_t storeCombMarginParam(const FtdInstrumentCombMarginParam& record);
  int32_t storeProductHedgeRule(const FtdProductHedgeRule& record);

  /// Found, or created and linked to the record's exchange; null when it cannot be made.
  KVTProductGroupInternal* getProductGroup(std::string_view id, const FtdPreInstrument& record);
  /// Found, or created with the record's terms and joined to the group.
  KVTProductInternal* getProduct(std::string_view id, const FtdPreInstrument& record,
                                 KVTProductGroupInternal* group);
  KvtProductFamily* getProductFamily(std::string_view id);
  /// Found, or created with the exchange of `descriptor` and a zeroed accumulator of its kind.
  KvtProductCluster* getProductCluster(std::string_view id, uint8_t descriptor);

 private:
  /// The family, cluster and family parameters of the parameter record's exchange.
  int32_t linkProductCluster(KVTInstrumentInternal* instrument,
                             const FtdInstrumentCombMarginParam& record);
  void joinCffexFamily(KVTInstrumentInternal* instrument,
                       const FtdInstrumentCombMarginParam::Cffex& record);
  int32_t convertDceProductHedgeRule(const FtdProductHedgeRule& record,
                                     KVTProductHedgeRuleInternal& rule);
  int32_t convertCzceProductHedgeRule(const FtdProductHedgeRule& record,
                                      KVTProductHedgeRuleInternal& rule);
  int32_t convertCffexProductHedgeRule(const FtdProductHedgeRule& record,
                                       KVTProductHedgeRuleInternal& rule);
  /// SHFE, INE and GFEX publish no hedge rules this mirror can use: -10002.
  int32_t convertShfeProductHedgeRule(const FtdProductHedgeRule& record,
                                      KVTProductHedgeRuleInternal& rule);
  int32_t convertGfexProductHedgeRule(const FtdProductHedgeRule& record,
                                      KVTProductHedgeRuleInternal& rule);
};

}  // namespace kvt
