// The small base by which exchange-specific objects hang on the records of the mirror: the
// calculators' accumulators on instruments, families and clusters, and the declaration-fee
// state of an instrument.
#pragma once

#include <cstdint>
#include <memory>

namespace kvt {

/// Owned by a record, deleted with it; the concrete classes belong to their users.
class KvtRecordExtension {
 public:
  virtual ~KvtRecordExtension() = default;
};

/// The level of the mirror an accumulator serves.
enum class AccumulatorLevel : uint8_t { Instrument, Family, Cluster };

/// An exchange-specific accumulator; its kind is the exchange code it belongs to (1 and 2
/// SHFE/INE, 3 DCE, 4 CZCE, 5 CFFEX). Its members come with the calculators of that exchange.
class KvtAccumulator : public KvtRecordExtension {
 public:
  explicit KvtAccumulator(uint8_t kind) : kind_(kind) {}
  uint8_t kind() const { return kind_; }

 private:
  uint8_t kind_;
};

/// The slot of a record that owns at most one accumulator.
struct AccumulatorSlot {
  uint8_t kind = 0;  // exchange code of the object, 0 = none
  std::unique_ptr<KvtAccumulator> object;

  /// Installs `fresh` unless an accumulator of that kind is already held: a parameter record
  /// sent during the day keeps the sums it has.
  void installIfAbsent(uint8_t wantedKind, std::unique_ptr<KvtAccumulator> fresh) {
    if (object != nullptr && kind == wantedKind) return;
    kind = wantedKind;
    object = std::move(fresh);
  }
};

/// The accumulator of `kind` a slot holds, as `Sums`, the one class an exchange's model
/// makes of that kind; null when the slot holds none of it. The portfolio models look up
/// the sums of every family a hedge rule names, too often for a run-time type check.
template <class Sums>
Sums* accumulatorOfKind(const AccumulatorSlot& slot, uint8_t kind) {
  KvtAccumulator* object = slot.object.get();
  if (slot.kind != kind || object == nullptr || object->kind() != kind) return nullptr;
  return static_cast<Sums*>(object);
}

}  // namespace kvt
