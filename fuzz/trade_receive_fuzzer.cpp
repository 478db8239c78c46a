// Feeds the trade link of a logged-in API object with what the fuzzer makes: broken bytes, or
// frames of any message on the private, dialog or public flow. A frame of a data topic goes
// under that topic's next number, so that the session takes it instead of dropping it as a
// repeat, and a frame of the trade flow under the flow's next number. Each input is followed by
// a funds query; when it is not answered, the link is gone (or holds half a frame), and the
// trading system restarts and the same API object logs in again for the next input: the
// session drops its mirror on the restart, so an input that breaks the link leaves memory as
// it found it, and the leak check needs no second run of it.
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
        if (!sendOnTopic(kSeriesPrivate, input)) send(kSeriesPrivate, ++tradeFlowSeqNo_, 0, input);
        break;
      case InputKind::kDialogFrame:
      case InputKind::kPublicFrame: {
        const uint16_t series =
            input.kind == InputKind::kDialogFrame ? kSeriesDialog : kSeriesPublic;
        if (!sendOnTopic(series, input)) send(series, ++publicSeqNo_, 1, input);
        break;
      }
    }
    // The funds query answers only after every byte sent before it was taken, within a few
    // milliseconds; an input that leaves half a frame holds the answer back for good.
    if (session_.api().syncFunds(kAnswerLimitMs) == 0) return;
    if (!session_.relogin()) session_.connect(false);
    restartNumbers();
  }

 private:
  static constexpr int kAnswerLimitMs = 100;

  void connect() {
    session_.connect(false);
    restartNumbers();
  }

  /// The numbers a freshly logged-in session expects next.
  void restartNumbers() {
    publicSeqNo_ = 0;
    tradeFlowSeqNo_ = 0;
    topicSeqNo_.clear();
    for (const auto& [topic, records] : session_.standIn().day().topics) {
      topicSeqNo_[topic] = static_cast<uint32_t>(records.size());
    }
  }

  /// A frame of a data topic's packets, under the topic's next number; false for any other.
  bool sendOnTopic(uint16_t series, const FrameInput& input) {
    for (const standin::TopicRoute& route : standin::kTopicRoutes) {
      if (route.series != series || route.tid != input.tid) continue;
      send(series, ++topicSeqNo_[route.topic], 0, input);
      return true;
    }
    return false;
  }

  void send(uint16_t series, uint32_t seqNo, uint32_t requestID, const FrameInput& input) {
    standin::OutFrame frame;
    frame.series = series;
    frame.tid = input.tid;
    frame.seqNo = seqNo;
    frame.requestID = requestID;
    frame.fields = input.fields;
    session_.standIn().send(frame);
  }

  FuzzSession session_;
  uint32_t publicSeqNo_ = 0;
  /// The last number sent on the trade flow; the stand-in's own flow stays empty, so that it
  /// keeps nothing of the inputs.
  uint32_t tradeFlowSeqNo_ = 0;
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
