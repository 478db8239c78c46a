// Synchronous requests, local queries of the mirror, the user's market data, the heartbeat
// and the market-data receiver's start and stop.
#include <cstring>
#include <string_view>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/local_query.h"
#include "protocol/packet_fields.h"
#include "session/session_result.h"
#include "session/trade_session.h"

namespace kvt {

namespace {

constexpr uint32_t kInvokeMethodForward = 1;

/// The answers of the local query types: what each asks for and how big its answer is.
enum class Lookup : uint8_t { Count, ByIndex, ById };
struct LocalQueryRow {
  uint64_t type;
  LocalRecord kind;
  Lookup lookup;
  uint64_t size;
};
constexpr LocalQueryRow kLocalQueries[] = {
    {kQueryExchangeCount, LocalRecord::Exchange, Lookup::Count, kLocalQueryCountSize},
    {kQueryExchange, LocalRecord::Exchange, Lookup::ByIndex, sizeof(KVTExchange)},
    {kQueryInstrumentCount, LocalRecord::Instrument, Lookup::Count, kLocalQueryCountSize},
    {kQueryInstrument, LocalRecord::Instrument, Lookup::ByIndex, sizeof(KVTInstrument)},
    {kQueryInstrumentById, LocalRecord::Instrument, Lookup::ById, sizeof(KVTInstrument)},
    {kQueryProductCount, LocalRecord::Product, Lookup::Count, kLocalQueryCountSize},
    {kQueryProduct, LocalRecord::Product, Lookup::ByIndex, sizeof(KVTProduct)},
    {kQueryProductById, LocalRecord::Product, Lookup::ById, sizeof(KVTProduct)},
    {kQueryCombInstrumentCount, LocalRecord::CombInstrument, Lookup::Count, kLocalQueryCountSize},
    {kQueryCombInstrument, LocalRecord::CombInstrument, Lookup::ByIndex, sizeof(KVTCombInstrument)},
    {kQueryCombInstrumentById, LocalRecord::CombInstrument, Lookup::ById,
     sizeof(KVTCombInstrument)},
    {kQueryQuoteCount, LocalRecord::Quote, Lookup::Count, kLocalQueryCountSize},
    {kQueryQuote, LocalRecord::Quote, Lookup::ByIndex, sizeof(KVTQuote)},
};

}  // namespace

int KvtTradeSessionImp::waitSlot(SyncSlot& slot, int32_t timeoutMs) {
  return slot.wait(timeoutMs);
}

int KvtTradeSessionImp::doInvokeSync(int, const void* data, int length, int flags) {
  if (data == nullptr || length < static_cast<int>(sizeof(SyncRequest))) {
    return kErrInvalidArgument;
  }
  SyncRequest request;
  std::memcpy(&request, data, sizeof(request));
  // The worker that would deliver the answer cannot wait for it without end.
  if (request.timeoutMs <= 0 && tcpChannel().isOnWorkerThread()) return kErrNotSupported;
  // The answer echoes the request's own id.
  (void)flags;
  if (!invoke_.begin(request.requestId)) return kErrSyncBusy;
  if (request.method != kInvokeMethodForward) {
    KVT_LOG_ERROR("invoke method unsupported: %d", static_cast<int>(request.method));
    invoke_.cancel();
    return kErrNotSupported;
  }
  const auto* record = reinterpret_cast<const uint8_t*>(request.argument1);
  if (record == nullptr) {
    invoke_.cancel();
    return kErrInvalidArgument;
  }
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) {
    invoke_.cancel();
    return kErrInvalidArgument;
  }
  packet.beginPacket(kSeriesDialog, kTidReqInvokeSync, nextDialogSeqNo(), request.requestId);
  packet.addField({static_cast<uint16_t>(FieldId::InvokeSync), sizeof(FtdInvokeSync), record});
  const int sent = sendFrame(packet.finishPacket());
  if (sent != 0) {
    invoke_.cancel();
    return sent;
  }
  return waitSlot(invoke_, request.timeoutMs);
}

void KvtTradeSessionImp::onResponseInvoke(const FtdPacket& packet) {
  const uint32_t requestId = packet.getFtdcHeader()->requestID;
  const std::optional<FtdRspInfo> info = lastRspInfo(packet);
  invoke_.complete(requestId, info ? info->ErrorID : kErrFrameIncomplete);
}

int KvtTradeSessionImp::doSyncFunds(int, const void* data, int length, int flags) {
  if (data == nullptr || length < static_cast<int>(sizeof(FtdQryTradingAccount))) {
    return kErrInvalidArgument;
  }
  FtdQryTradingAccount query;
  std::memcpy(&query, data, sizeof(query));
  const int32_t timeoutMs = query.timeoutMs;
  if (timeoutMs <= 0 && tcpChannel().isOnWorkerThread()) return kErrNotSupported;
  const auto requestId = static_cast<uint32_t>(flags);
  if (!accountQuery_.begin(requestId)) return kErrSyncBusy;
  const std::string account = getConfig()->get(&SessionConfig::accountId);
  const size_t copied = std::min(account.size(), sizeof(query.AccountID));
  std::memcpy(query.AccountID, account.data(), copied);
  std::memset(query.AccountID + copied, 0, sizeof(query.AccountID) - copied);
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) {
    accountQuery_.cancel();
    return kErrInvalidArgument;
  }
  packet.beginPacket(kSeriesDialog, kTidReqQryTradingAccount, nextDialogSeqNo(), requestId);
  packet.addField({static_cast<uint16_t>(FieldId::QryTradingAccount), sizeof(query),
                   reinterpret_cast<const uint8_t*>(&query)});
  const int sent = sendFrame(packet.finishPacket());
  if (sent != 0) {
    accountQuery_.cancel();
    return sent;
  }
  return waitSlot(accountQuery_, timeoutMs);
}

