// Feeds the market-data link of a logged-in API object with what the fuzzer makes: broken
// bytes, or frames of any message. Each input is followed by a tick of a price no input
// carries; when the program does not hear it, the link is gone and a fresh trading system and
// API object are logged in for the next input.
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
    if (!tickHeard()) {
      session_.connect(true);
      seqNo_ = 0;
    }
  }

 private:
  /// A tick of the day's first future at a price that grows with every input.
  bool tickHeard() {
    const standin::TradingDay day = standin::TradingDay::sample();
    const auto future = day.instrument(kFutureIndex);
    if (!future) return false;
    const double price = 10'000'000 + static_cast<double>(++ticks_);
    session_.standIn().pushMarketData({standin::marketData(*future, price, 1)});
    // A link the program dropped is gone at the stand-in a moment later: waiting out the
    // whole wait for its tick would cost more than all the rest of the input.
    for (auto waited = 0ms; waited < kBookWait; waited += kBookSlice) {
      if (session_.spi().awaitBook(price, kBookSlice)) return true;
      if (!session_.standIn().mdLoggedIn()) return false;
    }
    return false;
  }

  /// A tick on a live link arrives within microseconds; one not heard by then costs a fresh
  /// login, which is cheaper than waiting longer on a link that is gone.
  static constexpr std::chrono::milliseconds kBookWait{200};
  static constexpr std::chrono::milliseconds kBookSlice{5};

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
