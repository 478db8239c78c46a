// The three stages of the initial data, the topics each feature set asks for, and the resume
// after a lost link.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "protocol/trade_session_fixture.h"
#include "support/process_log.h"

namespace kvt::testing_support {
namespace {

using standin::ClientPacket;
using standin::OutFrame;
using standin::TradingDay;
using standin::TradingSystemStandIn;
using standin::WireField;
namespace tid = standin::tid;

/// The topics of a subscription request and the numbers they start from.
std::vector<std::pair<uint16_t, uint32_t>> topicsOf(const ClientPacket& request) {
  // Each field of the request is read as a topic, so this is only for subscription requests. The
  // order of the fields is kept, and the tests compare it.
  std::vector<std::pair<uint16_t, uint32_t>> topics;
  for (const WireField& field : request.fields) {
    const auto topic = field.as<FtdTopic>();
    // The braces copy each member into a plain integer first, because emplace_back takes its
    // arguments by reference.
    topics.emplace_back(uint16_t{topic.topicID}, uint32_t{topic.startSeqNo});
  }
  return topics;
}
std::vector<uint16_t> numbersOf(const ClientPacket& request) {
  std::vector<uint16_t> numbers;
  for (const auto& [topic, from] : topicsOf(request)) numbers.push_back(topic);
  return numbers;
}

/// Waits until everything the stand-in sent before has been handled: one answered query.
void roundTrip(KvtTradeSessionImp& session) {
  // An ASSERT in a helper returns only from the helper. The calling test is marked as failed but
  // runs on unless it checks for a fatal failure itself.
  FtdQryTradingAccount query{};
  query.timeoutMs = 5000;
  ASSERT_EQ(session.operate(kOpSyncFunds, &query, sizeof(query), 900), 0);
}

/// A private event record ending a stage of the initial data, holding these entries.
WireField initialDataRecord(const std::vector<standin::InitialDataEntry>& entries) {
  const auto count = static_cast<uint32_t>(entries.size());
  FtdPrivateEvent head{};
  head.eventID = standin::kEventInitialData;
  // The length counts what follows the head: the 4-byte entry count and the entries, not the head
  // itself. The buffer is therefore sizeof(head) larger than eventLen.
  head.eventLen = static_cast<int32_t>(sizeof(count) + count * sizeof(standin::InitialDataEntry));
  standin::Bytes record(sizeof(head) + static_cast<size_t>(head.eventLen));
  std::memcpy(record.data(), &head, sizeof(head));
  std::memcpy(record.data() + sizeof(head), &count, sizeof(count));
  std::memcpy(record.data() + sizeof(head) + sizeof(count), entries.data(),
              count * sizeof(standin::InitialDataEntry));
  return {static_cast<uint16_t>(FieldId::PrivateEvent), record};
}

class TradeSessionStages : public TradeSessionAgainstStandIn {
 protected:
  /// The login is answered with `filter` as its report-filter field, in place of its own.
  void answerTheLoginWithFilter(WireField filter) {
    // The filter is captured by value, as the script runs when a login arrives, after this
    // function has returned.
    standIn.scriptRequest(
        tid::kLogin, [filter](TradingSystemStandIn& s, const ClientPacket& p, standin::Reply& r) {
          // The default answer has to come first: it puts the login answer into the reply, and the
          // find below is dereferenced without a check.
          s.answerByDefault(p, r);
          OutFrame& answer = *r.find(tid::kLoginAnswer);
          // The default filter field is taken out before the new one is added, so the answer holds
          // just one.
          answer.remove(FieldId::ReportFilter);
          answer.fields.push_back(filter);
        });
  }