void KvtTradeSessionImp::onResponseQueryAccount(const FtdPacket& packet) {
  const uint32_t requestId = packet.getFtdcHeader()->requestID;
  const std::optional<FtdRspInfo> info = lastRspInfo(packet);
  const FtdField* funds = lastField(packet, static_cast<uint16_t>(FieldId::TradingAccount));
  if (!info || funds == nullptr) {
    accountQuery_.complete(requestId, kErrFrameIncomplete);
    return;
  }
  if (info->ErrorID != 0) {
    accountQuery_.complete(requestId, info->ErrorID);
    return;
  }
  // Only the answer awaited takes the funds: a late one would overwrite newer ones.
  if (!accountQuery_.awaits(requestId)) return;
  storage_->updateFunds(readField<FtdTradingAccount>(*funds));
  accountQuery_.complete(requestId, 0);
}

int KvtTradeSessionImp::doGetLocalStorageData(int, const void* data, int length, int) {
  if (data == nullptr || length != static_cast<int>(sizeof(LocalStorageQuery))) {
    KVT_LOG_ERROR("param invalid.");
    return kErrInvalidArgument;
  }
  // The query is answered in place: the caller's record is ours until we return.
  auto* query = static_cast<LocalStorageQuery*>(const_cast<void*>(data));
  const uint64_t type = query->queryType;
  if (type == kQueryAccount) {
    query->result = storage_->account();
    query->resultSize = sizeof(KVTAccount);
    return 0;
  }
  if (type == kQuerySearchQuotes || type == kQuerySearchOrders || type == kQuerySearchTrades) {
    if (query->argument == nullptr) {
      KVT_LOG_ERROR("param invalid.");
      return kErrInvalidArgument;
    }
    const auto capacity = static_cast<uint32_t>(query->resultSize);
    void* out = const_cast<void*>(query->result);
    int found = 0;
    if (type == kQuerySearchQuotes) {
      found = storage_->findQuotes(*static_cast<const KVTQuoteFilter*>(query->argument), capacity,
                                   static_cast<const KVTQuote**>(out));
    } else if (type == kQuerySearchOrders) {
      found = storage_->findOrders(*static_cast<const KVTOrderFilter*>(query->argument), capacity,
                                   static_cast<const KVTOrder**>(out));
    } else {
      found = storage_->findTrades(*static_cast<const KVTTradeFilter*>(query->argument), capacity,
                                   static_cast<const KVTTrade**>(out));
    }
    query->searchError = found < 0 ? found : 0;
    query->resultSize = found < 0 ? 0 : static_cast<uint64_t>(found);
    return 0;
  }
  for (const LocalQueryRow& row : kLocalQueries) {
    if (row.type != type) continue;
    query->resultSize = row.size;
    if (row.lookup == Lookup::Count) {
      query->result = reinterpret_cast<const void*>(storage_->count(row.kind));
      return 0;
    }
    if (query->argument == nullptr) {
      KVT_LOG_ERROR("param invalid.");
      return kErrInvalidArgument;
    }
    if (row.lookup == Lookup::ByIndex) {
      int32_t index = 0;
      std::memcpy(&index, query->argument, sizeof(index));
      query->result =
          index < 0 ? nullptr : storage_->byIndex(row.kind, static_cast<uint32_t>(index));
    } else {
      const auto* text = static_cast<const char*>(query->argument);
      query->result =
          storage_->byId(row.kind, std::string_view(text, strnlen(text, query->argumentLength)));
    }
    return query->result == nullptr ? kErrNotFound : 0;
  }
  KVT_LOG_ERROR("local storage query type invalid.");
  return kErrNotSupported;
}

int KvtTradeSessionImp::doUpdateMarketData(int, const void* data, int length, int) {
  if (data == nullptr || static_cast<uint64_t>(length) != storage_event::kBookUpdateSize) {
    KVT_LOG_ERROR("market data event parameter invalid: %lu != %lu",
                  static_cast<unsigned long>(length),
                  static_cast<unsigned long>(storage_event::kBookUpdateSize));
    return kErrInvalidArgument;
  }
  return storage_->facts().storeAsync(storage_event::kBookUpdate, static_cast<const uint8_t*>(data),
                                      storage_event::kBookUpdateSize, 0, 0);
}

int KvtTradeSessionImp::doHeartbeat() {
  activeTracker().onSend(HeartbeatTracker::kSentMessage, kKeepAliveFrame, sizeof(kKeepAliveFrame));
  const int sent = tcpChannel().sendData(reinterpret_cast<const char*>(kKeepAliveFrame),
                                         sizeof(kKeepAliveFrame));
  if (sent < 0) return sent;
  return sent == static_cast<int>(sizeof(kKeepAliveFrame)) ? 0 : kErrPartialSend;
}

void KvtTradeSessionImp::startMarketData() {
  const SessionConfig config = getConfig()->snapshot();
  if (!config.mdEnabled || !storage_->systemFeatures().tcpMdEnabled) return;
  if (mdReceiver_ == nullptr) {
    if (mdFactory_ == nullptr) return;
    mdReceiver_ = mdFactory_(config, *storage_);
    if (mdReceiver_ == nullptr) return;
  }
  mdReceiver_->start();
}

void KvtTradeSessionImp::stopMarketData() {
  if (mdReceiver_ != nullptr) mdReceiver_->stop();
}

}  // namespace kvt
