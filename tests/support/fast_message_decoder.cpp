#include "support/fast_message_decoder.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace kvt::standin {

namespace {

/// Copies the message at `data` into the alternative whose kind matches; its size, or 0 when
/// no alternative has the kind or the bytes are too few.
template <size_t... I>
size_t decodeOne(const uint8_t* data, size_t length, FastMessage& out, std::index_sequence<I...>) {
  size_t size = 0;
  auto tryAlternative = [&](auto alternative) {
    using Message = typename decltype(alternative)::type;
    if (size != 0 || data[0] != static_cast<uint8_t>(Message::kKind)) return;
    if (length < sizeof(Message)) return;
    Message message;
    std::memcpy(&message, data, sizeof(Message));
    out = message;
    size = sizeof(Message);
  };
  (tryAlternative(std::type_identity<std::variant_alternative_t<I, FastMessage>>{}), ...);
  return size;
}

// Ranks of the offsets that have codes, and their characters.
constexpr char kOffsetOfRank[] = {'0', '1', '3', '4'};
constexpr int kRanks = 4;
constexpr int kDirections = 2;

// Code bands: limit orders, then fak, fak with minimum and fok for each offset and direction,
// then the fifth order type.
constexpr uint8_t kFirstLimit = 1;
constexpr uint8_t kFirstImmediate = 9;
constexpr uint8_t kFirstFifth = 33;
constexpr uint8_t kLastFifth = 40;
constexpr int kImmediateKinds = 3;
constexpr char kVolumeOfImmediate[kImmediateKinds] = {'1', '2', '3'};

}  // namespace

bool decodeFastDatagram(const uint8_t* data, size_t length, std::vector<FastMessage>& out) {
  size_t at = 0;
  while (at < length) {
    FastMessage message;
    const size_t size = decodeOne(data + at, length - at, message,
                                  std::make_index_sequence<std::variant_size_v<FastMessage>>{});
    if (size == 0) return false;
    out.push_back(message);
    at += size;
  }
  return true;
}

FastKind kindOf(const FastMessage& message) {
  return static_cast<FastKind>(headOf(message).messageId);
}

const FastHead& headOf(const FastMessage& message) {
  return std::visit([](const auto& m) -> const FastHead& { return m.head; }, message);
}

std::optional<InsertTerms> insertTermsOf(uint8_t insertType) {
  // Within a band the code counts k = 2 * offset rank + direction.
  auto terms = [](int k, char timeCondition, char volumeCondition) {
    return InsertTerms{static_cast<char>('0' + k % kDirections), kOffsetOfRank[k / kDirections],
                       timeCondition, volumeCondition};
  };
  if (insertType >= kFirstLimit && insertType < kFirstImmediate) {
    return terms(insertType - kFirstLimit, '3', '1');
  }
  if (insertType >= kFirstImmediate && insertType < kFirstFifth) {
    const int j = insertType - kFirstImmediate;
    return terms(j / kImmediateKinds, '1', kVolumeOfImmediate[j % kImmediateKinds]);
  }
  if (insertType >= kFirstFifth && insertType <= kLastFifth) {
    return terms(insertType - kFirstFifth, '2', '1');
  }
  static_assert(kFirstFifth - kFirstImmediate == kRanks * kDirections * kImmediateKinds);
  return std::nullopt;
}

}  // namespace kvt::standin
