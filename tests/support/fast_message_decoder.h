#pragma once

// The stand-in's reading of the fast-path datagrams a client sends: every message kind, and
// the order terms that an insert's one-byte code stands for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "wire/fast_messages.h"

namespace kvt::standin {

/// One fast-path message of any kind, copied out of its datagram.
using FastMessage =
    std::variant<KvtOrderInsertMessage, KvtOrderActionMessage, KvtExecOrderInsertMessage,
                 KvtExecOrderActionMessage, KvtQuoteInsertMessage, KvtQuoteInsertExMessage,
                 KvtQuoteActionMessage, KvtQuoteDemandMessage, KvtBatchOrderActionMessage,
                 KvtMassOrderActionMessage, KvtMassQuoteActionMessage,
                 KvtCombPositionInsertMessage>;

/// Cuts a datagram into its messages: each starts with its kind byte, and the kind's record size
/// says where the next one begins (a batch is several 64-byte messages back to back). False when
/// a kind is unknown or the last message is cut short; the messages before it are in `out`.
bool decodeFastDatagram(const uint8_t* data, size_t length, std::vector<FastMessage>& out);

FastKind kindOf(const FastMessage& message);
const FastHead& headOf(const FastMessage& message);

/// What an insert code asks for, in the characters of the order records.
struct InsertTerms {
  char direction;        // '0' buy, '1' sell
  char offsetFlag;       // '0' open, '1' close, '3' close-today, '4' close-yesterday
  char timeCondition;    // '3' for the day, '1' immediate, '2' the fifth order type
  char volumeCondition;  // '1' any, '2' at least the minimum, '3' all
};

/// The terms of codes 1 to 40; nothing for the codes that name no order (0, 0xFF, above 40).
std::optional<InsertTerms> insertTermsOf(uint8_t insertType);

}  // namespace kvt::standin
