#pragma once

// A stand-in for the broker's trading system, for tests, the demo and the benchmarks. It listens
// on loopback TCP (the query link: login, subscriptions, queries, answers and reports), UDP (the
// fast path: orders and cancels) and TCP again (the market-data front) at ports the system
// picks, and serves one trading day on a thread of its own.
//
// By default it behaves like a trading system that accepts everything sound: it logs the
// account in, replays the topics from the numbers asked for (plain or as a compressed stream),
// answers queries and keep-alives, takes orders, fills those that cross its price and honours
// cancels, and keeps its private flow for the next subscription. Its market-data front logs the
// account in and answers keep-alives; ticks go out when a test pushes them. A test can script
// any answer, hold and release the bytes it sends, drop either link, make the market-data front
// misbehave, change a token and restart with a new runtime id or trading day.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/await_limit.h"
#include "support/fast_message_decoder.h"
#include "support/standin_wire.h"
#include "support/trading_day.h"

namespace kvt::standin {

/// Message ids of the FTDC header, as the stand-in receives and sends them.
namespace tid {
inline constexpr uint32_t kLogin = 0x1001;
inline constexpr uint32_t kLoginAnswer = 0x1002;
inline constexpr uint32_t kLogout = 0x1003;
inline constexpr uint32_t kLogoutAnswer = 0x1004;
inline constexpr uint32_t kInsertRsp = 0x1006;
inline constexpr uint32_t kActionRsp = 0x1008;
inline constexpr uint32_t kPasswordChange = 0x100f;
inline constexpr uint32_t kPasswordAnswer = 0x1010;
inline constexpr uint32_t kSubscribe = 0x1f01;
inline constexpr uint32_t kSubscribeAnswer = 0x1f02;
inline constexpr uint32_t kAccountQuery = 0x4001;
inline constexpr uint32_t kAccountAnswer = 0x4002;
inline constexpr uint32_t kTrade = 0x5001;
inline constexpr uint32_t kOrder = 0x5002;
inline constexpr uint32_t kQuote = 0x5004;
inline constexpr uint32_t kCombOrder = 0x5005;
inline constexpr uint32_t kInsertError = 0x6081;
inline constexpr uint32_t kActionError = 0x6082;
inline constexpr uint32_t kQuoteInsertError = 0x6083;
inline constexpr uint32_t kQuoteActionError = 0x6084;
inline constexpr uint32_t kCombOrderError = 0x6088;
inline constexpr uint32_t kQuoteDemandReport = 0x9004;
inline constexpr uint32_t kQuoteDemandError = 0x9005;
inline constexpr uint32_t kPrivateEvent = 0x1000b;
inline constexpr uint32_t kInsertSysRsp = 0x10017;
inline constexpr uint32_t kActionSysRsp = 0x10018;
inline constexpr uint32_t kCombOrderSysRsp = 0x10019;
inline constexpr uint32_t kExecInsertSysRsp = 0x1001a;
inline constexpr uint32_t kExecActionSysRsp = 0x1001b;
inline constexpr uint32_t kExecInsertError = 0x1001e;
inline constexpr uint32_t kExecActionError = 0x1001f;
inline constexpr uint32_t kExecOrder = 0x10020;
inline constexpr uint32_t kQuoteInsertSysRsp = 0x10023;
inline constexpr uint32_t kQuoteActionSysRsp = 0x10024;
inline constexpr uint32_t kQuoteDemandSysRsp = 0x10025;
inline constexpr uint32_t kBatchActionSysRsp = 0x10026;
inline constexpr uint32_t kInvoke = 0x10028;
inline constexpr uint32_t kInvokeAnswer = 0x10029;
inline constexpr uint32_t kMassOrderActionSysRsp = 0x10031;
inline constexpr uint32_t kMassQuoteActionSysRsp = 0x10032;
inline constexpr uint32_t kMarketData = 0x5802;  // on the market-data link
}  // namespace tid

/// Wire order statuses of the order reports.
inline constexpr char kWireAllTraded = '0';
inline constexpr char kWirePartTradedQueuing = '1';
inline constexpr char kWireNoTradeQueuing = '3';
inline constexpr char kWireCanceled = '5';

/// The event id of the record that ends each stage of the initial data.
inline constexpr int32_t kEventInitialData = 1;
/// Most entries one initial-data record holds.
inline constexpr size_t kInitialDataEntriesPerRecord = 8;

#pragma pack(push, 1)
/// One entry of an initial-data record: a topic and its highest number.
struct InitialDataEntry {
  int16_t topic;
  int32_t seqNo;
  uint8_t reserved[26];
};
static_assert(sizeof(InitialDataEntry) == 32 && offsetof(InitialDataEntry, seqNo) == 2);
#pragma pack(pop)

/// What the stand-in answers to one request or message: frames in sending order. A script may
/// add, change or take out frames before they go. Reports it puts on the private flow are kept
/// there even when a script takes them out of the reply, as if lost on the way.
struct Reply {
  std::vector<OutFrame> frames;
  bool dropLinkAfter = false;  // close the link once these frames are out

