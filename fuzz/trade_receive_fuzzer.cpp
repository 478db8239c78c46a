// Feeds the trade link of a logged-in API object with what the fuzzer makes: broken bytes, or
// frames of any message on the private, dialog or public flow. Each input is followed by a funds
// query; when it is not answered, the link is gone and a fresh trading system and API object
// are logged in for the next input.
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "wire/packet_headers.h"

namespace kvt::fuzz {
namespace {

class TradeLink {
 public:
  TradeLink() { session_.connect(false); }

  void feed(const FrameInput& input) {
    standin::TradingSystemStandIn& standIn = session_.standIn();
    switch (input.kind) {
      case InputKind::kRawBytes:
        standIn.sendBytes(input.raw);
        break;
      case InputKind::kPrivateFrame:
        standIn.publishPrivate(input.tid, input.fields);
        break;
      case InputKind::kDialogFrame:
      case InputKind::kPublicFrame: {
        standin::OutFrame frame;
        frame.series = input.kind == InputKind::kDialogFrame ? kSeriesDialog : kSeriesPublic;
        frame.tid = input.tid;
        frame.requestID = 1;
        frame.seqNo = ++publicSeqNo_;
        frame.fields = input.fields;
        standIn.send(frame);
        break;
      }
    }
    // The funds query answers only after every byte sent before it was taken.
    if (session_.api().syncFunds(1000) != 0) {
      session_.connect(false);
      publicSeqNo_ = 0;
    }
  }

 private:
  FuzzSession session_;
  uint32_t publicSeqNo_ = 0;
};

}  // namespace
}  // namespace kvt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvt::fuzz::TradeLink link;
  link.feed(kvt::fuzz::FrameInput::parse(data, size));
  return 0;
}
