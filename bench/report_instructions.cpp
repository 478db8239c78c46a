// The library's instructions per report, for callgrind: a trader logged in to an in-process
// stand-in places COUNT orders one after another, each far below the market so that it rests,
// and waits for each one's queuing report; with "fill" each order crosses the market and the
// program waits for its trade instead. Run under callgrind with collection toggled on the
// session's receive, twice with different counts: the difference over the difference of the
// counts is what one order's answers and reports cost, the login left out.
//
//     kvt_report_instructions COUNT [fill]
#include <kvt/kvt_api.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "support/trading_system_standin.h"

namespace {

using namespace std::chrono_literals;

class Counter : public KVTSpi {
 public:
  std::atomic<bool> ready{false};
  std::atomic<int> queued{0};
  std::atomic<int> trades{0};

  void onReadyToTrade(const KVTAccount*) override { ready = true; }
  void onOrder(int, const KVTOrder* order) override {
    if (order != nullptr && order->orderStatus == KVT_ORDER_STATUS_QUEUING) ++queued;
  }
  void onTrade(const KVTTrade*) override { ++trades; }
};

/// Waits for `done`, patiently: under callgrind everything runs fifty times slower.
template <class Done>
bool await(Done done) {
  const auto limit = std::chrono::steady_clock::now() + 300s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(100us);
  }
  return true;
}

int fail(const char* what) {
  std::fprintf(stderr, "kvt_report_instructions: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 0;
  const bool fill = argc > 2 && std::strcmp(argv[2], "fill") == 0;
  if (count <= 0) return fail("usage: kvt_report_instructions COUNT [fill]");

  kvt::standin::TradingSystemStandIn standIn;
  if (!standIn.start()) return fail("no loopback sockets");
  const std::string config = "report-instructions.ini";
  std::FILE* file = std::fopen(config.c_str(), "w");
  if (file == nullptr) return fail("cannot write the configuration");
  // The default receive: a spinning worker would take callgrind's one running thread.
  std::fprintf(file,
               "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=%u\nTRADE_SERVER_IP=127.0.0.1\n"
               "TRADE_SERVER_PORT=%u\nWARM_ENABLED=false\nTCP_RECONNECT_ENABLED=false\n"
               "APP_ID=bench\nAUTH_CODE=bench\n",
               standIn.tcpPort(), standIn.udpPort());
  std::fclose(file);

  Counter counter;
  const std::unique_ptr<KVTApi> api(makeKVTApi(config.c_str()));
  if (api == nullptr || api->start(&counter) != 0) return fail("no API object");
  const kvt::standin::TradingDay& day = standIn.day();
  if (api->login(day.accountID.c_str(), day.password.c_str()) != 0) return fail("login refused");
  if (!await([&] { return counter.ready.load(); })) return fail("not ready");
  // The sample day's copper future, which the stand-in trades at its pre-settlement price.
  const KVTInstrument* future = api->getInstrumentByID("cu2606");
  if (future == nullptr) return fail("no cu2606 in the day");
  const KVTMarketData& market = *future->getMarketData();

  for (int n = 0; n < count; ++n) {
    KVTOrderRequest order{};
    order.localOrderID = n + 1;
    order.direction = KVT_DIRECTION_BUY;
    order.volume = 1;
    order.instrument = future;
    order.price = fill ? (market.upperLimitPrice > 0 ? market.upperLimitPrice
                                                     : market.preSettlementPrice * 1.1)
                       : (market.lowerLimitPrice > 0 ? market.lowerLimitPrice
                                                     : market.preSettlementPrice * 0.9);
    if (api->insertOrder(order) != 0) return fail("insert refused");
    const bool answered = fill ? await([&] { return counter.trades.load() > n; })
                               : await([&] { return counter.queued.load() > n; });
    if (!answered) return fail("no report");
  }
  std::printf("orders %d, queuing reports %d, trades %d\n", count, counter.queued.load(),
              counter.trades.load());
  api->stop();
  standIn.stop();
  return 0;
}
