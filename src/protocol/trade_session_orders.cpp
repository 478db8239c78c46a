// The session's own order operations on the fast path: insert, cancel and a batch of both.
#include <cstring>

#include "foundation/log.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/translate.h"
#include "session/session_result.h"
#include "session/udp_transporter.h"

namespace kvt {

namespace {

/// The order flag of a warm-up order: it runs the whole path but does not leave.
constexpr uint8_t kWarmUpOrderFlag = 254;
/// Most entries of one batch: one pooled block of 64-byte messages.
constexpr int kMaxBatchEntries =
    OrderMemoryPool::kOrdersBlockSize / storage_event::kFastMessageSize;
constexpr int kFastMessageBytes = static_cast<int>(storage_event::kFastMessageSize);

KvtStorageEvent sentEvent(uint32_t eventID, uint32_t requestID, const void* data, uint64_t length) {
  return {eventID, requestID, 0, 0, 0, static_cast<const uint8_t*>(data), length, nullptr};
}

}  // namespace

int KvtTradeSessionImp::sendOrderMessages(const void* messages, int length, bool warmUp) {
  UdpTransporter* transporter = udpChannel().acceleratedTransporter();
  if (transporter == nullptr) transporter = udpChannel().defaultTransporter();
  if (transporter == nullptr) return -1;
  const int64_t sent =
      transporter->sendData(static_cast<const char*>(messages), static_cast<size_t>(length),
                            warmUp ? kUdpSendCountOnly : 0);
  return static_cast<int>(sent);
}

int KvtTradeSessionImp::doInsertOrder(int, const void* data, int length, int flags) {
  if (data == nullptr || length < static_cast<int>(sizeof(KVTOrderRequest))) {
    return kErrNoInstrument;
  }
  KVTOrderRequest request;
  std::memcpy(&request, data, sizeof(request));
  if (request.instrument == nullptr) return kErrNoInstrument;
  const KVTExchange* exchange = storage_->exchangeOf(request.instrument);
  if (exchange == nullptr) {
    KVT_LOG_ERROR("input order exchange error.");
    return -1;
  }
  KvtOrderInsertMessage* message = nullptr;
  const int translated = translate(request, *exchange, &message);
  if (translated != 0) return translated;
  const bool warmUp = request.orderFlag == kWarmUpOrderFlag;
  message->head.seqNo = orderSeqNo_.fetch_add(1) + 1;
  message->head.requestID = static_cast<uint32_t>(flags);
  const int sent = sendOrderMessages(message, kFastMessageBytes, warmUp);
  if (sent != kFastMessageBytes) return sent;
  if (warmUp) return 0;
  storage_->storeEventAsync(
      sentEvent(storage_event::kInputOrder, message->head.requestID, &request, sizeof(request)));
  return 0;
}

int KvtTradeSessionImp::doCancelOrder(int, const void* data, int length, int flags) {
  if (data == nullptr || length < static_cast<int>(sizeof(SessionCancelRequest))) {
    return kErrNoOrder;
  }
  SessionCancelRequest request;
  std::memcpy(&request, data, sizeof(request));
  if (request.order == nullptr) return kErrNoOrder;
  KvtOrderActionMessage* message = nullptr;
  const int translated =
      translate(request.order, storage_->exchangeOf(request.order->instrument), &message);
  if (translated != 0) return translated;
  const uint32_t n = orderActionSeqNo_.fetch_add(1) + 1;
  message->head.seqNo = n;
  message->head.requestID = static_cast<uint32_t>(flags);
  message->localActionNo = n + kLocalActionIdBase;
  const int sent = sendOrderMessages(message, kFastMessageBytes, false);
  if (sent != kFastMessageBytes) return sent;
  storage_->storeEventAsync(sentEvent(storage_event::kOrderActionMessage, message->head.requestID,
                                      message, sizeof(*message)));
  return 0;
}

int KvtTradeSessionImp::doOrdersAction(int, const void* data, int length, int flags) {
  // The whole batch is judged before anything is numbered or sent.
  if (length > kMaxBatchEntries) return kErrTooMany;
  if (data == nullptr || length <= 0) return kErrInvalidArgument;
  const auto* entries = static_cast<const OrdersActionEntry*>(data);
  KVTOrderRequest requests[kMaxBatchEntries];
  for (int i = 0; i < length; ++i) {
    const OrdersActionEntry& entry = entries[i];
    if (entry.item == nullptr) return kErrInvalidArgument;
    if (entry.kind == OrdersActionEntry::kInsert) {
      std::memcpy(&requests[i], entry.item, sizeof(KVTOrderRequest));
      if (requests[i].instrument == nullptr || requests[i].volume > kMaxMessageVolume ||
          requests[i].minVolume > kMaxMessageVolume ||
          storage_->exchangeOf(requests[i].instrument) == nullptr) {
        return kErrInvalidArgument;
      }
    } else if (entry.kind == OrdersActionEntry::kCancel) {
      const auto* cancel = static_cast<const SessionCancelRequest*>(entry.item);
      if (cancel->order == nullptr || storage_->exchangeOf(cancel->order->instrument) == nullptr) {
        return kErrInvalidArgument;
      }
    } else {
      return kErrInvalidArgument;
    }
  }
  auto* block = static_cast<uint8_t*>(memoryPool_.allocateOrders());
  if (block == nullptr) return kErrNotCreated;
  const auto requestID = static_cast<uint32_t>(flags);
  for (int i = 0; i < length; ++i) {
    uint8_t* slot = block + i * kFastMessageBytes;
    int translated = 0;
    if (entries[i].kind == OrdersActionEntry::kInsert) {
      KvtOrderInsertMessage* message = nullptr;
      translated = translate(requests[i], *storage_->exchangeOf(requests[i].instrument), &message);
      if (translated == 0) {
        message->head.seqNo = orderSeqNo_.fetch_add(1) + 1;
        message->head.requestID = requestID;
        std::memcpy(slot, message, sizeof(*message));
      }
    } else {
      const auto* cancel = static_cast<const SessionCancelRequest*>(entries[i].item);
      KvtOrderActionMessage* message = nullptr;
      translated =
          translate(cancel->order, storage_->exchangeOf(cancel->order->instrument), &message);
      if (translated == 0) {
        const uint32_t n = orderActionSeqNo_.fetch_add(1) + 1;
        message->head.seqNo = n;
        message->head.requestID = requestID;
        message->localActionNo = n + kLocalActionIdBase;
        std::memcpy(slot, message, sizeof(*message));
      }
    }
    if (translated != 0) {
      // A third exchange on this thread: nothing of the batch leaves.
      memoryPool_.releaseOrders(block);
      return translated;
    }
  }
  const int bytes = length * kFastMessageBytes;
  const int sent = sendOrderMessages(block, bytes, false);
  if (sent != bytes) {
    KVT_LOG_ERROR("order action send failed, error-code=%d", sent);
    memoryPool_.releaseOrders(block);
    return sent;
  }
  for (int i = 0; i < length; ++i) {
    const uint8_t* message = block + i * kFastMessageBytes;
    if (message[0] == static_cast<uint8_t>(FastKind::OrderInsert)) {
      storage_->storeEventAsync(
          sentEvent(storage_event::kInputOrder, requestID, &requests[i], sizeof(KVTOrderRequest)));
    } else {
      storage_->storeEventAsync(
          sentEvent(storage_event::kOrderActionMessage, requestID, message, kFastMessageBytes));
    }
  }
  memoryPool_.releaseOrders(block);
  return 0;
}

}  // namespace kvt
