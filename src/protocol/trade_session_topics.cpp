// Topic subscriptions, the initial-data push that ends each stage, and the topic handlers
// with their sequence checks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/result_codes.h"
#include "mirror/kvt_spi_adapter.h"
#include "protocol/kvt_trade_session_imp.h"
#include "protocol/packet_fields.h"
#include "session/session_result.h"

namespace kvt {

namespace {

constexpr uint32_t kStaticRequestId = 0x100001;
constexpr uint32_t kTradeFlowRequestId = 0x100002;
constexpr uint32_t kNonStaticRequestId = 0x100003;

/// The combination-margin model that replays no combination instruments, and the one whose
/// yesterday combinations come as combined positions.
constexpr uint8_t kCombMarginWithoutCombInstruments = 4;
constexpr uint8_t kCombMarginWithCombPositions = 2;

// Event ids of the private event stream.
constexpr int32_t kEventInitialData = 1;
constexpr int32_t kEventInitialDataFailed = 2;
constexpr int32_t kEventInvestor = 3;
constexpr int32_t kEventIgnored = 4;
// Event ids of the public event stream.
constexpr int32_t kEventFrontUp = 2;
constexpr int32_t kEventFrontDown = 3;
/// The subscription stage a push of initial data ends, told by how many topics it lists: more
/// than four the static data, two the non-static data, one the trade flow.
enum class PushedStage { None, StaticData, NonStaticData, TradeFlow };
PushedStage pushedStage(size_t entries) {
  constexpr size_t kMoreThanStaticStart = 4;
  constexpr size_t kNonStaticEntries = 2;
  constexpr size_t kTradeFlowEntries = 1;
  if (entries > kMoreThanStaticStart) return PushedStage::StaticData;
  if (entries == kNonStaticEntries) return PushedStage::NonStaticData;
  if (entries == kTradeFlowEntries) return PushedStage::TradeFlow;
  return PushedStage::None;
}

/// The entries of one initial-data record, appended to `entries`; false, with nothing
/// appended, when the record counts more than a record holds. Entries beyond the received
/// bytes read as zero: they serve the log.
bool readInitialData(const EventData& data, std::vector<FtdInitialDataEntry>& entries) {
  const auto count = readEventRecord<uint32_t>(data);
  if (count > FtdInitialDataEntry::kMaxEntries) {
    KVT_LOG_ERROR("initial data push error, field count overflow: %u.", count);
    return false;
  }
  for (uint32_t e = 0; e < count; ++e) {
    entries.push_back(readEventRecord<FtdInitialDataEntry>(
        data, FtdInitialDataEntry::kFirstOffset + e * sizeof(FtdInitialDataEntry)));
  }
  return true;
}
/// The investor event that carries the available ratio, in 1/10000.
constexpr uint32_t kPrcAvailableRatio = 2;
constexpr double kRatioScale = 10000.0;

/// One topic of a subscription request.
struct Wanted {
  uint16_t topic;
  uint32_t from;
  const char* label;
  uint32_t skipFinishedOrders = 0;
};

}  // namespace

namespace {

/// Builds a subscription request in `packet` and logs it; null when it does not fit.
const FtdOutput* buildSubscription(const char* title, uint32_t requestId,
                                   const std::vector<Wanted>& topics, FtdPacket& packet,
                                   uint32_t seqNo) {
  packet.beginPacket(kSeriesDialog, kTidReqSubscribeTopic, seqNo, requestId);
  std::vector<FtdTopic> records(topics.size());
  for (size_t i = 0; i < topics.size(); ++i) {
    records[i] = FtdTopic{};
    records[i].topicID = topics[i].topic;
    records[i].startSeqNo = topics[i].from;
    records[i].skipFinishedOrders = topics[i].skipFinishedOrders;
    packet.addField({static_cast<uint16_t>(FieldId::Topic), sizeof(FtdTopic),
                     reinterpret_cast<const uint8_t*>(&records[i])});
  }
  const FtdOutput* frame = packet.finishPacket();
  KVT_LOG_INFO("subscribe %s data, request packet size=%d", title,
               frame == nullptr ? 0 : int{frame->length});
  for (const Wanted& wanted : topics) {
    KVT_LOG_INFO("  %s seqno=%d", wanted.label, static_cast<int>(wanted.from));
  }
  return frame;
}

}  // namespace

int KvtTradeSessionImp::subscribeStaticData() {
  const SystemFeatureFlags features = storage_->systemFeatures();
  std::vector<Wanted> topics;
  const auto fromCurrent = [this, &topics](uint16_t topic) {
    const TopicRow& row = *topicRowOf(topic);
    topics.push_back({topic, storage_->receivedSeqNo(row.pair), row.label});
  };
  const auto fromStart = [&topics](uint16_t topic) {
    topics.push_back({topic, 0, topicRowOf(topic)->label});
  };
  if (features.errorMessageEnabled) fromStart(kTopicErrorMessage);
  fromStart(kTopicFrontList);
  fromStart(kTopicExchangeFeatures);
  fromStart(kTopicPreFund);
  fromCurrent(kTopicInstrument);
  fromCurrent(kTopicRatio);
  if (features.declarationEnabled) fromCurrent(kTopicDeclarationRate);
  if (!features.combMarginEnabled) {
    fromCurrent(kTopicPrePosition);
    fromCurrent(kTopicCombInstrument);
    fromCurrent(kTopicSinglePosition);
  } else {
    fromCurrent(kTopicCombMarginParam);
    fromCurrent(kTopicHedgeRule);
    fromCurrent(kTopicPrePosition);
    if (features.combMarginType != kCombMarginWithoutCombInstruments) {
      fromCurrent(kTopicCombInstrument);
      fromCurrent(features.combMarginType == kCombMarginWithCombPositions ? kTopicCombPosition
                                                                          : kTopicSinglePosition);
    }
  }
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  return sendFrame(
      buildSubscription("static", kStaticRequestId, topics, packet, nextDialogSeqNo()));
}

int KvtTradeSessionImp::subscribeNonStaticData() {
  const std::vector<Wanted> topics = {
      {kTopicDeposit, storage_->receivedSeqNo(TrackedData::SeqDeposit),
       topicRowOf(kTopicDeposit)->label},
      {kTopicStatus, 0, topicRowOf(kTopicStatus)->label},
  };
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  return sendFrame(
      buildSubscription("non-static", kNonStaticRequestId, topics, packet, nextDialogSeqNo()));
}

int KvtTradeSessionImp::subscribeTradeFlowData() {
  const SessionConfig config = getConfig()->snapshot();
  const bool skipFinished = config.runMode == 0 && storage_->systemFeatures().marketMakerEnabled &&
                            config.historicalFinishedOrderFilterEnabled;
  const std::vector<Wanted> topics = {
      {kTopicPrivate, storage_->receivedSeqNo(TrackedData::Private), "private",
       skipFinished ? 1u : 0u},
  };
  FtdPacket packet;
  if (packet.init(kRequestCapacity) != 0) return kErrInvalidArgument;
  return sendFrame(
      buildSubscription("trade flow", kTradeFlowRequestId, topics, packet, nextDialogSeqNo()));
}

void KvtTradeSessionImp::onResponseSubscribeTopic(const FtdPacket& packet) {
  KVT_LOG_INFO("subscribe topic result: ");
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField& field = *packet.getField(i);
    if (field.fieldID != static_cast<uint16_t>(FieldId::Topic)) continue;
    const auto record = readField<FtdTopic>(field);
    const auto topic = static_cast<int16_t>(record.topicID);
    const auto highest = static_cast<int32_t>(record.startSeqNo);
    KVT_LOG_INFO("  SeriesType=%d, Max SeqNo=%d", int{topic}, highest);
    // A negative highest number means an empty topic.
    const uint32_t announced = static_cast<uint32_t>(std::max(highest, 0));
    storage_->setExpectedSeqNo(static_cast<uint16_t>(topic), announced);
    if (topic == kTopicCombMarginParam && announced == 0) storage_->disableRcams();
    if (topic == kTopicPrivate && announced == 0 && !inState(TradeSessionState::DataReady)) {
      onCatchupFinished();
    }
  }
}

