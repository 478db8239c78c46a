// The family of containers that list a position's comb details: one interface of fifteen
// operations, whatever the order they keep. They hold pointers only and never own, copy or
// change a detail; one detail may sit in several containers at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kvt {

struct KVTCombPositionDetailInternal;

/// Results of the integer operations.
inline constexpr int32_t kCombDetailOk = 0;
/// A null detail, storage not made yet, an operation the class lacks, or nothing to pop.
inline constexpr int32_t kCombDetailRefused = -1;
/// The detail cannot be placed: already at its place, or its sort leg has no valid trade ID.
inline constexpr int32_t kCombDetailNotPlaced = -2;

inline constexpr const char* kCombDetailContainerName = "comb-position-detail-container";

class KvtCombPositionDetailContainer {
 public:
  using Visitor = std::function<void(KVTCombPositionDetailInternal*)>;

  explicit KvtCombPositionDetailContainer(std::string name = kCombDetailContainerName)
      : name_(std::move(name)) {}
  virtual ~KvtCombPositionDetailContainer() = default;

  virtual bool empty() const = 0;
  virtual uint64_t size() const = 0;
  /// Whether this very pointer is held.
  virtual bool contains(const KVTCombPositionDetailInternal* detail) const = 0;
  /// The same as pushBack in every class.
  virtual int32_t add(KVTCombPositionDetailInternal* detail) = 0;
  virtual int32_t remove(KVTCombPositionDetailInternal* detail) = 0;
  /// Appends; a sorted container inserts at the detail's place, searching from the back.
  virtual int32_t pushBack(KVTCombPositionDetailInternal* detail) = 0;
  /// Prepends; a sorted container inserts at the detail's place, searching from the front.
  virtual int32_t pushFront(KVTCombPositionDetailInternal* detail) = 0;
  virtual int32_t popBack() = 0;
  virtual int32_t popFront() = 0;
  virtual void clear() = 0;
  /// First and last in the container's own order; null when empty.
  virtual KVTCombPositionDetailInternal* front() const = 0;
  virtual KVTCombPositionDetailInternal* back() const = 0;
  /// Calls `visit` on each detail in order. Only the array container walks; the others
  /// do nothing.
  virtual void forEach(const Visitor& visit) const { (void)visit; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 protected:
  KvtCombPositionDetailContainer(const KvtCombPositionDetailContainer&) = default;
  KvtCombPositionDetailContainer& operator=(const KvtCombPositionDetailContainer&) = default;

 private:
  std::string name_;
};

/// Which leg a sorted container orders by.
enum CombSortSide : uint32_t { kSortByLeftLeg = 0, kSortByRightLeg = 1 };
/// By the sort leg's trade ID.
enum CombSortType : uint32_t { kSortAscending = 2, kSortDescending = 3 };

/// The settings the ordered classes share. Unsorted (`sorted` 0) inserts ignore side and
/// type; a side or type outside the enums is invalid.
class KvtCombPositionDetailSortedContainer : public KvtCombPositionDetailContainer {
 public:
  using KvtCombPositionDetailContainer::KvtCombPositionDetailContainer;

  void setSorted(bool on) { sorted_ = on ? 1 : 0; }
  void setSortSide(uint32_t side) { sortSide_ = side; }
  void setSortType(uint32_t type) { sortType_ = type; }
  bool sorted() const { return sorted_ != 0; }
  uint32_t sortSide() const { return sortSide_; }
  uint32_t sortType() const { return sortType_; }
  bool hasValidSide() const { return sortSide_ == kSortByLeftLeg || sortSide_ == kSortByRightLeg; }
  bool hasValidType() const { return sortType_ == kSortAscending || sortType_ == kSortDescending; }

 protected:
  KvtCombPositionDetailSortedContainer(const KvtCombPositionDetailSortedContainer&) = default;

 private:
  uint8_t sorted_ = 0;
  uint32_t sortSide_ = kSortByLeftLeg;
  uint32_t sortType_ = kSortAscending;
};

}  // namespace kvt
