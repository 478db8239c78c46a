#include "protocol/translate.h"

#include <cstring>

#include "foundation/log.h"
#include "session/session_result.h"
#include "wire/fast_insert_type.h"
#include "wire/fast_message_fill.h"

namespace kvt {

namespace {

/// Two exchange slots, each bound to one message buffer that keeps its exchange's header.
template <class Message>
struct ThreadCache {
  const KVTExchange* exchanges[2] = {nullptr, nullptr};
  Message messages[2] = {};

  /// The buffer of the exchange, binding an empty slot when needed; null for a third one.
  Message* bind(const KVTExchange& exchange) {
    for (int i = 0; i < 2; ++i) {
      if (exchanges[i] == &exchange) return &messages[i];
    }
    for (int i = 0; i < 2; ++i) {
      if (exchanges[i] == nullptr) {
        exchanges[i] = &exchange;
        messages[i].head.messageId = static_cast<uint8_t>(Message::kKind);
        return &messages[i];
      }
    }
    return nullptr;
  }
  void reset() { exchanges[0] = exchanges[1] = nullptr; }
};

thread_local ThreadCache<KvtOrderInsertMessage> tInserts;
thread_local ThreadCache<KvtOrderActionMessage> tActions;

/// The exchange's connection is written on every call: a new login may have changed it.
void stampHead(FastHead& head, const KVTExchange& exchange) {
  stampExchange(head, exchange.clientIndex, exchange.token);
}

/// The exchange's cancel buffer, ready for the order's numbers; null for a third exchange.
/// The caller logs the refusal, so that the line names the translation.
KvtOrderActionMessage* bindAction(const KVTExchange& exchange) {
  KvtOrderActionMessage* message = tActions.bind(exchange);
  if (message == nullptr) return nullptr;
  message->actionFlag = kActionFlagDelete;
  stampHead(message->head, exchange);
  return message;
}

}  // namespace

int translate(const KVTOrderRequest& request, const KVTExchange& exchange,
              KvtOrderInsertMessage** out) {
  const uint32_t volume = request.volume;
  const uint32_t minVolume = request.minVolume;
  if (volume > kMaxMessageVolume || minVolume > kMaxMessageVolume) return kErrInvalidArgument;
  KvtOrderInsertMessage* message = tInserts.bind(exchange);
  if (message == nullptr) {
    KVT_LOG_ERROR("input order exchange error.");
    return -1;
  }
  stampHead(message->head, exchange);
  const KVTInstrument* instrument = request.instrument;
  message->localOrderNo = static_cast<uint32_t>(request.localOrderID);
  message->limitPrice = request.price;
  copyFastText(message->instrumentID, instrument->instrumentID);
  message->volumeTotalOriginal = static_cast<uint16_t>(volume);
  message->insertType =
      insertTypeCode(request.direction, request.offsetFlag, request.orderType, minVolume);
  message->minVolume = static_cast<uint16_t>(minVolume);
  // The session's own path names the seat but leaves the order feature as the buffer has it.
  message->exchangeFront =
      channelBytes(request.channelSelectionType, request.channelID).exchangeFront;
  message->instrumentIndex = instrument->instrumentIndex;
  *out = message;
  return 0;
}

int translate(const KVTOrder* order, const KVTExchange* exchange, KvtOrderActionMessage** out) {
  if (order == nullptr || exchange == nullptr) {
    KVT_LOG_ERROR("order invalid.");
    return -1;
  }
  KvtOrderActionMessage* message = bindAction(*exchange);
  if (message == nullptr) {
    KVT_LOG_ERROR("order action exchange error.");
    return -1;
  }
  message->systemOrderNo = static_cast<uint32_t>(order->sysOrderID);
  message->localOrderNo = static_cast<uint32_t>(order->localOrderID);
  *out = message;
  return 0;
}

int translate(uint8_t idType, uint32_t number, const KVTExchange& exchange,
              KvtOrderActionMessage** out) {
  KvtOrderActionMessage* message = bindAction(exchange);
  if (message == nullptr) {
    KVT_LOG_ERROR("order action exchange error.");
    return -1;
  }
  if (idType == kCancelBySystemId) {
    message->systemOrderNo = number;
    message->localOrderNo = 0;
  } else if (idType == kCancelByLocalId) {
    message->systemOrderNo = 0;
    message->localOrderNo = number;
  }
  *out = message;
  return 0;
}

int resetTranslateCache() {
  tInserts.reset();
  tActions.reset();
  return 0;
}

}  // namespace kvt
