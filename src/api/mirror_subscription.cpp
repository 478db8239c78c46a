#include "api/mirror_subscription.h"

#include "mirror/session_storage.h"
#include "model/instrument.h"
#include "model/public_part.h"
#include "protocol/mirror_trade_storage.h"

namespace kvt {

void setInstrumentSubscribed(const KVTInstrument& instrument, bool subscribed) {
  // The flag is the mirror's: the instrument record is handed out read-only.
  const_cast<KVTInstrumentInternal*>(internalOf<KVTInstrumentInternal>(&instrument))
      ->marketData.subscribed = subscribed ? 1 : 0;
}

bool setAllSubscribed(TradeStorage& storage, bool subscribed) {
  auto* mirror = dynamic_cast<MirrorTradeStorage*>(&storage);
  if (mirror == nullptr) return false;
  mirror->mirror().instruments().setSubscribed(subscribed ? 1 : 0);
  return true;
}

}  // namespace kvt