  /// Opens the link, sets the user's filter (products 0x0002, "cu", order groups on) and logs in.
  void loginWithTheUsersFilter() {
    // The filter is set between open and login because it travels inside the login request. A
    // filter set after the login would not be in it.
    open();
    KVTReportFilter filter{};
    filter.productFilter = 0x0002;
    std::memcpy(filter.instrumentFilter, "cu", 2);
    filter.orderGroupEnabled = 1;
    session->setReportFilter(filter);
    ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
    ASSERT_TRUE(user.await("ready"));
  }
};

// The topics are compared with their order. Error messages put 16 in front, a declaration adds 13,
// and any nonzero combMarginType adds 14 and 15 and turns rcams off. The end depends on the type:
// 0 and 1 ask for 11 and 12, 2 asks for 11 and 17, and 4 asks for neither. So {0, 1, 2} gives 0,
// 8, 1, 2, 3, then 13, 14, 15, then 4, 11, 17.
TEST_F(TradeSessionStages, EachFeatureSetAsksForItsTopicsAndTheStagesEndInOneReadyToTrade) {
  struct Case {
    uint8_t errorMessages, declaration, combMarginType;
    std::vector<uint16_t> staticTopics;
    bool rcamsOff;
  };
  const Case cases[] = {
      {0, 0, 0, {0, 8, 1, 2, 3, 4, 11, 12}, false},
      {1, 0, 0, {16, 0, 8, 1, 2, 3, 4, 11, 12}, false},
      {0, 1, 2, {0, 8, 1, 2, 3, 13, 14, 15, 4, 11, 17}, true},
      {0, 0, 4, {0, 8, 1, 2, 3, 14, 15, 4}, true},
      {1, 1, 1, {16, 0, 8, 1, 2, 3, 13, 14, 15, 4, 11, 12}, true},
  };
  for (const Case& c : cases) {
    TradingDay day = TradingDay::sample();
    day.systemFeatures.errorMessages = c.errorMessages;
    day.systemFeatures.declaration = c.declaration;
    day.systemFeatures.combMarginType = c.combMarginType;
    TradingSystemStandIn system(day);
    ASSERT_TRUE(system.start());
    SessionConfig values = config();
    values.queryServerPort = system.tcpPort();
    values.tradeServerPort = system.udpPort();
    // Declared before the session, so it is destroyed after it and the session's callbacks have a
    // live target to the end.
    UserCalls calls;
    values.setBinaryValue(kSpiPointerName, &calls, sizeof(void*));
    auto owned = std::make_unique<RecordingStorage>();
    // The reference is taken before the storage is moved into the session. It stays usable only
    // while the session keeps that object.
    RecordingStorage& mirror = *owned;
    KvtTradeSessionImp trade(std::move(owned));
    ASSERT_EQ(trade.init(values), 0);
    ASSERT_EQ(trade.open(), 0);
    ASSERT_EQ(trade.login("880001", "Trade1234", 1), 0);
    ASSERT_TRUE(calls.await("ready")) << int{c.combMarginType};
    // Packets may still follow the one that made the session ready. Once the query is answered
    // they have been handled too, so a second "ready" would show in the list of calls below.
    roundTrip(trade);

    const auto subscriptions = system.requestsOf(tid::kSubscribe);
    ASSERT_EQ(subscriptions.size(), 3u);
    EXPECT_EQ(numbersOf(subscriptions[0]), c.staticTopics) << int{c.combMarginType};
    // The request numbers do not follow the order of sending: the static data use 0x100001, the
    // second stage 0x100003 and the trade flow, sent last, 0x100002. Scripts in this file pick a
    // stage by these numbers.
    EXPECT_EQ(uint32_t{subscriptions[0].header.requestID}, 0x100001u);
    EXPECT_EQ(numbersOf(subscriptions[1]), (std::vector<uint16_t>{6, 5}));
    EXPECT_EQ(uint32_t{subscriptions[1].header.requestID}, 0x100003u);
    EXPECT_EQ(numbersOf(subscriptions[2]), std::vector<uint16_t>{7});
    EXPECT_EQ(uint32_t{subscriptions[2].header.requestID}, 0x100002u);
    // The whole list is compared, so a stage reported twice or out of order fails here.
    EXPECT_EQ(calls.calls(), (std::vector<std::string>{"login 0 2", "static", "ready"}));
    EXPECT_EQ(trade.state(), TradeSessionState::DataReady);
    EXPECT_EQ(mirror.rcamsDisabled() > 0, c.rcamsOff);
    // Every record of the day arrived once, in its event.
    EXPECT_EQ(mirror.eventsOf(storage_event::kInstrument).size(), day.topics[2].size());
    EXPECT_EQ(mirror.eventsOf(storage_event::kPreFund).size(), day.topics[1].size());
  }
}

TEST_F(TradeSessionStages, TheTradeFlowSkipsFinishedOrdersOnlyForAMarketMakerThatAsks) {
  SessionConfig values = config();
  values.historicalFinishedOrderFilterEnabled = true;
  open(values);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("ready"));
  // Index 2 is the third subscription of the login, which asks for the trade flow and holds that
  // one topic.
  const auto flow = standIn.requestsOf(tid::kSubscribe).at(2);
  ASSERT_EQ(flow.fields.size(), 1u);
  EXPECT_EQ(uint32_t{flow.fields[0].as<FtdTopic>().skipFinishedOrders}, 1u);  // sample: a maker
}

// Two broken pushes are tried, each on a new session: event 2 without entries, and event 1 with
// nine entries, one more than the fullest record in the next test. Both have to end in error
// -20016, with the session left at Established and the static data never reported.
TEST_F(TradeSessionStages, AFailedPushOrTooManyEntriesFailTheCatchUp) {
  using standin::InitialDataEntry;
  size_t failures = 0;
  for (const auto& [id, size] : {std::pair{2, 0u}, std::pair{1, 9u}}) {
    // Plain copies of the structured bindings, since a lambda cannot capture the bindings
    // themselves before C++20.
    const int32_t eventID = id;
    const uint32_t entries = size;
    standIn.scriptRequest(tid::kSubscribe, [eventID, entries](TradingSystemStandIn& s,
                                                              const ClientPacket& p,
                                                              standin::Reply& r) {
      s.answerByDefault(p, r);
      OutFrame* push = r.find(tid::kPrivateEvent);
      FtdPrivateEvent head{};
      head.eventID = eventID;
      // The 4 is the size of the entry count, so the length matches the nine entries really
      // present. The push is refused for their number and not for a wrong length.
      head.eventLen = static_cast<int32_t>(4 + entries * sizeof(InitialDataEntry));
      standin::Bytes record(sizeof(head) + sizeof(entries) + entries * sizeof(InitialDataEntry));
      std::memcpy(record.data(), &head, sizeof(head));
      std::memcpy(record.data() + sizeof(head), &entries, sizeof(entries));
      push->fields = {{static_cast<uint16_t>(FieldId::PrivateEvent), record}};
    });
    open();
    ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
    // The callback recorder belongs to the fixture and keeps counting across sessions, so the
    // second round waits for the second error.
    ASSERT_TRUE(user.await("error -20016", ++failures)) << eventID;
    EXPECT_EQ(session->state(), TradeSessionState::Established);
    EXPECT_EQ(user.count("static"), 0u);
    // The session is dropped here so that open() in the next round starts with a new one.
    session.reset();
  }
}

TEST_F(TradeSessionStages, EveryEntryOfAPushIsLoggedHoweverManyRecordsCarryIt) {
  // The static data end with records of 8, 8 and 1 entries: 17 topics, each logged.
  std::vector<standin::InitialDataEntry> entries;
  // Topics 100 to 116 with numbers 5000 to 5016. They all have the same number of digits, so no
  // expected log line is the beginning of another and each can be counted on its own.
  for (int16_t i = 0; i < 17; ++i) entries.push_back({static_cast<int16_t>(100 + i), 5000 + i, {}});
  standIn.scriptRequest(tid::kSubscribe, [entries](TradingSystemStandIn& s, const ClientPacket& p,
                                                   standin::Reply& r) {
    s.answerByDefault(p, r);
    // Only the push of the static stage is replaced. The other two subscriptions keep their
    // default answers, and without them the session would not get ready.
    if (uint32_t{p.header.requestID} != 0x100001u) return;
    const auto part = [&](size_t from, size_t to) {
      return initialDataRecord({entries.begin() + from, entries.begin() + to});
    };
    r.find(tid::kPrivateEvent)->fields = {part(0, 8), part(8, 16), part(16, 17)};
  });
  // The watch starts before the login, as the lines are logged while the initial data arrive.
  LogWatch watch;
  loggedInAndReady();
  // One summary covers the whole push: 8 + 8 + 1 = 17, not a line for each record.
  EXPECT_EQ(watch.count("initial data push ok, field count=17"), 1u);
  for (const auto& entry : entries) {
    const std::string line =
        "  series=" + std::to_string(entry.topic) + ", seqno=" + std::to_string(entry.seqNo);
    EXPECT_EQ(watch.count(line), 1u) << line;
  }
}

TEST_F(TradeSessionStages, ATradeFlowAnnouncedAtMinusOneIsEmptyAndTheSessionGetsReady) {
  standIn.scriptRequest(tid::kSubscribe, [](TradingSystemStandIn& s, const ClientPacket& p,
                                            standin::Reply& r) {
    s.answerByDefault(p, r);
    if (uint32_t{p.header.requestID} != 0x100002u) return;  // the trade flow
    FtdTopic empty{};
    empty.topicID = standin::kTopicPrivate;
    // This is -1 when read as a signed 32-bit number, the same value the push below gives for the
    // topic. Answer and push agree that the flow holds nothing.
    empty.startSeqNo = 0xFFFFFFFFu;
    r.find(tid::kSubscribeAnswer)->fields = {WireField::of(empty)};
    r.find(tid::kPrivateEvent)->fields = {initialDataRecord({{standin::kTopicPrivate, -1, {}}})};
  });
  loggedInAndReady();
  EXPECT_EQ(session->state(), TradeSessionState::DataReady);
  // The expected number must come out as 0, not as 0xFFFFFFFF, a number that an empty flow would
  // never reach.
  EXPECT_EQ(storage->expectedSeqNo(TrackedData::Private), 0u);
}

// The login's flow size is only a first guess: the trade flow's stage ends with its push even
// when the login announced a size that is no number of entries and the answer named none.
TEST_F(TradeSessionStages, ALoginAnsweringATradeFlowOfMinusOneEntriesGetsReady) {
  standIn.scriptRequest(
      tid::kLogin, [](TradingSystemStandIn& s, const ClientPacket& p, standin::Reply& r) {
        s.answerByDefault(p, r);
        WireField& field = *r.find(tid::kLoginAnswer)->find(FieldId::RspUserLogin);
        // This is a copy of the field's content, so the changed login has to be written back with
        // set().
        auto login = field.as<FtdRspUserLogin>();
        login.UserFlowSize = -1;
        field.set(login);
      });
  loggedInAndReady();
  EXPECT_EQ(session->state(), TradeSessionState::DataReady);
}

TEST_F(TradeSessionStages, ACaughtUpFlowOutsideDataReadyIsLoggedAndRefusedByTheState) {
  // The trade flow reaching its number, a subscription answer of an empty flow and the
  // push that ends the flow's stage each finish the catch-up while the session is not
  // ready; a session logging out or logged out refuses it, and says so.
  struct Case {
    bool logoutAnswered;
    TradeSessionState state;
    const char* name;
  };
  // The two states differ only in whether the logout is answered: without an answer the session
  // stays at LoggingOut, with one it goes back to Openned.
  const Case cases[] = {{false, TradeSessionState::LoggingOut, "LOGGINGOUT"},
                        {true, TradeSessionState::Openned, "OPENNED"}};
  size_t logins = 0;
  for (const Case& c : cases) {
    if (c.logoutAnswered) {
      standIn.scriptRequest(tid::kLogout, {});
    } else {
      // A script that leaves the reply untouched sends nothing back, which keeps the session
      // waiting for its logout answer.
      standIn.scriptRequest(tid::kLogout,
                            [](TradingSystemStandIn&, const ClientPacket&, standin::Reply&) {});
    }
    session.reset();
    open();
    ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
    ASSERT_TRUE(user.await("ready", ++logins));
    roundTrip(*session);  // the push behind the answer that made the session ready
    ASSERT_EQ(session->logout(3), 0);
    ASSERT_TRUE(eventually([&] { return session->state() == c.state; })) << c.name;
    ASSERT_TRUE(standIn.await([&] { return standIn.requestsOf(tid::kLogout).size() == logins; }));

    // Started only now, so the catch-up lines of the login above are not counted.
    LogWatch watch;
    // The next number in order, so the order report below is neither a repeat nor a gap and brings
    // the flow to the number the push names.
    const uint32_t next = storage->receivedSeqNo(TrackedData::Private) + 1;
    standIn.send({kSeriesPrivate, tid::kOrder, next, 0, kChainLast, {WireField::of(FtdOrder{})}});
    FtdTopic empty{};
    empty.topicID = standin::kTopicPrivate;
    // The request number is that of the trade flow. A start number of 0 makes this the answer for
    // an empty flow.
    standIn.send(
        {kSeriesDialog, tid::kSubscribeAnswer, 0, 0x100002, kChainLast, {WireField::of(empty)}});
    standIn.send({kSeriesPrivate,
                  tid::kPrivateEvent,
                  0,
                  0,
                  kChainLast,
                  {initialDataRecord({{standin::kTopicPrivate, static_cast<int32_t>(next), {}}})}});
    const std::string refused =
        std::string("action onCatchupFinished is unsupported on state ") + c.name + ".";
    // One refusal for each of the three packets. The message that the catch-up is complete also
    // comes three times, as it is logged before the state refuses the action.
    EXPECT_TRUE(eventually([&] { return watch.count(refused) == 3; })) << c.name;
    EXPECT_EQ(watch.count("initial data catch up ok."), 3u) << c.name;
    EXPECT_EQ(session->state(), c.state);
  }
}

TEST_F(TradeSessionStages, SequenceRepeatsAreDroppedAndGapsReportedButApplied) {
  loggedInAndReady();
  const auto instruments = storage->eventsOf(storage_event::kInstrument).size();
  const WireField record = standIn.day().topics[2].at(0);
  const uint32_t last = storage->receivedSeqNo(TrackedData::Instrument);
  LogWatch watch;
  // The last number again, then one that skips a number.
  standIn.send({kSeriesPublic, 0x1000e, last, 0, kChainLast, {record}});
  // With last = 10 the first packet repeats 10 and is dropped, and this one carries 12 and leaves
  // out 11. The gap raises error -20017, yet the record is applied. The type 0x1000e shows up in
  // the log line as 65550.
  standIn.send({kSeriesPublic, 0x1000e, last + 2, 0, kChainLast, {record}});
  ASSERT_TRUE(user.await("error -20017"));
  roundTrip(*session);
  // Two packets were sent but only one event is added: the repeat leaves no trace in the storage.
  EXPECT_EQ(storage->eventsOf(storage_event::kInstrument).size(), instruments + 1);
  EXPECT_EQ(storage->receivedSeqNo(TrackedData::Price), last + 2);
  EXPECT_EQ(watch.count("pre-instrument packet retransmitted, seqNo=" + std::to_string(last)), 1u);
  EXPECT_EQ(watch.count("instrument sequence is not continuous: seqNo=" + std::to_string(last + 2) +
                        ", maxSeqNo=" + std::to_string(last) + ", tid=65550."),
            1u);
}

TEST_F(TradeSessionStages, TheReportFilterTravelsWithTheLoginAndSilencesTradeFlowGaps) {
  // The answer returns another filter; its order-group flag comes from byte 323, not 322.
  FtdReportFilter answered{};
  answered.productFilter = 0x0001;
  std::memcpy(answered.instrumentFilter, "rb", 2);
  answered.orderGroupFilter = 0;
  // Any nonzero value will do. The 7 is read back below as 1, while orderGroupFilter is 0, which
  // shows which of the two bytes was used.
  answered.orderGroupEnabled = 7;
  answerTheLoginWithFilter(WireField::of(answered));
  // Without this wrapper a failed ASSERT in the helper would end only the helper, and the checks
  // below would run on a session that is not ready.
  ASSERT_NO_FATAL_FAILURE(loginWithTheUsersFilter());

  const auto sent = standIn.requestsOf(tid::kLogin).at(0).read<FtdReportFilter>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(uint16_t{sent->productFilter}, 0x0002);
  EXPECT_STREQ(sent->instrumentFilter, "cu");
  // On the way out the user's flag goes into orderGroupFilter and orderGroupEnabled stays 0. The
  // answer is read the other way, from orderGroupEnabled.
  EXPECT_EQ(sent->orderGroupFilter, 1);
  EXPECT_EQ(sent->orderGroupEnabled, 0);
  KVTReportFilter kept{};
  session->getReportFilter(&kept);
  EXPECT_EQ(uint16_t{kept.productFilter}, 0x0001);
  EXPECT_STREQ(kept.instrumentFilter, "rb");
  EXPECT_EQ(kept.orderGroupEnabled, 1);

  // While a filter is set the trade flow skips numbers: no warning, and the report is taken.
  const auto skipOne = [&] {
    // Adding 2 leaves out exactly one number: after 5 the report carries 7.
    const uint32_t next = storage->receivedSeqNo(TrackedData::Private) + 2;
    standIn.send({kSeriesPrivate, tid::kOrder, next, 0, kChainLast, {WireField::of(FtdOrder{})}});
    roundTrip(*session);
  };
  LogWatch watch;
  skipOne();
  EXPECT_EQ(watch.count("trade flow is not continuous"), 0u);
  EXPECT_EQ(storage->eventsOf(storage_event::kOrderReport).size(), 1u);

  KVTReportFilter passAll{};
  // A filter that passes all products and names no instrument counts as no filter, so the same gap
  // is warned about again.
  passAll.productFilter = FtdReportFilter::kAllProducts;
  session->setReportFilter(passAll);
  skipOne();
  EXPECT_EQ(watch.count("trade flow is not continuous"), 1u);
  // The second report is taken as well: the filter decides about the warning, not about applying
  // the report.
  EXPECT_EQ(storage->eventsOf(storage_event::kOrderReport).size(), 2u);
}

TEST_F(TradeSessionStages, AnAnswersFilterTooShortToHoldItsOrderGroupFlagLeavesTheUsersOwn) {
  FtdReportFilter answered{};
  answered.productFilter = 0x0001;
  std::memcpy(answered.instrumentFilter, "rb", 2);
  answered.orderGroupEnabled = 7;
  WireField cut = WireField::of(answered);
  // Cutting at the flag's offset keeps bytes 0 to 322 and loses byte 323. Product and instrument
  // are still complete in the field.
  cut.data.resize(offsetof(FtdReportFilter, orderGroupEnabled));
  answerTheLoginWithFilter(cut);
  ASSERT_NO_FATAL_FAILURE(loginWithTheUsersFilter());
  KVTReportFilter kept{};
  session->getReportFilter(&kept);
  // The short field is ignored as a whole. Its 0x0001 and "rb" could have been read, but the
  // user's 0x0002 and "cu" stay.
  EXPECT_EQ(uint16_t{kept.productFilter}, 0x0002);
  EXPECT_STREQ(kept.instrumentFilter, "cu");
  EXPECT_EQ(kept.orderGroupEnabled, 1);
}

class TradeSessionResume : public TradeSessionAgainstStandIn {
 protected:
  static standin::StandInOptions compressed() {
    standin::StandInOptions options;
    options.compressReplay = true;
    options.zipPieceSize = 64;
    return options;
  }
  TradeSessionResume() : TradeSessionAgainstStandIn(TradingDay::sample(), compressed()) {}

