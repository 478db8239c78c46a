/*
 * The link borrows raw pointers from the session and owns none, so it is usable only while they
 * live.
 */
#include "api/fast/fast_session_link.h"

#include "protocol/kvt_trade_session_imp.h"
#include "protocol/mirror_trade_storage.h"

namespace kvt {

FastSessionLink linkOf(KvtTradeSessionImp& trade) {
  FastSessionLink link;
  link.mirror = trade.storage().sessionMirror();
  link.channel = &trade.udpChannel();
  link.config = trade.getConfig();
  return link;
}

}  // namespace kvt
