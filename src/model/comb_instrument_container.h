// The session's comb instruments, found by ID and by the exchange-side index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "foundation/spin_lock.h"
#include "model/comb_instrument.h"
#include "model/data_container.h"
#include "model/identifier_container.h"

namespace kvt {

class KvtCombInstrumentContainer : public KvtDataContainer {
 public:
  using KvtDataContainer::KvtDataContainer;
  ~KvtCombInstrumentContainer() override { clear(); }

  /// A new comb instrument under `id`, its index the count before.
  KvtCombInstrument* create(std::string_view id) { return records_.create(id); }
  /// Lists a comb instrument made elsewhere: 0, or -1 with a log line for a null record.
  int32_t pushBack(std::string_view id, std::unique_ptr<KvtCombInstrument> record);
  /// Each comb instrument's index becomes its place in the list.
  void reindex() { records_.reindex(); }
  KvtCombInstrument* find(const std::string& id) const { return records_.find(id); }
  /// A received member, by its text within the member.
  template <size_t N>
  KvtCombInstrument* find(const char (&id)[N]) const {
    return records_.find(boundedText(id));
  }
  /// A text of the caller's own, terminated; null finds nothing.
  template <class Text>
  requires std::is_same_v<Text, const char*> KvtCombInstrument* find(Text id) const {
    return id == nullptr ? nullptr : records_.find(std::string_view(id));
  }
  bool contains(const std::string& id) const { return find(id) != nullptr; }
  KvtCombInstrument* findByRefIndex(uint32_t refIndex) const;
  /// Null ignored; a known index keeps its first comb instrument.
  void addRefIndex(uint32_t refIndex, KvtCombInstrument* record);
  KvtCombInstrument* getByIndex(uint64_t i) const { return records_.getByIndex(i); }
  size_t count() const { return records_.count(); }
  bool isEmpty() const { return records_.isEmpty(); }
  /// Index order; an empty function does nothing.
  void forEach(const std::function<void(KvtCombInstrument*)>& fn) const { records_.forEach(fn); }
  /// The storage reset: both maps emptied under their locks, then every comb instrument
  /// deleted with its comb positions and their details.
  void clear() override;

 private:
  IdentifierContainer<KvtCombInstrument> records_;
  mutable SpinLock refLock_;
  std::unordered_map<uint32_t, KvtCombInstrument*> byRefIndex_;
};

}  // namespace kvt
