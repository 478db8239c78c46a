// The instruments of the mirror, found by ID text, by position and by the exchange-side
// instrument index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/instrument.h"
#include "model/record_text.h"
#include "model/text_hash.h"

namespace kvt {

class KvtPositionContainer;

/// User threads look instruments up while the storage thread adds them: every list and map
/// step is taken under the container's lock.
class KvtInstrumentContainer : public KvtDataContainer {
 public:
  /// `positions` receives the two positions of every new instrument.
  explicit KvtInstrumentContainer(KvtModelContext* context = nullptr,
                                  KvtPositionContainer* positions = nullptr)
      : KvtDataContainer(context), positions_(positions) {}
  ~KvtInstrumentContainer() override { clear(); }

  void setPositionContainer(KvtPositionContainer* positions) { positions_ = positions; }

  /// A new instrument with its message templates laid out and its long and short positions.
  KVTInstrumentInternal* create(std::string_view id);
  /// Appends an existing record; null logs "instrument object invalid: %s" and gives -1.
  int32_t add(std::string_view id, std::unique_ptr<KVTInstrumentInternal> record);
  KVTInstrumentInternal* find(std::string_view id) const;
  /// A received member is looked up by its text within the member: an ID as wide as the
  /// member has no terminator.
  template <size_t N>
  KVTInstrumentInternal* find(const char (&id)[N]) const {
    return find(boundedText(id));
  }
  /// A text of the caller's own, terminated; null finds nothing.
  template <class Text>
  requires std::is_same_v<Text, const char*> KVTInstrumentInternal* find(Text id) const {
    return id == nullptr ? nullptr : find(std::string_view(id));
  }
  bool contains(std::string_view id) const { return find(id) != nullptr; }
  KVTInstrumentInternal* findByRefIndex(uint32_t refIndex) const;
  /// Maps the index unless it is mapped already; null ignored.
  void addRefIndex(uint32_t refIndex, KVTInstrumentInternal* record);
  KVTInstrumentInternal* getByIndex(uint64_t index) const;
  size_t count() const;
  bool isEmpty() const { return count() == 0; }
  void forEach(const std::function<void(KVTInstrumentInternal*)>& fn) const;
  void reindex();
  /// The subscribed flag of every instrument's market data.
  void setSubscribed(uint8_t subscribed);
  /// The client index and token of each instrument's exchange into its messages; the login
  /// runs it after the exchanges were set up.
  void refreshExchangeIdentity();
  void clear() override;

 private:
  KvtPositionContainer* positions_;
  mutable SpinLock lock_;
  std::vector<std::unique_ptr<KVTInstrumentInternal>> instruments_;
  TextMap<KVTInstrumentInternal*> byID_;
  std::unordered_map<uint32_t, KVTInstrumentInternal*> byRefIndex_;
};

}  // namespace kvt