void KvtTradeSessionImp::onInitialDataFailed() {
  onCatchupFailure();
  reportError(kErrNotDataReady);
}

void KvtTradeSessionImp::onRtnPrivateEvent(const FtdPacket& packet) {
  bool found = false;
  std::vector<FtdInitialDataEntry> entries;
  for (int32_t i = 0; i < packet.fieldCount(); ++i) {
    const FtdField& field = *packet.getField(i);
    if (field.fieldID != static_cast<uint16_t>(FieldId::PrivateEvent)) continue;
    const auto head = readField<FtdEvent>(field);
    const EventData data = eventDataOf(field, head);
    switch (head.eventID) {
      case kEventInitialData:
        if (!readInitialData(data, entries)) {
          onInitialDataFailed();
          return;
        }
        found = true;
        break;
      case kEventInitialDataFailed:
        KVT_LOG_ERROR("initial data push failed.");
        onInitialDataFailed();
        return;
      case kEventInvestor:
        onInvestorPrcEvent(data);
        return;
      case kEventIgnored:
        return;
      default:
        onUserPrivateEvent(head, data);
        break;
    }
  }
  if (found) onInitialDataPushed(entries);
}

void KvtTradeSessionImp::onUserPrivateEvent(const FtdEvent& head, const EventData& data) {
  KVTEvent event;
  std::memset(&event, 0, sizeof(event));
  std::memcpy(&event, &head, sizeof(FtdEvent));
  const size_t carried = std::min(data.length, sizeof(event.eventData));
  std::memcpy(event.eventData, data.data, carried);
  event.eventLen = static_cast<int32_t>(carried);
  callUser([&event](KVTSpiAdapter& spi) { spi.onEvent(event); });
}