  OutFrame* find(uint32_t tid);
};

/// An order the stand-in holds.
struct StandInOrder {
  uint32_t systemNo;
  uint32_t localNo;
  uint32_t requestID;
  uint32_t instrumentIndex;
  std::string instrumentID;
  InsertTerms terms;
  uint8_t insertType;
  double price;
  int32_t volume;
  int32_t minVolume;
  int32_t traded;
  char status;  // a wire order status
  uint8_t exchangeFront;
  int32_t userRef;
};

/// How the stand-in serves, beyond its trading day.
struct StandInOptions {
  bool compressReplay = false;  // replay topics as one compressed stream per subscription
  size_t zipPieceSize = 1024;   // compressed bytes per stream packet
  bool echoKeepAlive = true;    // answer each keep-alive with one
  /// Keeps every frame and datagram the client sends for `requests()`, `mdRequests()`,
  /// `fastMessages()` and `datagramLengths()`, which stay empty without it. A long run that
  /// never reads them (a fuzzer) turns it off, so that the stand-in's memory stays flat.
  bool keepTraffic = true;
  /// Called on the stand-in's thread once the bytes carrying order reports are all written:
  /// each report's local order number, the bytes of that write, and the steady-clock time
  /// taken just before it. For measuring what the client makes of a report once it is sent.
  std::function<void(uint32_t localNo, size_t bytes, std::chrono::steady_clock::time_point)>
      reportWritten;
  /// Called on the stand-in's thread once the market-data link's bytes are all written: the
  /// bytes of that write and the steady-clock time taken just before it, as `reportWritten`.
  std::function<void(size_t bytes, std::chrono::steady_clock::time_point)> marketDataWritten;
  /// The private flow is replayed from this many numbers before the one asked, as a trading
  /// system does that resends what the client may have missed.
  uint32_t replayOverlap = 0;
};

/// How the market-data front treats the links it is offered.
enum class MdFront {
  Serve,            // logs the account in, answers keep-alives, sends what is pushed
  Mute,             // accepts and never answers
  RefuseAndClose,   // accepts, refuses the login and closes the link
  AcceptThenClose,  // closes every link as soon as it is accepted
  Refuse,           // listens no more: connects are refused
};

class TradingSystemStandIn {
 public:
  using RequestScript = std::function<void(TradingSystemStandIn&, const ClientPacket&, Reply&)>;
  using FastScript = std::function<void(TradingSystemStandIn&, const FastMessage&, Reply&)>;

  using Options = StandInOptions;

  /// A restart: the link drops, and the trading system comes back with what changed. A new
  /// trading day starts with an empty private flow and no orders.
  struct Restart {
    std::optional<uint32_t> runtimeID;
    std::optional<std::string> tradingDay;
  };

  /// Asked of the kernel for the order socket; it grants up to its own limit.
  static constexpr int kUdpReceiveBufferBytes = 4 << 20;

  explicit TradingSystemStandIn(TradingDay day = TradingDay::sample(), Options options = {});
  ~TradingSystemStandIn();
  TradingSystemStandIn(const TradingSystemStandIn&) = delete;
  TradingSystemStandIn& operator=(const TradingSystemStandIn&) = delete;

  /// Listens on 127.0.0.1 at ports the system picks and starts serving; false when a socket
  /// cannot be had.
  bool start();
  /// Closes every socket and joins the thread; prompt, and safe to call twice.
  void stop();
  uint16_t tcpPort() const { return tcpPort_; }
  uint16_t udpPort() const { return udpPort_; }
  uint16_t mdPort() const { return mdPort_; }

  // Scripts. They run on the stand-in's thread; an empty function restores the default.
  void scriptRequest(uint32_t requestTid, RequestScript script);
  void scriptFast(FastKind kind, FastScript script);
  /// What the stand-in answers when no script is set; scripts may start from it.
  void answerByDefault(const ClientPacket& request, Reply& reply);
  void answerByDefault(const FastMessage& message, Reply& reply);

