// What order entry reaches of a trade session: its mirror, its order channel and its
// configuration.
#pragma once

namespace kvt {

class KvtSessionStorage;
class KvtTradeSessionImp;
class SharedSessionConfig;
class UdpTradeChannel;

struct FastSessionLink {
  KvtSessionStorage* mirror = nullptr;  // null when the session keeps no local mirror
  UdpTradeChannel* channel = nullptr;
  SharedSessionConfig* config = nullptr;
};

FastSessionLink linkOf(KvtTradeSessionImp& trade);

}  // namespace kvt
