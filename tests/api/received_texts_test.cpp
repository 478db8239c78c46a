// Every record either link receives, with each of its text members filled to the full width of
// the member and no terminator, through a logged-in session: nothing reads past a member, the
// links stay up, and an ID exactly as wide as its member is found by all of its characters.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "api/objects_fixture.h"
#include "protocol/answer_table.h"
#include "protocol/topic_table.h"
#include "support/process_log.h"
#include "support/test_seed.h"
#include "wire/packet_headers.h"
#include "wire/storage_event.h"

namespace kvt::testing_support {
namespace {

using standin::Bytes;
using standin::OutFrame;
using standin::WireField;

/// 31 characters: the whole instrument ID member of the received records.
constexpr const char* kWideID = "wide-instrument-id-of-31-chars!";
constexpr const char* kWideOptionID = "wide-option-id-of-all-31-chars!";
static_assert(std::char_traits<char>::length(kWideID) == sizeof(FtdInstrumentRatio::instrumentID));
static_assert(std::char_traits<char>::length(kWideOptionID) ==
              sizeof(FtdPreInstrument::instrumentID));
constexpr uint32_t kWideIndex = 601;
constexpr uint32_t kWideOptionIndex = 602;
constexpr double kWideMarginRatio = 0.125;
constexpr double kWideTickPrice = 4'321;

/// Copies all N bytes of `id` into the member, without a terminator.
template <size_t N>
void fillID(char (&member)[N], const char* id) {
  std::memcpy(member, id, N);
}

/// How the bytes of a record are filled: every byte one letter, so that every text member is
/// full and unterminated, or every byte noise that is never zero.
enum class Fill { Letters, Noise };

struct Received {
  const char* name;
  uint16_t series;
  uint32_t tid;
  FieldId field;
  uint64_t size;
};

/// Every packet the trade link stores a record from: the data topics, the answers and reports,
/// and the events.
std::vector<Received> tradeLinkRecords() {
  std::vector<Received> records;
  for (size_t i = 0; i < kTopicRowCount; ++i) {
    const TopicRow& row = kTopicRows[i];
    records.push_back(
        {row.label, row.series, row.tid, row.field, storage_event::find(row.event)->size});
  }
  for (size_t i = 0; i < kAnswerRowCount; ++i) {
    const AnswerRow& row = kAnswerRows[i];
    records.push_back(
        {row.missingLine, row.series, row.tid, row.field, storage_event::find(row.event)->size});
  }
  constexpr uint64_t kEventBytes = sizeof(FtdEvent) + 64;
  records.push_back({"private event", kSeriesPrivate, standin::tid::kPrivateEvent,
                     FieldId::PrivateEvent, kEventBytes});
  records.push_back({"public event", kSeriesPublic, 0x1000a, FieldId::PublicEvent, kEventBytes});
  return records;
}

/// A day with a future and an option on it whose IDs fill their members, and the ratios,
/// status and underlying that name them by those full IDs.
standin::TradingDay dayWithWideIDs() {
  standin::TradingDay day = standin::TradingDay::sample();
  day.systemFeatures.channelFlags |= FtdSystemFeatures::kTcpMarketData;
  FtdPreInstrument future =
      standin::preInstrument({standin::kExchangeShfe, kWideIndex, "", "al", 5, 5, 20'000});
  fillID(future.instrumentID, kWideID);
  FtdPreInstrument option = standin::preInstrument(
      {standin::kExchangeShfe, kWideOptionIndex, "", "al_o", 1, 5, 300, "", 21'000, '1'});
  fillID(option.instrumentID, kWideOptionID);
  fillID(option.underlyingInstrID, kWideID);
  for (const FtdPreInstrument& instrument : {future, option}) {
    day.add(instrument);
    FtdInstrumentRatio ratio =
        standin::instrumentRatio(day.accountID, instrument, kWideMarginRatio, 3.0);
    fillID(ratio.instrumentID, &instrument.instrumentID[0]);
    day.add(ratio);
    FtdInstrumentStatus status = standin::instrumentStatus("", standin::kStatusContinuous);
    fillID(status.InstrumentID, &instrument.instrumentID[0]);
    day.add(status);
    const uint32_t index = instrument.instrumentIndex;  // a packed member, by value
    day.prices[index] = instrument.preSettlementPrice;
  }
  return day;
}

class ReceivedTexts : public ApiAgainstStandIn, public ::testing::WithParamInterface<Fill> {
 protected:
  ReceivedTexts() : ApiAgainstStandIn(dayWithWideIDs()) {}

  void SetUp() override {
    ApiAgainstStandIn::SetUp();
    const std::string port = std::to_string(standIn.mdPort());
    make("MD_ENABLED=true\nMD_SERVER_IP=127.0.0.1\nMD_SERVER_PORT=" + port + "\n");
    ready();
    ASSERT_EQ(api->subscribe(nullptr), 0);
    ASSERT_TRUE(standIn.await([&] { return standIn.mdLoggedIn(); }));
  }

  Bytes filled(uint64_t size) {
    Bytes bytes(size, 'W');
    if (GetParam() == Fill::Noise) {
      std::uniform_int_distribution<int> nonZero(1, 255);
      for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(nonZero(random_));
    }
    return bytes;
  }

  /// The record on its own flow, after what the day replayed; an answer with its error
  /// information filled as well.
  void send(const Received& record) {
    std::vector<WireField> fields{{static_cast<uint16_t>(record.field), filled(record.size)}};
    fields.push_back({static_cast<uint16_t>(FieldId::RspInfo), filled(sizeof(FtdRspInfo))});
    const TopicRow* topic = topicRowOfPacket(record.series, record.tid);
    if (record.series == kSeriesPrivate && topic == nullptr) {
      standIn.publishPrivate(record.tid, std::move(fields));
      return;
    }
    OutFrame frame;
    frame.series = record.series;
    frame.tid = record.tid;
    frame.requestID = 1;
    frame.seqNo = topic != nullptr ? nextOnTopic(topic->topic) : ++otherSeqNo_;
    frame.fields = std::move(fields);
    standIn.send(frame);
  }

  /// A tick of the future whose ID fills its member.
  FtdMarketData wideTick(double lastPrice) {
    const auto future = standIn.day().instrument(kWideIndex);
    EXPECT_TRUE(future.has_value());
    return standin::marketData(future.value_or(FtdPreInstrument{}), lastPrice, 1);
  }

  uint32_t nextOnTopic(uint16_t topic) {
    uint32_t& last = topicSeqNo_[topic];
    if (last == 0) {
      const standin::TradingDay day = standIn.day();
      const auto replayed = day.topics.find(topic);
      last = replayed == day.topics.end() ? 0 : static_cast<uint32_t>(replayed->second.size());
    }
    return ++last;
  }

  std::mt19937 random_{testing_support::testSeed()};
  std::map<uint16_t, uint32_t> topicSeqNo_;
  uint32_t otherSeqNo_ = 1000;
};

TEST_P(ReceivedTexts, AnIdAsWideAsItsMemberIsFoundByAllOfIt) {
  const KVTInstrument* future = api->getInstrumentByID(kWideID);
  const KVTInstrument* option = api->getInstrumentByID(kWideOptionID);
  ASSERT_NE(future, nullptr);
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(option->getUnderlyingInstrument(), future);
  for (const KVTInstrument* instrument : {future, option}) {
    SCOPED_TRACE(instrument->instrumentID);
    constexpr auto kSpeculation = static_cast<uint8_t>(standin::kHedgeSpeculation - '0');
    const double ratio = instrument->getMarginRatio(kSpeculation)->longMarginRatioByMoney;
    EXPECT_EQ(ratio, kWideMarginRatio);
    EXPECT_EQ(instrument->instrumentStatus, KVT_INSTRUMENT_STATUS_CONTINUOUS);
  }

  standIn.pushMarketData({wideTick(kWideTickPrice)});
  EXPECT_TRUE(eventually([&] {
    const std::vector<double> prices = spi.bookPrices();
    return !prices.empty() && prices.back() == kWideTickPrice;
  }));
}

TEST_P(ReceivedTexts, EveryRecordOfBothLinksIsReadWithinItsMembers) {
  for (const Received& record : tradeLinkRecords()) send(record);
  FtdMarketData tick{};
  const Bytes bytes = filled(sizeof tick);
  std::memcpy(&tick, bytes.data(), sizeof tick);
  standIn.pushMarketData({tick});

  // The funds query is answered after all that went before it on the trade link, and a tick
  // after the filled one is heard on the market-data link: both links stayed up.
  EXPECT_EQ(api->syncFunds(2000), 0);
  standIn.pushMarketData({wideTick(kWideTickPrice + 1)});
  EXPECT_TRUE(eventually([&] {
    const std::vector<double> prices = spi.bookPrices();
    return !prices.empty() && prices.back() == kWideTickPrice + 1;
  }));
}

INSTANTIATE_TEST_SUITE_P(Fills, ReceivedTexts, ::testing::Values(Fill::Letters, Fill::Noise),
                         [](const auto& info) {
                           return std::string(info.param == Fill::Letters ? "Letters" : "Noise");
                         });

}  // namespace
}  // namespace kvt::testing_support
