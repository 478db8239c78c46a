#include "mirror/notice_records.h"

#include <cstring>
#include <string_view>

#include "model/comb_instrument.h"
#include "model/instrument.h"
#include "model/order_codes.h"
#include "model/record_text.h"

namespace kvt {
namespace {

/// Copies up to all N bytes of a wire text, stopping at its end; the rest is zeroed. Times
/// and days fill their members without a terminator when they are that long.
template <size_t N, size_t M>
void copyUpTo(char (&member)[N], const char (&wire)[M]) {
  const std::string_view text = boundedText(wire);
  const size_t n = text.size() < N ? text.size() : N;
  std::memset(member, 0, N);
  std::memcpy(member, text.data(), n);
}

const KVTInstrument* publicOf(const KVTInstrumentInternal* instrument) {
  return instrument == nullptr ? nullptr : instrument->publicPart();
}

}  // namespace

KVTQuoteDemand quoteDemandOf(const FtdQuoteDemand& field, const KVTInstrumentInternal* instrument) {
  KVTQuoteDemand demand{};
  demand.localOrderID = static_cast<int32_t>(field.localOrderNo);
  demand.channelSelectionType = channelsOf(field.exchangeFront).selectionType;
  demand.channelID = field.exchangeFront[1];
  demand.userRef = field.userRef;
  demand.instrument = publicOf(instrument);
  return demand;
}

KVTQuoteDemandNotify quoteDemandNotifyOf(const FtdQuoteDemandNotify& field,
                                         const KVTInstrumentInternal* instrument) {
  KVTQuoteDemandNotify notify{};
  notify.quoteDemandID = field.quoteDemandNo;
  notify.instrument = publicOf(instrument);
  copyUpTo(notify.actionDay, field.actionDay);
  copyUpTo(notify.demandTime, field.demandTime);
  return notify;
}

uint8_t combActionOf(char action) {
  if (action == kWireCombine) return kCombActionCombine;
  if (action == kWireSplit) return kCombActionSplit;
  return kUnknownCode;
}

KVTCombOrder combOrderOf(const FtdCombOrderRecord& field, const KvtCombInstrument* combInstrument) {
  KVTCombOrder order{};
  order.sysOrderID = static_cast<int32_t>(field.systemOrderNo);
  order.localOrderID = static_cast<int32_t>(field.localOrderNo);
  order.exchangeOrderID = identifierOf(field.exchangeOrderID);
  order.combHedgeFlag = static_cast<uint8_t>(field.combHedgeFlag - '0');
  order.combAction = combActionOf(field.combAction);
  order.volume = field.combVolume;
  copyUpTo(order.combTime, field.combTime);
  order.combInstrument = combInstrument == nullptr ? nullptr : combInstrument->publicPart();
  return order;
}

KVTCombOrder combOrderOf(const FtdCombOrderRecord& field, const KvtCombInstrument* combInstrument,
                         CombEventKind kind, uint8_t historyFlag) {
  KVTCombOrder order = combOrderOf(field, combInstrument);
  const Channels channels = channelsOf(field.exchangeFront);
  order.orderGroupID = field.orderGroupID;
  order.eventKind = kind;
  order.channelSelectionType = channels.selectionType;
  order.channelID = channels.channelID;
  order.frontNo = channels.frontNo;
  order.userRef = field.userRef;
  order.historyFlag = historyFlag;
  return order;
}

}  // namespace kvt