  // Traffic the client did not ask for.
  /// Sends a frame as it stands.
  void send(const OutFrame& frame);
  /// Sends any bytes, broken frames included.
  void sendBytes(const Bytes& bytes);
  void sendKeepAlive();
  /// Appends a frame to the private flow under the next number and sends it when the client
  /// follows the trade flow; the number given.
  uint32_t publishPrivate(uint32_t frameTid, std::vector<WireField> fields, uint32_t requestID = 0);

  // The link.
  /// From now on bytes wait instead of going out; `releaseOutput` lets the next ones through.
  /// With both a frame can be cut anywhere and its rest held back.
  void holdOutput();
  void releaseOutput(size_t bytes);
  /// Sends all that waits and stops holding.
  void resumeOutput();
  /// Closes the client's link at once; bytes still waiting are lost.
  void dropConnection();
  void restart(const Restart& change);
  /// The token the next login gives for exchange `exchange` (its place in the day's list).
  /// Messages that carry another one are refused from then on.
  void setToken(size_t exchange, uint32_t token);
  void setPrice(uint32_t instrumentIndex, double price);
  /// Changes how the next subscriptions are served.
  void setOptions(const Options& options);
  Options options() const;
  /// Trades `lots` of the resting order of local number `localNo` at `price` and reports the
  /// trade and the order on the private flow; false when there is no such order resting or it
  /// has fewer lots left.
  bool fill(uint32_t localNo, int32_t lots, double price);

  // The market-data link.
  /// From now on the front treats new links this way; a link it holds stays.
  void setMdFront(MdFront front);
  /// Sends one market-data packet per record on the market-data link, or all of them inside
  /// one compressed stream; nothing when no link is open.
  void pushMarketData(const std::vector<FtdMarketData>& records, bool compressed = false);
  /// Sends any bytes on the market-data link, broken frames included; nothing when no link is
  /// open.
  void sendMdBytes(const Bytes& bytes);
  /// Closes the market-data link at once.
  void dropMdConnection();

  // What happened. Every accessor may be called from any thread, and from scripts.
  /// Waits until `condition` holds, checking it after every event; false when the limit passed.
  bool await(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = testing_support::kAwaitLimit);
  /// Every frame the client sent, keep-alives included, in order.
  std::vector<ClientPacket> requests() const;
  std::vector<ClientPacket> requestsOf(uint32_t requestTid) const;
  std::vector<FastMessage> fastMessages() const;
  std::vector<StandInOrder> orders() const;
  /// The order of local number `localNo`, the latest when several share it.
  std::optional<StandInOrder> orderOf(uint32_t localNo) const;
  std::vector<OutFrame> privateFlow() const;
  size_t connections() const;  // links accepted so far
  bool linked() const;
  bool loggedIn() const;
  /// Every frame the client sent on the market-data link, keep-alives included, in order.
  std::vector<ClientPacket> mdRequests() const;
  size_t mdConnections() const;  // market-data links accepted so far
  bool mdLinked() const;
  bool mdLoggedIn() const;
  size_t keepAlivesReceived() const;
  size_t warmUpsReceived() const;
  size_t badDatagrams() const;
  /// The length of every fast-path datagram received, in order.
  std::vector<size_t> datagramLengths() const;
  size_t heldOutput() const;
  /// Bytes written to client links so far.
  size_t outputSent() const;
  TradingDay day() const;

 private:
  using Lock = std::unique_lock<std::recursive_mutex>;

  /// One accepted TCP link: its descriptor, the client's frames being cut out of it, and the
  /// bytes waiting to go.
  struct Link {
    int fd = -1;
    ClientFrameReader reader;
    /// Bytes queued for the link; those before `sentUpTo` have gone. They are dropped once all
    /// have gone, so that a large answer sent in many pieces is not moved again for each piece.
    Bytes out;
    size_t sentUpTo = 0;

    bool open() const { return fd >= 0; }
    size_t pending() const { return out.size() - sentUpTo; }
    void queue(const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
    void close();
    /// Reads all that waits and hands over each whole frame in order; a handler may close the
    /// link. False when the client went or sent something that is no frame.
    bool receive(const std::function<void(const ClientPacket&)>& handle);
    /// Sends up to `allowed` bytes of `out`: the count sent, or -1 when the link broke.
    int64_t flush(size_t allowed);
  };

