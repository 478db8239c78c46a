// The trade session's own fast-path translation: order requests and orders become insert and
// cancel messages in the calling thread's buffers, one pair of buffers per exchange and at
// most two exchanges per thread.
#pragma once

#include <cstdint>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "wire/fast_messages.h"

namespace kvt {

/// The largest volume or minimum volume an insert message holds.
inline constexpr uint32_t kMaxMessageVolume = 0xFFFF;

/// Id types of a cancel by number.
inline constexpr uint8_t kCancelByLocalId = 0;
inline constexpr uint8_t kCancelBySystemId = 1;

/// Fills the calling thread's insert message of the request's exchange: 0 with `*out` set; -1
/// (logged) when the thread already serves two other exchanges; -10001 for a volume or minimum
/// volume that does not fit the message. The sender stamps sequence number and request id.
/// The message stays valid until the thread translates again for that exchange.
int translate(const KVTOrderRequest& request, const KVTExchange& exchange,
              KvtOrderInsertMessage** out);
/// Fills the thread's cancel message of the order: -1 (logged "order invalid.") without an
/// order or an exchange, -1 for a third exchange; the local action number is the sender's.
int translate(const KVTOrder* order, const KVTExchange* exchange, KvtOrderActionMessage** out);
/// Cancel by a number of an id type: the system number for type 1, the local one for type 0;
/// any other type leaves both as the thread's message had them.
int translate(uint8_t idType, uint32_t number, const KVTExchange& exchange,
              KvtOrderActionMessage** out);

/// Empties the exchange slots of the calling thread's caches; 0.
int resetTranslateCache();

}  // namespace kvt
