#include "protocol/kvt_trade_session_imp.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "foundation/log.h"
#include "foundation/task_service.h"
#include "mirror/kvt_spi_adapter.h"
#include "protocol/packet_fields.h"
#include "protocol/packet_routes.h"
#include "protocol/translate.h"
#include "session/session_result.h"

namespace kvt {

namespace {

/// Every thousandth packet of the trade flow stamps the receive tracker.
constexpr uint32_t kTradeFlowStampEvery = 1000;

/// A copy of a decoded packet that owns its bytes, for handling on another thread.
std::unique_ptr<FtdPacket> copyPacket(const FtdPacket& from) {
  const FtdcHeader& header = *from.getFtdcHeader();
  auto copy = std::make_unique<FtdPacket>();
  const uint32_t length =
      kFtdcFrameHeaderSize + header.fieldCount * sizeof(FtdFieldHeader) + header.fieldLength;
  const uint32_t capacity = std::min<uint32_t>(length, std::numeric_limits<uint16_t>::max());
  if (copy->init(static_cast<uint16_t>(capacity)) != 0) return nullptr;
  copy->beginPacket(header.seqSerials, header.tid, header.seqNo, header.requestID, header.chain);
  for (int32_t i = 0; i < from.fieldCount(); ++i) {
    if (copy->addField(*from.getField(i)) != 1) return nullptr;
  }
  const FtdOutput* frame = copy->finishPacket();
  if (frame == nullptr || copy->decode(frame->data, frame->length) != kFtdDecodedFtdc) {
    return nullptr;
  }
  return copy;
}

}  // namespace

const KvtTradeSessionImp::HandlerRow KvtTradeSessionImp::kHandlerRows[] = {
    {kSeriesDialog, kTidRspUserLogin, &KvtTradeSessionImp::onResponseLogin},
    {kSeriesDialog, kTidRspUserLogout, &KvtTradeSessionImp::onResponseLogout},
    {kSeriesDialog, kTidRspUserPasswordUpdate, &KvtTradeSessionImp::onResponseUpdatePassword},
    {kSeriesDialog, kTidRspSubscribeTopic, &KvtTradeSessionImp::onResponseSubscribeTopic},
    {kSeriesDialog, kTidRspQryTradingAccount, &KvtTradeSessionImp::onResponseQueryAccount},
    {kSeriesDialog, kTidRspInvokeSync, &KvtTradeSessionImp::onResponseInvoke},
    {kSeriesPublic, kTidRtnPublicEvent, &KvtTradeSessionImp::onRtnPublicEvent},
    {kSeriesPublic, kTidRtnInstrument, &KvtTradeSessionImp::onRtnInstrument},
    {kSeriesPrivate, kTidRtnPrivateEvent, &KvtTradeSessionImp::onRtnPrivateEvent},
};

KvtTradeSessionImp::KvtTradeSessionImp(std::unique_ptr<TradeStorage> storage, const Clock& clock)
    : TradeSessionImp(clock), storage_(std::move(storage)), frames_(*this) {
  storage_->setSession(this);
  storage_->facts().init();
  storage_->setResetHook([] { resetTranslateCache(); });
  storage_->reserve(kReservedOrders, kReservedTrades);
  std::memset(&reportFilter_, 0, sizeof(reportFilter_));
  reportFilter_.productFilter = FtdReportFilter::kAllProducts;
}

KvtTradeSessionImp::~KvtTradeSessionImp() {
  // A caller waiting for an answer leaves before the session goes.
  accountQuery_.abandon(kErrTcpNoSocket);
  invoke_.abandon(kErrTcpNoSocket);
  shutdown();
  if (mdReceiver_ != nullptr) mdReceiver_->stop();
  mdReceiver_.reset();
  storage_->facts().clear();
}

int KvtTradeSessionImp::init(const SessionConfig& config) {
  const int result = TradeSessionImp::init(config);
  if (result != 0) return result;
  storage_->configure(config);
  udpChannel().setRunnerName("udp-channel-kvt-runner-remote-");
  return 0;
}

void KvtTradeSessionImp::setReportFilter(const KVTReportFilter& filter) {
  bool passesAll = false;
  {
    const std::lock_guard lock(filterMutex_);
    std::memcpy(&reportFilter_, &filter, sizeof(reportFilter_));
    reportFilter_.instrumentFilter[sizeof(reportFilter_.instrumentFilter) - 1] = '\0';
    passesAll = reportFilter_.productFilter == FtdReportFilter::kAllProducts &&
                reportFilter_.instrumentFilter[0] == 0 && reportFilter_.orderGroupEnabled == 0;
  }
  reportFilterActive_.store(false);
  if (!passesAll) reportFilterActive_.store(true);
}

void KvtTradeSessionImp::getReportFilter(KVTReportFilter* filter) const {
  if (filter == nullptr) return;
  const std::lock_guard lock(filterMutex_);
  std::memcpy(filter, &reportFilter_, sizeof(reportFilter_));
}

void KvtTradeSessionImp::reportError(int32_t code) {
  callUser([code](KVTSpiAdapter& spi) { spi.onError(code, nullptr, 0); });
}

int KvtTradeSessionImp::sendFrame(const FtdOutput* frame) {
  if (frame == nullptr) return kErrInvalidArgument;
  activeTracker().onSend(HeartbeatTracker::kSentMessage, frame->data, frame->length);
  const int sent = tcpChannel().sendData(reinterpret_cast<const char*>(frame->data), frame->length);
  if (sent < 0) return sent;
  return sent == frame->length ? 0 : kErrPartialSend;
}

// --- The link -----------------------------------------------------------------------------

int KvtTradeSessionImp::onTcpConnected(TcpChannel* channel) {
  // The worker's next receive starts the new link's frame stream afresh. The trading system
  // sends nothing before the login, so nothing of the new link is lost by then.
  connectionEpoch_.fetch_add(1);
  return TradeSessionImp::onTcpConnected(channel);
}

int KvtTradeSessionImp::onTcpDisconnected(TcpChannel* channel, int reason) {
  accountQuery_.abandon(kErrTcpNoSocket);
  invoke_.abandon(kErrTcpNoSocket);
  const int result = TradeSessionImp::onTcpDisconnected(channel, reason);
  stopMarketData();
  return result;
}

int KvtTradeSessionImp::onTcpError(TcpChannel* channel, int code) {
  accountQuery_.abandon(kErrTcpNoSocket);
  invoke_.abandon(kErrTcpNoSocket);
  return TradeSessionImp::onTcpError(channel, code);
}

int KvtTradeSessionImp::onTcpRecvData(TcpChannel* channel, const char* data, int length) {
  TradeSessionImp::onTcpRecvData(channel, data, length);
  const uint32_t epoch = connectionEpoch_.load();
  if (epoch != framesEpoch_) {
    // Half a frame or an open stream of the last link would corrupt this one.
    frames_.clear();
    framesEpoch_ = epoch;
  }
  if (length <= 0) return length;
  const int64_t taken =
      frames_.receive(reinterpret_cast<const uint8_t*>(data), static_cast<uint64_t>(length));
  return taken < 0 ? static_cast<int>(taken) : length;
}

void KvtTradeSessionImp::onKeepAlive() {
  passiveTracker().onReceive(HeartbeatTracker::kHandledFrameEnd, nullptr, 0);
  countKeepAliveFrame();
}

bool KvtTradeSessionImp::isStreamPacket(const FtdPacket& packet) {
  const FtdcHeader& header = *packet.getFtdcHeader();
  return header.tid == kTidZipStream &&
         (header.seqSerials == kSeriesPrivate || header.seqSerials == kSeriesPublic);
}

void KvtTradeSessionImp::onPacket(const FtdPacket& packet) {
  if (asyncDispatch_.load()) {
    postPacket(packet);
  } else {
    handleFtdPacket(packet);
  }
}

void KvtTradeSessionImp::postPacket(const FtdPacket& packet) {
  std::unique_ptr<FtdPacket> copy = copyPacket(packet);
  if (copy == nullptr) {
    KVT_LOG_ERROR("decode ftd packet failed, error code: %d, %s.", kFtdDecodeDataNotEnough,
                  getFtdErrorMessage(kFtdDecodeDataNotEnough));
    return;
  }
  TaskService::getInstance()->postTask(std::make_unique<KvtFtdPacketTask>(this, std::move(copy)));
}

void KvtTradeSessionImp::onStreamError(int32_t code) {
  reportError(code);
  activeCloseAsync(kCloseZipStreamFailed);
}

// --- Routing ------------------------------------------------------------------------------

const KvtTradeSessionImp::Route* KvtTradeSessionImp::routeOf(uint16_t series, uint32_t tid) {
  static const PacketRoutes<HandlerRow> routes{std::span<const HandlerRow>(kHandlerRows)};
  return routes.find(series, tid);
}

void KvtTradeSessionImp::handleFtdPacket(const FtdPacket& packet) {
  const FtdcHeader& header = *packet.getFtdcHeader();
  const Route* route = routeOf(header.seqSerials, header.tid);
  bool handled = false;
  switch (header.seqSerials) {
    case kSeriesDialog:
      handled = runRoute(route, packet);
      if (!handled) KVT_LOG_ERROR("unknown dialog tid: 0x%x", unsigned{header.tid});
      break;
    case kSeriesPrivate:
      // A packet of a private topic, of the initial-data push or of a compressed stream is
      // static data, not the trade flow.
      if (header.tid == kTidRtnPrivateEvent || header.tid == kTidZipStream ||
          (route != nullptr && route->topic != nullptr)) {
        handled = runRoute(route, packet);
        if (!handled) {
          KVT_LOG_ERROR("unknown private static data tid: 0x%x", unsigned{header.tid});
        }
      } else {
        handlePrivateTradeFlowFtdPacket(packet, route == nullptr ? nullptr : route->answer);
        handled = true;
      }
      break;
    case kSeriesPublic:
      handled = runRoute(route, packet);
      if (!handled) KVT_LOG_ERROR("unknown public tid: 0x%x", unsigned{header.tid});
      break;
    default:
      KVT_LOG_ERROR("unknown seqSerials=0x%x, seqNo=0x%x, tid=0x%x", unsigned{header.seqSerials},
                    unsigned{header.seqNo}, unsigned{header.tid});
      break;
  }
  if (!handled) passToOwner(packet);
}

void KvtTradeSessionImp::passToOwner(const FtdPacket& packet) {
  notifyUser([&packet](TradeSessionSpi& spi) { spi.onSessionMessage(&packet); });
}

bool KvtTradeSessionImp::runRoute(const Route* route, const FtdPacket& packet) {
  if (route == nullptr) return false;
  if (route->handler != nullptr) {
    (this->*route->handler->handler)(packet);
    return true;
  }
  if (route->topic != nullptr) {
    onTopicPacket(*route->topic, packet);
    return true;
  }
  if (route->answer != nullptr) {
    storeAnswer(*route->answer, packet);
    return true;
  }
  return route->unread;
}

void KvtTradeSessionImp::handlePrivateTradeFlowFtdPacket(const FtdPacket& packet,
                                                         const AnswerRow* row) {
  const FtdcHeader& header = *packet.getFtdcHeader();
  const uint32_t seqNo = header.seqNo;
  if (seqNo % kTradeFlowStampEvery == 0) {
    passiveTracker().onReceive(HeartbeatTracker::kHandledFrame, nullptr, 0);
  }
  const uint32_t max = storage_->receivedSeqNo(TrackedData::Private);
  if (seqNo <= max) {
    KVT_LOG_WARN("trade flow retransmitted, seqNo < maxSeqNo: %u < %u, tid=%d.", seqNo, max,
                 static_cast<int>(header.tid));
    return;
  }
  if (seqNo > max + 1 && !reportFilterActive_.load() &&
      (inState(TradeSessionState::DataReady) ||
       !getConfig()->get(&SessionConfig::historicalFinishedOrderFilterEnabled))) {
    KVT_LOG_WARN("trade flow is not continuous: seqNo=%u, maxSeqNo=%u, tid=%d.", seqNo, max,
                 static_cast<int>(header.tid));
  }
  storage_->setReceivedSeqNo(TrackedData::Private, seqNo);
  if (row != nullptr) {
    storeAnswer(*row, packet);
  } else {
    KVT_LOG_ERROR("unknown private trade flow tid: 0x%x", unsigned{header.tid});
    passToOwner(packet);
  }
  if (!inState(TradeSessionState::DataReady) &&
      seqNo >= storage_->expectedSeqNo(TrackedData::Private)) {
    onCatchupFinished();
  }
}

void KvtTradeSessionImp::storeAnswer(const AnswerRow& row, const FtdPacket& packet) {
  const FtdcHeader& header = *packet.getFtdcHeader();
  const AnswerFields fields =
      answerFieldsOf(packet, static_cast<uint16_t>(row.field), row.withErrorInfo);
  // An answer's response information counts only when it holds its whole error id.
  const bool infoMissing =
      row.withErrorInfo &&
      (fields.info == nullptr || fields.info->fieldLen < minimumFieldLength(kFieldRspInfo));
  if (fields.data == nullptr || infoMissing) {
    KVT_LOG_ERROR("%s", row.missingLine);
    return;
  }
  static constexpr FtdField kNoInfo{};
  const EventRecord info(row.withErrorInfo ? *fields.info : kNoInfo,
                         row.withErrorInfo ? sizeof(FtdRspInfo) : 0);
  const EventRecord record(*fields.data, storage_event::find(row.event)->size);
  const KvtStorageEvent event{
      row.event, header.requestID, header.seqSerials, header.seqNo,
      0,         record.data(),    record.size(),     info.as<FtdRspInfo>()};
  storage_->storeEventSync(event);
}

void KvtTradeSessionImp::notifyDataReady() {
  TradeSessionImp::notifyDataReady();
  const KVTAccount* account = storage_->account();
  callUser([account](KVTSpiAdapter& spi) { spi.onReadyToTrade(account); });
}

}  // namespace kvt
