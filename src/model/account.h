// The investor's account: its funds, kept consistent as money moves, and the account-wide
// lists that the user reads while the storage thread changes them.
#pragma once

#include <cstdint>
#include <vector>

#include <kvt/kvt_records.h>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/member_list.h"
#include "wire/ftd_fields.h"

namespace kvt {

struct KVTOrderInternal;
struct KVTPositionInternal;
struct KVTSeqDepositInternal;

/// One per session. The money adders run on the storage thread for every order event, trade
/// and price change: a few field updates, no lock, no allocation. The user reads the money
/// members without a lock; the lists are read and changed under spin locks.
/// How a start-of-day funds record differs from the one before it.
struct FundsDifference {
  double preMargin = 0;
  double deliveryMargin = 0;
  double preBalance = 0;
};

class KvtAccount : public KvtDataContainer, public KVTAccount {
 public:
  explicit KvtAccount(KvtModelContext* context = nullptr);

  const KVTAccount* publicPart() const { return this; }

  // Money deltas. The first four move `available` by the delta instead of recomputing it.
  void addMargin(double delta);
  void addFrozenMargin(double delta);
  void addFrozenPremium(double delta);
  void addFrozenCommission(double delta);
  void addPremium(double delta);
  void addCommission(double delta);
  void addDeclarationFee(double delta);
  void addCloseProfit(double delta);
  void addPositionProfit(double delta);
  void addPreBalance(double delta);
  void addStaticBalance(double delta);
  void addBalance(double delta);

  /// available = balance - margin - frozenMargin - deliveryMargin - frozenPremium
  ///             - frozenCommission - max(positionProfit, 0)
  void refreshAvailable();
  /// positionProfit becomes the sum over the listed positions; the balance moves with it.
  void refreshPositionProfit();
  double sumPositionProfit() const;

  // Funds records.
  /// The answer to a funds synchronisation; available is taken as sent.
  void updateFunds(const FtdTradingAccount& funds);
  /// As updateFunds, with the account ID and commission 0.
  void setFunds(const FtdTradingAccount& funds);
  /// Start-of-day funds: the first record sets the day's values, a later one moves them by its
  /// differences against the one before.
  int32_t syncFunds(const FtdPreFund& funds);
  /// Forgets the start-of-day copy and its differences.
  void clearFundsSnapshot();
  /// The differences of `later` against `earlier`, in the order preMargin, deliveryMargin,
  /// preBalance.
  static FundsDifference diffFundsSnapshot(const FtdPreFund& later, const FtdPreFund& earlier);
  /// Margin as a percentage of the balance of a funds record.
  static double getMarginToBalance(const FtdTradingAccount& funds);
  void setLoginInfo(const FtdRspUserLogin& login);
  void setInvestorFeatures(const FtdInvestorFeatures& features);
  /// Rescales the static balance to the new share the investor may use.
  void onAvailableRatioUpdated(double ratio);
  /// Books a deposit (type 1) or withdrawal (type 2) and lists it; always 0. The caller hands
  /// each sequence number over once.
  int32_t addSeqDeposit(const KVTSeqDepositInternal& deposit);

  // Lists.
  int32_t addPosition(KVTPositionInternal* position);
  int32_t removePosition(KVTPositionInternal* position);
  int32_t addCombPosition(const KVTCombPosition* combPosition);
  int32_t removeCombPosition(const KVTCombPosition* combPosition);
  /// A live order; null does nothing. The record keeps its place in the list, so that the
  /// day's orders need no index beside it.
  void addOrder(KVTOrderInternal* order);
  /// The last live order fills the slot of the removed one; not listed: nothing. Always 0.
  int32_t removeOrder(KVTOrderInternal* order);
  int32_t addTrade(const KVTTrade* trade);
  /// Yesterday's position of a hedge index; an index above 3: -23011.
  int32_t addPrePosition(uint8_t hedgeIndex, const KVTPrePosition* prePosition);
  /// Called after the combinator combined all positions from yesterday's single positions.
  void onPositionsCombined() {}

  /// The storage reset: funds to 0 (delivery margin kept, ratio 1.0), lists emptied, the
  /// start-of-day copy zeroed. The account ID, investor features and login values stay. The
  /// positions it lists must still be alive: it marks each as no longer listed.
  void clear() override;

  // Readers of the lists, for the exported accessors (each step under the lock).
  int liveOrderCount() const;
  const KVTOrder* liveOrder(int i) const;
  int prePositionCount() const;
  const KVTPrePosition* prePosition(int i) const;
  int positionCount() const;
  const KVTPosition* position(int i) const;
  int tradeCount() const;
  const KVTTrade* trade(int i) const;
  int cashInOutCount() const;
  const KVTCashInOut* cashInOut(int i) const;
  int combPositionCount() const;
  const KVTCombPosition* combPosition(int i) const;

  uint8_t getMarginType() const;

  uint8_t cancelOrderByLocalID = 0;
  uint32_t maxAllowedLocalOrderID = 0;
  /// The SPMM, RCAMS, DCE rule and CZCE SPBM bookings multiply what they book by it.
  double portfolioMarginRatio = 1.0;

  /// The start-of-day funds record last applied, and the differences of the last one applied.
  const FtdPreFund& preFundCopy() const { return preFund_; }
  double preMarginDelta = 0;
  double deliveryMarginDelta = 0;
  double preBalanceDelta = 0;

 private:
  template <class T>
  static T entryAt(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : nullptr;
  }

  mutable SpinLock lock_;
  std::vector<const KVTCashInOut*> cashInOuts_;
  std::vector<const KVTPrePosition*> prePositions_;
  MemberList<KVTPositionInternal> positions_;
  MemberList<const KVTCombPosition> combPositions_;
  /// The first liveCount_ entries are the live orders; later entries are empty, reused slots.
  std::vector<KVTOrderInternal*> liveOrders_;
  int32_t liveCount_ = 0;
  std::vector<const KVTTrade*> trades_;
  FtdPreFund preFund_{};
};

}  // namespace kvt
