// Feeds the market-data link of a logged-in API object with what the fuzzer makes: broken
// bytes, or frames of any message. Each input is followed by a tick of a price no input
// carries. When the program does not hear it at once, the input left the link unusable (half a
// frame, or a link the receiver dropped): the trading system drops it, and the receiver's own
// repair brings a fresh one, where a second tick must be heard. Only when that fails are a fresh
// trading system and API object logged in for the next input.
#include <chrono>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "support/trading_day.h"
#include "wire/packet_headers.h"

namespace kvt::fuzz {
namespace {

using namespace std::chrono_literals;

class MarketDataLink {
 public:
  MarketDataLink() { session_.connect(true); }

  void feed(const FrameInput& input) {
    if (input.kind == InputKind::kRawBytes) {
      session_.standIn().sendMdBytes(input.raw);
    } else {
      standin::OutFrame frame;
      frame.series = kSeriesPublic;
      frame.tid = input.tid;
      frame.seqNo = ++seqNo_;
      frame.fields = input.fields;
      session_.standIn().sendMdBytes(standin::encode(frame));
    }
    if (tickHeard(kQuickWait)) return;
    if (relinked() && tickHeard(kBookWait)) return;
    session_.connect(true);
    seqNo_ = 0;
  }

 private:
  /// Sends a tick of the day's first future at a price that grows with every tick, and waits up
  /// to `limit` for the program to hear it.
  bool tickHeard(std::chrono::milliseconds limit) {
    const standin::TradingDay day = standin::TradingDay::sample();
    const auto future = day.instrument(kFutureIndex);
    if (!future) return false;
    const double price = 10'000'000 + static_cast<double>(++ticks_);
    session_.standIn().pushMarketData({standin::marketData(*future, price, 1)});
    return session_.spi().awaitBook(price, limit);
  }

  /// Drops the market-data link and waits for the receiver to connect and log in anew.
  bool relinked() {
    standin::TradingSystemStandIn& standIn = session_.standIn();
    const size_t links = standIn.mdConnections();
    standIn.dropMdConnection();
    return standIn.await([&] { return standIn.mdConnections() > links && standIn.mdLoggedIn(); },
                         kRelinkWait);
  }

  /// A tick on a live link arrives within microseconds, so one not heard in this long means
  /// the link is unusable; a needless relink costs only a few milliseconds.
  static constexpr std::chrono::milliseconds kQuickWait{5};
  static constexpr std::chrono::milliseconds kBookWait{200};
  /// A receiver that lost a link reconnects at once.
  static constexpr std::chrono::milliseconds kRelinkWait{2000};

  static constexpr uint32_t kFutureIndex = 101;
  FuzzSession session_;
  uint32_t seqNo_ = 0;
  uint64_t ticks_ = 0;
};

}  // namespace
}  // namespace kvt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvt::fuzz::MarketDataLink link;
  link.feed(kvt::fuzz::FrameInput::parse(data, size));
  return 0;
}
