// The stand-in trading system as a program, for the demo and for trying programs by hand: it
// serves the sample trading day on loopback, writes a configuration that points at it, and
// serves until it is ended or its time is up. Its market-data front sends a tick of every
// instrument each second, the last price one price tick further up each time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/trading_system_standin.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CONFIG_OUT [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 120;
  kvt::standin::TradingDay day = kvt::standin::TradingDay::sample();
  day.systemFeatures.channelFlags |= kvt::FtdSystemFeatures::kTcpMarketData;
  kvt::standin::TradingSystemStandIn standIn(day);
  if (!standIn.start()) {
    std::fprintf(stderr, "stand-in: no loopback sockets\n");
    return 1;
  }
  const std::string temporary = std::string(argv[1]) + ".part";
  {
    std::ofstream config(temporary);
    config << "# Written by the stand-in trading system: its addresses and its account.\n"
           << "QUERY_SERVER_IP=127.0.0.1\nQUERY_SERVER_PORT=" << standIn.tcpPort() << "\n"
           << "TRADE_SERVER_IP=127.0.0.1\nTRADE_SERVER_PORT=" << standIn.udpPort() << "\n"
           << "MD_ENABLED=true\nMD_SERVER_IP=127.0.0.1\nMD_SERVER_PORT=" << standIn.mdPort() << "\n"
           << "ACCOUNT_ID=" << day.accountID << "\nACCOUNT_PWD=" << day.password << "\n"
           << "APP_ID=demo\nAUTH_CODE=demo\n";
  }
  // The configuration appears whole or not at all.
  std::rename(temporary.c_str(), argv[1]);
  std::printf("stand-in trading system on 127.0.0.1: tcp %u, udp %u, market data %u\n",
              standIn.tcpPort(), standIn.udpPort(), standIn.mdPort());
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (int32_t second = 1; std::chrono::steady_clock::now() < end; ++second) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<kvt::FtdMarketData> ticks;
    for (const kvt::standin::WireField& field : day.topics[kvt::standin::kTopicInstrument]) {
      const auto instrument = field.as<kvt::FtdPreInstrument>();
      const double preSettlement = instrument.preSettlementPrice;  // packed members, by value
      const double priceTick = instrument.priceTick;
      ticks.push_back(
          kvt::standin::marketData(instrument, preSettlement + second * priceTick, second));
    }
    standIn.pushMarketData(ticks);
  }
  standIn.stop();
  return 0;
}
