// Feeds the trade link of a logged-in API object with what the fuzzer makes: broken bytes, or
// frames of any message on the private, dialog or public flow. A frame of a data topic goes
// under that topic's next number, so that the session takes it instead of dropping it as a
// repeat; the trade flow numbers its own. Each input is followed by a funds query; when it is
// not answered, the link is gone and a fresh trading system and API object are logged in for
// the next input.
#include <map>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "support/trading_day.h"
#include "wire/packet_headers.h"

namespace kvt::fuzz {
namespace {

class TradeLink {
 public:
  TradeLink() { connect(); }

  void feed(const FrameInput& input) {
    standin::TradingSystemStandIn& standIn = session_.standIn();
    switch (input.kind) {
      case InputKind::kRawBytes:
        standIn.sendBytes(input.raw);
        break;
      case InputKind::kPrivateFrame:
        if (!sendOnTopic(kSeriesPrivate, input)) standIn.publishPrivate(input.tid, input.fields);
        break;
      case InputKind::kDialogFrame:
      case InputKind::kPublicFrame: {
        const uint16_t series =
            input.kind == InputKind::kDialogFrame ? kSeriesDialog : kSeriesPublic;
        if (sendOnTopic(series, input)) break;
        standin::OutFrame frame;
        frame.series = series;
        frame.tid = input.tid;
        frame.requestID = 1;
        frame.seqNo = ++publicSeqNo_;
        frame.fields = input.fields;
        standIn.send(frame);
        break;
      }
    }
    // The funds query answers only after every byte sent before it was taken.
    if (session_.api().syncFunds(1000) != 0) connect();
  }

 private:
  void connect() {
    session_.connect(false);
    publicSeqNo_ = 0;
    topicSeqNo_.clear();
    for (const auto& [topic, records] : session_.standIn().day().topics) {
      topicSeqNo_[topic] = static_cast<uint32_t>(records.size());
    }
  }

  /// A frame of a data topic's packets, under the topic's next number; false for any other.
  bool sendOnTopic(uint16_t series, const FrameInput& input) {
    for (const standin::TopicRoute& route : standin::kTopicRoutes) {
      if (route.series != series || route.tid != input.tid) continue;
      standin::OutFrame frame;
      frame.series = series;
      frame.tid = input.tid;
      frame.seqNo = ++topicSeqNo_[route.topic];
      frame.fields = input.fields;
      session_.standIn().send(frame);
      return true;
    }
    return false;
  }

  FuzzSession session_;
  uint32_t publicSeqNo_ = 0;
  /// The last number sent on each data topic, from the day's own records on.
  std::map<uint16_t, uint32_t> topicSeqNo_;
};

}  // namespace
}  // namespace kvt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvt::fuzz::TradeLink link;
  link.feed(kvt::fuzz::FrameInput::parse(data, size));
  return 0;
}
