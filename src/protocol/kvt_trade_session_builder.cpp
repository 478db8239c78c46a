// Sessions of the type "kvt-api-4.x" are trade sessions over the local mirror.
#include <memory>

#include "protocol/kvt_trade_session_imp.h"
#include "protocol/md_tcp_receiver.h"
#include "protocol/mirror_trade_storage.h"
#include "session/session_manager.h"

namespace kvt {

namespace {

class KvtTradeSessionImpBuilder final : public TradeSessionImpBuilder {
 public:
  TradeSessionImp* build() override {
    auto* session = new KvtTradeSessionImp(std::make_unique<MirrorTradeStorage>());
    session->setMarketDataLinkFactory(&makeMdTcpReceiver);
    return session;
  }
};

const SessionBuilderRegistrar kRegistration(kTradeSessionTypeName, new KvtTradeSessionImpBuilder);

}  // namespace

}  // namespace kvt
