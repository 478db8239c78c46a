// The data topics of the trading system: how each is subscribed, which packets carry it, how
// their sequence numbers are tracked and which storage event they become.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/trade_storage.h"
#include "wire/ftd_fields.h"
#include "wire/packet_headers.h"
#include "wire/storage_event.h"

namespace kvt {

/// The topics by number.
enum TopicNumber : uint16_t {
  kTopicFrontList = 0,
  kTopicPreFund = 1,
  kTopicInstrument = 2,
  kTopicRatio = 3,
  kTopicPrePosition = 4,
  kTopicStatus = 5,
  kTopicDeposit = 6,
  kTopicPrivate = 7,
  kTopicExchangeFeatures = 8,
  kTopicCombInstrument = 11,
  kTopicSinglePosition = 12,
  kTopicDeclarationRate = 13,
  kTopicCombMarginParam = 14,
  kTopicHedgeRule = 15,
  kTopicErrorMessage = 16,
  kTopicCombPosition = 17,
};

/// How a handler picks its data field when a packet holds several.
enum class FieldPick : uint8_t { First, Last };

/// One data topic with its own packets. The names fill the log lines: `label` the
/// subscription line "  <label> seqno=%d", `repeatName` the warning "<name> packet
/// retransmitted, ...", `gapName` the warning "<name> sequence is not continuous: ...".
struct TopicRow {
  uint16_t topic;
  TrackedData pair;
  std::optional<TrackedData> secondPair;  // advanced together with `pair`
  uint16_t series;
  uint32_t tid;
  FieldId field;
  uint32_t event;
  FieldPick pick;
  const char* label;
  const char* repeatName;  // null: a repeat is dropped without a line
  const char* gapName;
};

/// Every topic that has packets of its own (all but the trade flow), status last.
extern const TopicRow kTopicRows[];
extern const size_t kTopicRowCount;

/// The row of a topic, or null.
const TopicRow* topicRowOf(uint16_t topic);
/// The row whose packets have this series and tid, or null.
const TopicRow* topicRowOfPacket(uint16_t series, uint32_t tid);

}  // namespace kvt
