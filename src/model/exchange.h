// An exchange the account trades on: its identity in every fast-path message, its order
// channels, its groups of products, its margin features and the three calculators it owns.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/exchange_code.h"
#include "model/margin_features.h"
#include "model/money_calculator.h"
#include "model/position_calculator.h"
#include "model/position_combinator.h"
#include "model/totals.h"
#include "wire/ftd_fields.h"

namespace kvt {

class KvtAccount;
struct KVTProductGroupInternal;
class KvtProductCluster;
class KvtCombProductGroup;

/// One order channel (front) of an exchange.
struct ExchangeChannel {
  uint8_t channelID = 0;
  char address[17] = {};  // a wire address may fill all 16 bytes
};

struct KVTExchangeInternal : KVTExchange, TotalsNode {
  KVTExchangeInternal();
  ~KVTExchangeInternal();
  KVTExchangeInternal(const KVTExchangeInternal&) = delete;
  KVTExchangeInternal& operator=(const KVTExchangeInternal&) = delete;

  const KVTExchange* publicPart() const { return this; }

  void setIndex(uint32_t i) { index = i; }
  void setClientIndex(uint8_t i) { clientIndex = i; }
  void setToken(uint32_t t) { token = t; }
  void setTradingDay(std::string_view day);
  void setParent(KvtAccount* parent) { account = parent; }
  /// Stores the code and writes its exchange ID text.
  void setDescriptor(uint8_t code);
  /// The exchange ID text of a code, without a record.
  static const char* getExchangeName(uint8_t code) { return exchangeName(code); }

  /// Each setter replaces and deletes the calculator held, unless it is the same object. A
  /// new money calculator takes over the exchange's feature bytes and is handed to the
  /// combinator; a new combinator receives the money calculator.
  void setPositionCalculator(std::unique_ptr<KvtPositionCalculator> calculator);
  void setMoneyCalculator(std::unique_ptr<KvtMoneyCalculator> calculator);
  void setPositionCombinator(std::unique_ptr<KvtPositionCombinator> combinator);
  KvtPositionCalculator* positionCalculator() const { return positionCalculator_.get(); }
  KvtMoneyCalculator* moneyCalculator() const { return moneyCalculator_.get(); }
  KvtPositionCombinator* positionCombinator() const { return positionCombinator_.get(); }

  void addProductGroup(KVTProductGroupInternal* group);
  void addProductCluster(KvtProductCluster* cluster);
  void addCombProductGroup(KvtCombProductGroup* group);

  /// The margin features of the exchange; passed on to the money calculator.
  void setFeatures(const FtdExchangeFeatures& features);
  /// The exchange's channels from a front list: at most 16 seats; a seat outside 10 to 25
  /// has no address.
  void setFronts(const FtdExchangeFrontList& fronts);
  /// A front-up event: the address of a channel, appended when the channel is new.
  void setChannelIP(uint8_t channelID, const char* address);

  // Readers for the exported accessors, each step under the lock.
  int channelCount() const;
  const ExchangeChannel* channel(int i) const;
  const ExchangeChannel* channelByID(uint8_t channelID) const;
  int productGroupCount() const;
  KVTProductGroupInternal* productGroup(int i) const;
  int productClusterCount() const;
  KvtProductCluster* productCluster(int i) const;
  int combProductGroupCount() const;
  KvtCombProductGroup* combProductGroup(int i) const;

  uint32_t index = 0;
  uint8_t descriptor = 0;
  uint8_t futuresMarginFeature = kFuturesMarginFeature;
  uint8_t optionsPositionMarginPriceType = kPreSettlementPrice;
  uint8_t optionsFrozenMarginPriceType = kPreSettlementPrice;
  KvtAccount* account = nullptr;

 private:
  void giveFeaturesTo(KvtMoneyCalculator* calculator) const;

  mutable SpinLock lock_;
  /// Channels keep their address while the list is refilled: a refill overwrites the first
  /// entries in place and the count says how many are in use.
  std::deque<ExchangeChannel> channels_;
  size_t channelCount_ = 0;
  std::vector<KVTProductGroupInternal*> productGroups_;
  std::vector<KvtProductCluster*> productClusters_;
  std::vector<KvtCombProductGroup*> combProductGroups_;
  // Destroyed in reverse: the combinator, which borrows the money calculator, goes first.
  std::unique_ptr<KvtMoneyCalculator> moneyCalculator_;
  std::unique_ptr<KvtPositionCalculator> positionCalculator_;
  std::unique_ptr<KvtPositionCombinator> positionCombinator_;
};

}  // namespace kvt