  void run();
  /// Runs `command` on the stand-in's thread and waits for it; at once when already there.
  void onWorker(const std::function<void()>& command);
  void wake();
  void acceptLink();
  void receiveTcp();
  void receiveUdp();
  void writeOut();
  void closeLink();
  void acceptMdLink();
  void closeMdLink();
  void handleMdRequest(const ClientPacket& packet);
  /// Whether a login names the day's account with its password.
  bool admits(const ClientPacket& login) const;
  void queue(const Reply& reply);
  void queueBytes(const Bytes& bytes);
  void notifyChanged();

  void handleRequest(const ClientPacket& packet);
  void handleFast(const FastMessage& message);

  // Default answers to the requests.
  void answerLogin(const ClientPacket& request, Reply& reply);
  void answerLogout(const ClientPacket& request, Reply& reply);
  void answerPasswordChange(const ClientPacket& request, Reply& reply);
  void answerSubscribe(const ClientPacket& request, Reply& reply);
  void answerAccountQuery(const ClientPacket& request, Reply& reply);
  void answerInvoke(const ClientPacket& request, Reply& reply);

  // Default answers to the fast-path messages, one per kind; `refusal` is the code when the
  // message names no exchange of the account (a stale token), else 0.
  void answerFast(const KvtOrderInsertMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtOrderActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtExecOrderInsertMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtExecOrderActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtQuoteInsertMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtQuoteInsertExMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtQuoteActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtQuoteDemandMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtBatchOrderActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtMassOrderActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtMassQuoteActionMessage& m, int32_t refusal, Reply& reply);
  void answerFast(const KvtCombPositionInsertMessage& m, int32_t refusal, Reply& reply);

  const DayExchange* exchangeOf(const FastHead& head) const;
  StandInOrder* findOrder(uint32_t systemNo, uint32_t localNo);
  /// Cancels a resting order and reports it; false when it is finished already.
  bool cancelOrder(StandInOrder& order, Reply& reply);
  void fillOrder(StandInOrder& order, Reply& reply);
  void tradeOrder(StandInOrder& order, int32_t lots, double price, Reply& reply);
  void reportOrder(const StandInOrder& order, Reply& reply);
  uint32_t appendPrivate(uint32_t frameTid, std::vector<WireField> fields, uint32_t requestID,
                         Reply& reply);
  OutFrame answerFrame(uint32_t answerTid, uint32_t requestID, int32_t error,
                       std::vector<WireField> data);
  std::vector<OutFrame> replayOf(uint16_t topic, uint32_t after) const;
  uint32_t highestOf(uint16_t topic) const;

  // Set before the thread starts, read-only after.
  uint16_t tcpPort_ = 0;
  uint16_t udpPort_ = 0;
  uint16_t mdPort_ = 0;
  int listenFd_ = -1;
  int udpFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread worker_;
  std::thread::id workerId_;

  mutable std::recursive_mutex mutex_;
  std::condition_variable_any changed_;
  bool stopping_ = false;
  std::vector<std::function<void()>> commands_;
  uint64_t commandsDone_ = 0;
  uint64_t commandsPosted_ = 0;

  TradingDay day_;
  Options options_;
  std::string passwordDigest_;
  std::map<uint32_t, RequestScript> requestScripts_;
  std::map<FastKind, FastScript> fastScripts_;

  // The link and its session.
  Link link_;
  bool holding_ = false;
  size_t releasable_ = 0;
  bool dropWhenSent_ = false;
  bool loggedIn_ = false;
  bool followsTradeFlow_ = false;
  uint32_t dialogSeqNo_ = 0;
  uint32_t streamSeqNo_ = 0;
  // Order reports waiting in `out_`, for `reportWritten`.
  std::vector<uint32_t> reportsUnwritten_;

  // The market-data front and its link.
  int mdListenFd_ = -1;  // closed while the front refuses
  Link mdLink_;
  MdFront mdFront_ = MdFront::Serve;
  bool mdLoggedIn_ = false;
  bool mdDropWhenSent_ = false;
  uint32_t mdSeqNo_ = 0;

  // The trading system's own state.
  std::vector<OutFrame> privateFlow_;
  std::vector<StandInOrder> orders_;
  uint32_t nextSystemNo_ = 1;
  uint32_t nextTradeID_ = 1;

  // What was seen.
  std::vector<ClientPacket> requests_;
  std::vector<FastMessage> fast_;
  size_t connections_ = 0;
  std::vector<ClientPacket> mdRequests_;
  size_t mdConnections_ = 0;
  size_t keepAlives_ = 0;
  size_t warmUps_ = 0;
  size_t badDatagrams_ = 0;
  std::vector<size_t> datagramLengths_;
  size_t outputSent_ = 0;
};

}  // namespace kvt::standin