void KvtTradeSessionImp::onInitialDataPushed(const std::vector<FtdInitialDataEntry>& entries) {
  KVT_LOG_INFO("initial data push ok, field count=%u", static_cast<uint32_t>(entries.size()));
  if (entries.empty()) return;
  for (const FtdInitialDataEntry& entry : entries) {
    KVT_LOG_INFO("  series=%d, seqno=%d", int{entry.topic}, int{entry.seqNo});
  }
  switch (pushedStage(entries.size())) {
    case PushedStage::StaticData: {
      if (!storage_->isStaticDataReady()) {
        KVT_LOG_ERROR("initial data push failed, static data sequence error.");
        onInitialDataFailed();
        return;
      }
      const KVTAccount* account = storage_->account();
      callUser([account](KVTSpiAdapter& spi) { spi.onStaticDataReady(account); });
      startMarketData();
      subscribeNonStaticData();
      break;
    }
    case PushedStage::NonStaticData:
      if (!storage_->isNonStaticDataReady()) {
        KVT_LOG_ERROR("initial data push failed, non-static data sequence error.");
        onInitialDataFailed();
        return;
      }
      subscribeTradeFlowData();
      break;
    case PushedStage::TradeFlow:
      if (entries[0].topic == kTopicPrivate && !inState(TradeSessionState::DataReady) &&
          storage_->isPrivateDataReady()) {
        onCatchupFinished();
      }
      break;
    case PushedStage::None:
      break;
  }
}

void KvtTradeSessionImp::onInvestorPrcEvent(const EventData& data) {
  const auto event = readEventRecord<FtdInvestorEvent>(data);
  if (event.prcId == kPrcAvailableRatio) {
    storage_->onAvailableRatioUpdated(event.value / kRatioScale);
  } else {
    KVT_LOG_INFO("receive unknown investor private event: prc-id=%u, value=%d",
                 unsigned{event.prcId}, int{event.value});
  }
}

