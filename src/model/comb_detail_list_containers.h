// Comb details kept in one list, in one of four orders: arrival, trade-ID pair, or the sort
// settings by pair or by sort leg alone.
#pragma once

#include <memory>
#include <string>

#include "model/comb_detail_legs.h"

namespace kvt {

/// The ID of the comb instrument the detail is paired under; empty when it has none.
std::string combInstrumentIDOf(const KVTCombPositionDetailInternal* detail);

/// The operations the single-list orderings share: the list is made by the first push,
/// kept by clear and freed with the container. Subclasses choose how a detail is inserted
/// and what removing a detail not held gives.
template <class Base>
class CombDetailSingleList : public Base {
 public:
  using Base::Base;

  bool empty() const override { return size() == 0; }
  uint64_t size() const override { return list_ == nullptr ? 0 : list_->size(); }
  bool contains(const KVTCombPositionDetailInternal* detail) const override {
    return list_ != nullptr && holds(*list_, detail);
  }
  int32_t remove(KVTCombPositionDetailInternal* detail) override {
    if (detail == nullptr || list_ == nullptr) return kCombDetailRefused;
    if (eraseFirst(*list_, detail)) return kCombDetailOk;
    return removeNotHeld(detail);
  }
  int32_t popBack() override {
    if (list_ == nullptr || list_->empty()) return kCombDetailRefused;
    list_->pop_back();
    return kCombDetailOk;
  }
  int32_t popFront() override {
    if (list_ == nullptr || list_->empty()) return kCombDetailRefused;
    list_->pop_front();
    return kCombDetailOk;
  }
  void clear() override {
    if (list_ != nullptr) list_->clear();
  }
  KVTCombPositionDetailInternal* front() const override {
    return list_ == nullptr || list_->empty() ? nullptr : list_->front();
  }
  KVTCombPositionDetailInternal* back() const override {
    return list_ == nullptr || list_->empty() ? nullptr : list_->back();
  }

 protected:
  /// The list, made on first use.
  CombDetailList& list() {
    if (list_ == nullptr) list_ = std::make_unique<CombDetailList>();
    return *list_;
  }
  virtual int32_t removeNotHeld(KVTCombPositionDetailInternal* detail) = 0;

 private:
  std::unique_ptr<CombDetailList> list_;
};

/// Arrival order; a detail pushed twice is held twice.
class KvtCombPositionDetailListContainer
    : public CombDetailSingleList<KvtCombPositionDetailContainer> {
 public:
  using CombDetailSingleList::CombDetailSingleList;

  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;

 private:
  /// Logged as an error; 0.
  int32_t removeNotHeld(KVTCombPositionDetailInternal* detail) override;
};

/// Ascending by (left trade ID, right trade ID); equal pairs in arrival order from the back.
class KvtCombPositionDetailTradeIDSortedContainer
    : public CombDetailSingleList<KvtCombPositionDetailContainer> {
 public:
  using CombDetailSingleList::CombDetailSingleList;

  /// Always 0, whatever the push gave.
  int32_t add(KVTCombPositionDetailInternal* detail) override {
    (void)pushBack(detail);
    return kCombDetailOk;
  }
  /// An equal pair is warned of and the detail goes right after it.
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;

 private:
  /// Logged as an error; -2.
  int32_t removeNotHeld(KVTCombPositionDetailInternal* detail) override;
};

/// Ordered by the sort settings when sorted with a valid side and type, else arrival order.
/// Ascending (sortType 2) orders by the (sort-leg, other-leg) trade-ID pair; descending
/// (sortType 3) by the sort-leg trade ID.
class KvtCombPositionDetailSortedListContainer
    : public CombDetailSingleList<KvtCombPositionDetailSortedContainer> {
 public:
  using CombDetailSingleList::CombDetailSingleList;

  int32_t add(KVTCombPositionDetailInternal* detail) override { return pushBack(detail); }
  int32_t pushBack(KVTCombPositionDetailInternal* detail) override;
  int32_t pushFront(KVTCombPositionDetailInternal* detail) override;

 protected:
  /// Whether the settings name an order to keep.
  bool ordering() const { return sorted() && hasValidSide() && hasValidType(); }
  /// The ascending push from the back; by pair here.
  virtual int32_t insertAscendingFromBack(KVTCombPositionDetailInternal* detail);
  int32_t insertDescendingFromBack(KVTCombPositionDetailInternal* detail);

 private:
  /// The list stays as it is; -1.
  int32_t removeNotHeld(KVTCombPositionDetailInternal* detail) override;
};

/// As the sorted list, but an ascending push from the back compares the sort-leg trade ID
/// alone, so equal IDs stay in arrival order.
class KvtCombPositionDetailPartSortedListContainer
    : public KvtCombPositionDetailSortedListContainer {
 public:
  using KvtCombPositionDetailSortedListContainer::KvtCombPositionDetailSortedListContainer;

 private:
  int32_t insertAscendingFromBack(KVTCombPositionDetailInternal* detail) override;
};

}  // namespace kvt
