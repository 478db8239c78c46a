// The fast API object's state, its login and logout hooks, and the steps every order operation
// shares: the state checks, the counter stamps and the send.
#include "api/fast/fast_api.h"

#include "api/fast/fast_session_link.h"
#include "foundation/log.h"
#include "foundation/random_number.h"
#include "mirror/session_storage.h"

namespace kvt {
namespace {

constexpr uint32_t kRequestBaseHigh = 1024;
constexpr int kRequestBaseShift = 16;
constexpr uint32_t kMinimalRunMode = 1;

template <class Message>
FastHead& headOf(Message& message) {
  return message.head;
}

}  // namespace

KVTMMDaveriRerFast::KVTMMDaveriRerFast()
    : requestCounter_(randomInt(0, kRequestBaseHigh) << kRequestBaseShift) {
  for (KvtOrderInsertMessage& slot : insertTemplates_) resetTemplate(slot);
  for (KvtOrderActionMessage& slot : actionTemplates_) resetTemplate(slot);
  resetTemplate(execInsertTemplate_);
  resetTemplate(execActionTemplate_);
  resetTemplate(quoteActionTemplate_);
  resetTemplate(quoteDemandTemplate_);
  resetTemplate(batchActionTemplate_);
  resetTemplate(massOrderActionTemplate_);
  resetTemplate(massQuoteActionTemplate_);
}

KVTMMDaveriRerFast::~KVTMMDaveriRerFast() {
  // No session thread may enter the templates or the warm-up while they go.
  destroyIfStarted();
}

KVTMMDaveriRerFast::Opened KVTMMDaveriRerFast::openChecked() const {
  SessionRefs refs;
  if (const int refused = checkOrderEntry(refs); refused != 0) return {refused, {}};
  if (tableRefused_.load(std::memory_order_acquire)) return {kErrNotCreated, {}};
  const FastSessionLink link = linkOf(*refs.trade);
  if (link.mirror == nullptr) return {kErrNoTradeSession, {}};
  return {0, {link.mirror, transporterOf(*link.channel), extrasOf()}};
}

uint8_t KVTMMDaveriRerFast::extrasOf() const {
  uint8_t extras = 0;
  if (tradeLogEnabled()) extras |= kTradeLogLines;
  if (orderLocking_.load(std::memory_order_acquire)) extras |= kOrderLock;
  if (!singleExchange_.load(std::memory_order_acquire)) extras |= kSeveralExchanges;
  return extras;
}

bool KVTMMDaveriRerFast::prepareOrderEntry(KvtTradeSessionImp& trade) {
  const FastSessionLink link = linkOf(trade);
  if (link.mirror == nullptr) return false;
  KvtSessionStorage& mirror = *link.mirror;
  const KvtSystemInfo& system = mirror.systemInfoRecord();
  const bool single = mirror.exchanges().isSingleExchange();
  const bool byLocalId = mirror.accountRecord().cancelOrderByLocalID != 0;
  singleExchange_.store(single, std::memory_order_release);
  cancelByLocalID_.store(byLocalId, std::memory_order_release);
  massCancelEnabled_.store(system.cancelMassOrderEnabled != 0, std::memory_order_release);
  quoteReplaceEnabled_.store(system.quoteReplaceEnabled != 0, std::memory_order_release);
  positionCombEnabled_.store(system.positionCombEnabled != 0, std::memory_order_release);
  orderLocking_.store(configValue(&SessionConfig::orderMtEnabled), std::memory_order_release);
  minimalRunMode_.store(configValue(&SessionConfig::runMode) == kMinimalRunMode,
                        std::memory_order_release);

  // The table is sized by this object's own setting, never by the highest local id the login
  // announced: that number only lands in the session's configuration.
  tableRefused_.store(false, std::memory_order_release);
  if (byLocalId) {
    const uint32_t highest = configValue(&SessionConfig::maxAllowedLocalOrderId);
    if (!mirror.inputOrderCache().configure(single, static_cast<int32_t>(highest))) {
      KVT_LOG_ERROR(
          "local order id table for MAX_ALLOWED_LOCAL_ORDER_ID=%u cannot be allocated, "
          "order entry refused.",
          highest);
      tableRefused_.store(true, std::memory_order_release);
      onSessionError(kErrNotCreated);
      return false;
    }
  }

  // A login brings new tokens: every message names the exchange by the current ones.
  if (const KVTExchangeInternal* first = mirror.exchanges().getByIndex(0); first != nullptr) {
    const uint8_t clientIndex = first->clientIndex;
    const uint32_t token = first->token;
    auto stamp = [&](FastHead& head) { stampExchange(head, clientIndex, token); };
    {
      // The warm runner copies the first insert under the lock and may be running across a
      // reconnect: no beat goes out with half of the old identity.
      OrderGuard guard(orderLock_, true);
      for (KvtOrderInsertMessage& slot : insertTemplates_) stamp(headOf(slot));
    }
    for (KvtOrderActionMessage& slot : actionTemplates_) stamp(headOf(slot));
    stamp(headOf(execInsertTemplate_));
    stamp(headOf(execActionTemplate_));
    stamp(headOf(quoteActionTemplate_));
    stamp(headOf(quoteDemandTemplate_));
    stamp(headOf(batchActionTemplate_));
  }
  mirror.instruments().forEach(
      [](KVTInstrumentInternal* instrument) { instrument->refreshExchangeIdentity(); });

  // The channel's transporters are installed before it opens and stay while it is open, so the
  // choice holds until the next login.
  preparedMirror_.store(link.mirror, std::memory_order_relaxed);
  preparedTransporter_.store(transporterOf(*link.channel), std::memory_order_relaxed);
  preparedExtras_.store(extrasOf(), std::memory_order_relaxed);

  UdpTradeChannel* channel = link.channel;
  if (warmChannel_.load() != channel) {
    channel->setWarmCallback(&KVTMMDaveriRerFast::warmUp, this);
    warmChannel_.store(channel);
  }
  return true;
}

void KVTMMDaveriRerFast::endOrderEntry(KvtTradeSessionImp*) {
  // The channel lives as long as its session, which is released only after this returns.
  if (UdpTradeChannel* channel = warmChannel_.exchange(nullptr); channel != nullptr) {
    channel->setWarmCallback(nullptr, nullptr);
  }
}

}  // namespace kvt
