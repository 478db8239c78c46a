// The two positions of every instrument, found by instrument ID and direction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/spin_lock.h"
#include "model/data_container.h"
#include "model/position.h"
#include "model/text_hash.h"

namespace kvt {

class KvtPositionContainer : public KvtDataContainer {
 public:
  /// The first chunk of details is made and written with the container, so that no opening
  /// trade of the day waits for memory.
  explicit KvtPositionContainer(KvtModelContext* context = nullptr);
  ~KvtPositionContainer() override { clear(); }

  /// A new position under the key instrument ID + decimal direction ("m25012"); a key
  /// already present keeps its first record.
  KVTPositionInternal* create(std::string_view instrumentID, uint8_t direction);
  KVTPositionInternal* find(std::string_view instrumentID, int32_t direction) const;
  KVTPositionInternal* getByIndex(uint64_t index) const;
  size_t count() const;
  bool isEmpty() const { return count() == 0; }
  void clear() override;

  static std::string keyOf(std::string_view instrumentID, int32_t direction);

 private:
  KvtPositionDetailPool detailPool_;  // before the positions, whose details it holds
  mutable SpinLock lock_;
  std::vector<std::unique_ptr<KVTPositionInternal>> positions_;
  TextMap<KVTPositionInternal*> byKey_;
};

}  // namespace kvt