  uint32_t publishOrderReport() {
    return standIn.publishPrivate(tid::kOrder, {WireField::of(FtdOrder{})});
  }

  void reopen(uint32_t requestId) {
    // The session notices a lost link on its own time, so this waits for Closed before opening
    // again. The same session object is reused, and with it the sequence numbers it has kept.
    ASSERT_TRUE(eventually([&] { return session->state() == TradeSessionState::Closed; }));
    ASSERT_EQ(session->open(), 0);
    ASSERT_EQ(session->login("880001", "Trade1234", static_cast<int>(requestId)), 0);
  }
};

TEST_F(TradeSessionResume, ADropInMidFrameAndInMidStreamResumesFromTheKeptNumbers) {
  loggedInAndReady();
  publishOrderReport();
  publishOrderReport();
  // Both reports must be applied before output is held back. Otherwise the kept number checked at
  // the end could be lower than 2.
  ASSERT_TRUE(storage->awaitEvents([](const auto& events) {
    return std::count_if(events.begin(), events.end(), [](const StoredEvent& e) {
             return e.eventID == storage_event::kOrderReport;
           }) == 2;
  }));

  // Half of the third report reaches the session, then the link drops.
  standIn.holdOutput();
  publishOrderReport();
  ASSERT_TRUE(standIn.await([&] { return standIn.heldOutput() > 0; }));
  standIn.releaseOutput(standIn.heldOutput() / 2);
  standIn.dropConnection();

  // The next link drops inside the compressed replay of the static data.
  reopen(2);
  constexpr size_t kLoginAnswer = 26 + 723;
  // Exactly the login answer of 26 + 723 = 749 bytes is let through. The session can then
  // subscribe while everything after it is still held.
  ASSERT_TRUE(standIn.await([&] { return standIn.heldOutput() >= kLoginAnswer; }));
  standIn.releaseOutput(kLoginAnswer);
  ASSERT_TRUE(standIn.await([&] { return standIn.requestsOf(tid::kSubscribe).size() == 4; }));
  constexpr size_t kSubscribeAnswer = 26 + 9 * (4 + 32);
  // The answer takes 26 + 9 * 36 = 350 bytes. With more than 550 held and 500 released, the link
  // ends 150 bytes into the replay with more still to come.
  ASSERT_TRUE(standIn.await([&] { return standIn.heldOutput() > kSubscribeAnswer + 200; }));
  standIn.releaseOutput(kSubscribeAnswer + 150);
  standIn.dropConnection();
  // Output is resumed only after the drop. The other way round, the held rest of the replay would
  // still reach the session.
  standIn.resumeOutput();

  standIn.setToken(0, 0x51000077);
  reopen(3);
  // The second "ready" belongs to the third login, as the second was cut off before its data were
  // complete.
  ASSERT_TRUE(user.await("ready", 2));
  roundTrip(*session);

  // The third login asked for the data from the numbers the first one left.
  const TradingDay day = standIn.day();
  const auto subscriptions = standIn.requestsOf(tid::kSubscribe);
  ASSERT_EQ(subscriptions.size(), 7u);  // three, one cut short, three
  std::map<uint16_t, uint32_t> from;
  // Index 4 is the first subscription of the third login, after three of the first and one of the
  // second. Index 6 is its trade flow.
  for (const auto& [topic, start] : topicsOf(subscriptions[4])) from[topic] = start;
  EXPECT_EQ(from[2], day.topics.at(2).size());
  EXPECT_EQ(from[3], day.topics.at(3).size());
  EXPECT_EQ(from[0], 0u);  // the front list is always replayed whole
  // The half-received report did not move the number. The flow starts again at 2, and the third
  // report arrives whole, which gives the three reports counted below.
  EXPECT_EQ(topicsOf(subscriptions[6]).at(0).second, 2u);  // two reports were applied

  // Nothing was applied twice but what is replayed whole at every login.
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> seen;
  for (const StoredEvent& event : storage->events()) {
    if (event.eventID == storage_event::kExchangeFrontList ||
        event.eventID == storage_event::kPreFund ||
        event.eventID == storage_event::kInstrumentStatus || event.seqSeries == 0) {
      continue;
    }
    // insert() returns false when the same event, series and number was already seen, so a record
    // applied twice fails here with its numbers.
    EXPECT_TRUE(seen.insert({event.eventID, event.seqSeries, event.seqNo}).second)
        << event.eventID << " " << event.seqNo;
  }
  EXPECT_EQ(storage->eventsOf(storage_event::kOrderReport).size(), 3u);

  // Orders carry the token of the last login.
  KVTInstrument copper{};
  std::memcpy(copper.instrumentID, "cu2605", 6);
  // The instrument is put into the storage with its exchange before the order that refers to it is
  // entered.
  storage->place(&copper, standin::kExchangeShfe);
  KVTOrderRequest order{};
  order.direction = 1;
  order.volume = 1;
  order.price = 1;
  order.instrument = &copper;
  ASSERT_EQ(session->operate(kOpInsertOrder, &order, sizeof(order), 41), 0);
  ASSERT_TRUE(standIn.await([&] { return !standIn.fastMessages().empty(); }));
  EXPECT_EQ(uint32_t{standin::headOf(standIn.fastMessages().at(0)).token}, 0x51000077u);
}

}  // namespace
}  // namespace kvt::testing_support

namespace kvt::testing_support {
namespace {

TEST_F(TradeSessionStages, HandedToTheTaskServiceEachPacketCarriesItsOwnCopy) {
  open();
  // Switched on before the login, so the whole initial data go through the task service. As many
  // instrument events as the day has records means none was lost or added on the way.
  session->setAsynchronousDispatch(true);
  ASSERT_EQ(session->login("880001", "Trade1234", 1), 0);
  ASSERT_TRUE(user.await("ready"));
  EXPECT_EQ(storage->eventsOf(storage_event::kInstrument).size(),
            standIn.day().topics.at(2).size());
}

}  // namespace
}  // namespace kvt::testing_support
