// The stand-in trading system as a program, for the demo, the benchmarks and for trying
// programs by hand: it serves the sample trading day on loopback, writes a configuration that
// points at it, and serves until it is ended or its time is up.
//
//     kvt_standin CONFIG_OUT [SECONDS] [--instruments COUNT] [--stamps FILE] [--ticks FILE]
//                 [--ticked INSTRUMENT]
//
// Its market-data front sends a tick of the day's first instruments each second, the last
// price one price tick further up each time. --instruments adds COUNT futures to the day.
// --stamps appends a line "LOCAL_NO BYTES NANOS"
// to FILE for every order report: the bytes of the write that carried it and the steady clock
// just before that write, for a client on this machine to measure what follows. --ticks sends
// no tick by the clock: it sends one tick of the ticked instrument (--ticked, or the day's
// first) for each byte read from its input, the Nth with a traded volume of N, and appends a
// line "N BYTES NANOS" to FILE for the write that carried it, as --stamps does.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/trading_system_standin.h"

namespace {

struct Arguments {
  const char* configOut = nullptr;
  int seconds = 120;
  size_t instruments = 0;
  const char* stamps = nullptr;
  const char* ticks = nullptr;
  const char* ticked = nullptr;
};

bool parse(int argc, char** argv, Arguments& arguments) {
  if (argc < 2) return false;
  arguments.configOut = argv[1];
  int next = 2;
  if (next < argc && argv[next][0] != '-') arguments.seconds = std::atoi(argv[next++]);
  for (; next + 1 < argc; next += 2) {
    if (std::strcmp(argv[next], "--instruments") == 0) {
      arguments.instruments = std::strtoul(argv[next + 1], nullptr, 10);
    } else if (std::strcmp(argv[next], "--stamps") == 0) {
      arguments.stamps = argv[next + 1];
    } else if (std::strcmp(argv[next], "--ticks") == 0) {
      arguments.ticks = argv[next + 1];
    } else if (std::strcmp(argv[next], "--ticked") == 0) {
      arguments.ticked = argv[next + 1];
    } else {
      return false;
    }
  }
  return next == argc;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!parse(argc, argv, arguments)) {
    std::fprintf(stderr,
                 "usage: %s CONFIG_OUT [SECONDS] [--instruments COUNT] [--stamps FILE] "
                 "[--ticks FILE] [--ticked INSTRUMENT]\n",
                 argv[0]);
    return 2;
  }
  kvt::standin::TradingDay day = kvt::standin::TradingDay::sample();
  day.addFutures(arguments.instruments);
  day.systemFeatures.channelFlags |= kvt::FtdSystemFeatures::kTcpMarketData;

  kvt::standin::StandInOptions options;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stamps(nullptr, &std::fclose);
  if (arguments.stamps != nullptr) {
    stamps.reset(std::fopen(arguments.stamps, "w"));
    if (!stamps) {
      std::fprintf(stderr, "stand-in: cannot write %s\n", arguments.stamps);
      return 1;
    }
    options.reportWritten = [file = stamps.get()](uint32_t localNo, size_t bytes,
                                                  std::chrono::steady_clock::time_point written) {
      const auto nanos =
          std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
      std::fprintf(file, "%u %zu %lld\n", localNo, bytes, static_cast<long long>(nanos));
      std::fflush(file);
    };
  }

  // The tick being sent on input, and the last one whose write was stamped: a keep-alive's
  // answer written later is not the tick's write.
  std::atomic<int32_t> tick{0};
  int32_t stampedTick = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> tickStamps(nullptr, &std::fclose);
  if (arguments.ticks != nullptr) {
    tickStamps.reset(std::fopen(arguments.ticks, "w"));
    if (!tickStamps) {
      std::fprintf(stderr, "stand-in: cannot write %s\n", arguments.ticks);
      return 1;
    }
    options.marketDataWritten = [file = tickStamps.get(), &tick, &stampedTick](
                                    size_t bytes, std::chrono::steady_clock::time_point written) {
      const int32_t sent = tick.load();
      if (sent == stampedTick) return;
      stampedTick = sent;
      const auto nanos =
          std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
      std::fprintf(file, "%d %zu %lld\n", sent, bytes, static_cast<long long>(nanos));
      std::fflush(file);
    };
  }

  kvt::standin::TradingSystemStandIn standIn(day, options);
  if (!standIn.start()) {
    std::fprintf(stderr, "stand-in: no loopback sockets\n");
    return 1;
  }
  const std::string temporary = std::string(arguments.configOut) + ".part";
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
  std::rename(temporary.c_str(), arguments.configOut);
  std::printf("stand-in trading system on 127.0.0.1: tcp %u, udp %u, market data %u\n",
              standIn.tcpPort(), standIn.udpPort(), standIn.mdPort());
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(arguments.seconds);
  if (arguments.ticks != nullptr) {
    std::optional<kvt::FtdPreInstrument> ticked;
    for (const kvt::standin::WireField& field : day.topics[kvt::standin::kTopicInstrument]) {
      const auto instrument = field.as<kvt::FtdPreInstrument>();
      if (arguments.ticked == nullptr || std::strncmp(instrument.instrumentID, arguments.ticked,
                                                      sizeof instrument.instrumentID) == 0) {
        ticked = instrument;
        break;
      }
    }
    if (!ticked) {
      std::fprintf(stderr, "stand-in: no instrument %s to tick\n", arguments.ticked);
      return 1;
    }
    // Input ends when the client does; the time limit still holds.
    std::thread ticker([&] {
      char byte = 0;
      while (::read(STDIN_FILENO, &byte, 1) == 1) {
        const int32_t next = tick.load() + 1;
        const double preSettlement = ticked->preSettlementPrice;  // packed members, by value
        const double priceTick = ticked->priceTick;
        const kvt::FtdMarketData record =
            kvt::standin::marketData(*ticked, preSettlement + (next % 100) * priceTick, next);
        tick.store(next);
        standIn.pushMarketData({record});
      }
    });
    ticker.detach();
    while (std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::seconds(1));
    standIn.stop();
    std::_Exit(0);  // the ticker may sit in its read
  }
  // Ticks for the first instruments only, so that a day made large for measuring stays quiet.
  constexpr size_t kTickedInstruments = 16;
  for (int32_t second = 1; std::chrono::steady_clock::now() < end; ++second) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<kvt::FtdMarketData> ticks;
    for (const kvt::standin::WireField& field : day.topics[kvt::standin::kTopicInstrument]) {
      if (ticks.size() == kTickedInstruments) break;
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