void KvtTradeSessionImp::onTopicPacket(const TopicRow& row, const FtdPacket& packet) {
  const FtdcHeader& header = *packet.getFtdcHeader();
  const uint32_t seqNo = header.seqNo;
  const uint32_t max = storage_->receivedSeqNo(row.pair);
  if (row.topic == kTopicStatus) {
    if (seqNo <= max) return;
    storage_->setReceivedSeqNo(row.pair, seqNo);
    storeTopicField(row, packet);
    return;
  }
  if (seqNo <= max) {
    if (row.repeatName != nullptr) {
      KVT_LOG_WARN("%s packet retransmitted, seqNo=%u, maxSeqNo=%u", row.repeatName, seqNo, max);
    }
    return;
  }
  if (max != 0 && seqNo != max + 1) {
    KVT_LOG_WARN("%s sequence is not continuous: seqNo=%u, maxSeqNo=%u, tid=%d.", row.gapName,
                 seqNo, max, static_cast<int>(header.tid));
    reportError(kErrSequenceGap);
  }
  storage_->setReceivedSeqNo(row.pair, seqNo);
  if (row.secondPair) storage_->setReceivedSeqNo(*row.secondPair, seqNo);
  storeTopicField(row, packet);
}

void KvtTradeSessionImp::storeTopicField(const TopicRow& row, const FtdPacket& packet) {
  const auto fieldID = static_cast<uint16_t>(row.field);
  const FtdField* field =
      row.pick == FieldPick::First ? packet.findField(fieldID) : lastField(packet, fieldID);
  if (field == nullptr) return;
  const FtdcHeader& header = *packet.getFtdcHeader();
  const EventRecord record(*field, storage_event::find(row.event)->size);
  storage_->facts().storeSync(row.event, record.data(), record.size(), header.seqSerials,
                              header.seqNo);
}

void KvtTradeSessionImp::onRtnInstrument(const FtdPacket& packet) {
  const auto fieldID = static_cast<uint16_t>(FieldId::PreInstrument);
  const FtdField* field = packet.findField(fieldID);
  if (field == nullptr) return;
  const FtdcHeader& header = *packet.getFtdcHeader();
  const EventRecord record(*field, sizeof(FtdPreInstrument));
  storage_->facts().storeSync(storage_event::kInstrument, record.data(), record.size(),
                              header.seqSerials, header.seqNo);
}

void KvtTradeSessionImp::onRtnPublicEvent(const FtdPacket& packet) {
  const FtdField* field = packet.findField(static_cast<uint16_t>(FieldId::PublicEvent));
  if (field == nullptr) return;
  const auto head = readField<FtdEvent>(*field);
  const EventData data = eventDataOf(*field, head);
  const auto front = readEventRecord<FtdFrontEvent>(data);
  const std::string ip(text(front.frontIp));
  const KVTExchange* exchange = storage_->exchangeByDescriptor(front.exchange);
  if (exchange == nullptr) {
    KVT_LOG_INFO("exchange get failed, front event: frontID=%d, frontIP=%s, exchangeID=%u.",
                 int{front.frontId}, ip.c_str(), unsigned{front.exchange});
    return;
  }
  const auto channel = static_cast<uint8_t>(front.frontId - FtdExchangeFrontList::kFirstSeat);
  if (head.eventID == kEventFrontUp) {
    storage_->setExchangeChannelIp(front.exchange, channel, ip);
    callUser([channel, exchange](KVTSpiAdapter& spi) {
      spi.onExchange(KVT_EVENT_FRONT_UP, channel, exchange);
    });
  } else if (head.eventID == kEventFrontDown) {
    callUser([channel, exchange](KVTSpiAdapter& spi) {
      spi.onExchange(KVT_EVENT_FRONT_DOWN, channel, exchange);
    });
  }
}

}  // namespace kvt
