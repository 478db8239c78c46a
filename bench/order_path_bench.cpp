// The order path through the shared library against the stand-in trading system in a process
// of its own: each order-entry call beside a bare send of one 64-byte datagram to the same
// port, a report's way from the server's write to onOrder beside a bare thread's recv, login
// to ready by the size of the day, and the heap an order with one trade keeps.
#include <benchmark/benchmark.h>
#include <kvt/kvt_api.h>
#include <kvt/kvt_c_api.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "allocation_hook.h"
#include "ratio_table.h"
#include "standin_process.h"

namespace kvt::bench {
namespace {

constexpr size_t kOrderMessageBytes = 64;
constexpr const char* kFuture = "cu2606";
constexpr const char* kOption = "cu2606C72000";
constexpr uint8_t kBySystemID = 1;

int64_t orderCalls() {
  return quick() ? 200 : 2000;
}
/// A fresh process each: three to a repetition, so that the median of the repetitions is the
/// median of many.
int64_t loginsPerRepetition() {
  return quick() ? 1 : 3;
}
int64_t latencyCalls() {
  return quick() ? 50 : 400;
}
/// Orders counted for the heap per order, after a tenth as many that make the day's containers.
int64_t filledOrders() {
  return quick() ? 2000 : 20000;
}

using Settings = std::vector<std::pair<std::string, std::string>>;

/// A stand-in and a trader logged in to it, made on first use and kept for the run, unless
/// `openNow` is false: then the trader is made by `reopen` and ended by `close`.
struct Desk {
  /// The stand-in runs on `standInCore` when it is not negative.
  Desk(const std::string& name, std::vector<std::string> extra, const Settings& settings,
       std::chrono::seconds patience = std::chrono::seconds(20),
       std::chrono::milliseconds rest = std::chrono::milliseconds(0), bool openNow = true,
       int standInCore = -1)
      : standIn(name, std::move(extra), standInCore),
        settings_(settings),
        patience_(patience),
        rest_(rest) {
    if (openNow) reopen();
  }
  /// Logs a new trader in, its local IDs going on from the last one's.
  bool reopen() {
    close();
    trader = std::make_unique<Trader>(standIn, settings_);
    trader->startLocalIDsAt(nextLocalID_);
    ok = standIn.running() && trader->open(patience_, rest_);
    return ok;
  }
  void close() {
    if (trader) nextLocalID_ = trader->nextLocalID();
    trader.reset();
    ok = false;
  }

  StandInProcess standIn;
  std::unique_ptr<Trader> trader;
  bool ok = false;

 private:
  Settings settings_;
  std::chrono::seconds patience_;
  std::chrono::milliseconds rest_;
  int32_t nextLocalID_ = 1;
};

/// A trader whose TCP worker spins between reads spins between the rows too, taking its core
/// from whatever runs there, the bare receivers included: such a desk is logged in for one
/// repetition of its own row at a time.
class ForThisRepetition {
 public:
  explicit ForThisRepetition(Desk& desk) : desk_(desk) { desk_.reopen(); }
  ~ForThisRepetition() { desk_.close(); }
  ForThisRepetition(const ForThisRepetition&) = delete;
  ForThisRepetition& operator=(const ForThisRepetition&) = delete;

 private:
  Desk& desk_;
};

std::string stampPath(const std::string& name) {
  return workDirectory() + "/" + name + ".stamps";
}

Desk& orderDesk() {
  static Desk desk("orders", {}, {});
  return desk;
}

/// The cores the bench may use, as it started.
const cpu_set_t& allowedCores() {
  static const cpu_set_t allowed = [] {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) != 0) CPU_ZERO(&cores);
    return cores;
  }();
  return allowed;
}

/// The `rank`-th core from the end of the allowed ones, or -1.
int lastAllowedCore(int rank) {
  const cpu_set_t& allowed = allowedCores();
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
    if (CPU_ISSET(cpu, &allowed) && rank-- == 0) return cpu;
  }
  return -1;
}

/// The core that receives in every report row: the library's TCP worker and the bare receiver
/// alike, so that no row's median depends on where the scheduler put its thread. The last core
/// the bench may use, away from the first ones where the machine's other work tends to start.
int receivingCore() {
  return lastAllowedCore(0);
}

/// The core that writes in every report row: the stand-in that answers the library and the
/// bare writer alike. A write's way to the receiver depends on where it starts: on a virtual
/// machine the same blocked receive took about 3 µs from a writer on the receiver's core and 10
/// to 13 µs from the others, so a writer the scheduler places gives each row a median of its
/// own. None (-1) with fewer than three cores: the waiting thread needs one besides the two.
int writingCore() {
  return CPU_COUNT(&allowedCores()) < 3 ? -1 : lastAllowedCore(1);
}

/// Keeps the calling thread on `core` (or, when `core` is negative, off the receiving and
/// writing cores) while it lives; with no cores to set aside, leaves the thread where it is.
class OnCore {
 public:
  explicit OnCore(int core) {
    if (receivingCore() < 0 || writingCore() < 0) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (core >= 0) {
      CPU_SET(core, &cores);
    } else {
      CPU_OR(&cores, &cores, &allowedCores());
      CPU_CLR(receivingCore(), &cores);
      CPU_CLR(writingCore(), &cores);
    }
    pinned_ = ::pthread_getaffinity_np(::pthread_self(), sizeof before_, &before_) == 0 &&
              ::pthread_setaffinity_np(::pthread_self(), sizeof cores, &cores) == 0;
  }
  ~OnCore() {
    if (pinned_) ::pthread_setaffinity_np(::pthread_self(), sizeof before_, &before_);
  }
  OnCore(const OnCore&) = delete;
  OnCore& operator=(const OnCore&) = delete;

 private:
  cpu_set_t before_{};
  bool pinned_ = false;
};

Settings onReceivingCore(Settings settings) {
  settings.emplace_back("TCP_WORKER_CORE_ID", std::to_string(receivingCore()));
  return settings;
}

/// Calculators on (their default) and the TCP worker never resting between reads.
Desk& spinningDesk() {
  static Desk desk("spinning", {"--stamps", stampPath("spinning")},
                   onReceivingCore({{"WIN_TCP_INTERVAL", "0"}}), std::chrono::seconds(20),
                   std::chrono::milliseconds(0), false, writingCore());
  return desk;
}

Desk& defaultDesk() {
  static Desk desk("default", {"--stamps", stampPath("default")}, onReceivingCore({}),
                   std::chrono::seconds(20), std::chrono::milliseconds(0), true, writingCore());
  return desk;
}

KVTOrderRequest limitOrder(Trader& trader, double price) {
  KVTOrderRequest order = {};
  order.localOrderID = trader.nextLocalID();
  order.direction = KVT_DIRECTION_BUY;
  order.price = price;
  order.volume = 1;
  order.instrument = trader.instrument(kFuture);
  return order;
}

/// Far below the stand-in's price: the order rests.
double restingPrice(Trader& trader) {
  const KVTInstrument* instrument = trader.instrument(kFuture);
  const double lower = instrument->getMarketData()->lowerLimitPrice;
  return lower > 0 ? lower : instrument->getMarketData()->preSettlementPrice * 0.9;
}

/// At the upper limit: the order crosses the stand-in's price and fills at once.
double crossingPrice(Trader& trader) {
  const KVTInstrument* instrument = trader.instrument(kFuture);
  const double upper = instrument->getMarketData()->upperLimitPrice;
  return upper > 0 ? upper : instrument->getMarketData()->preSettlementPrice * 1.1;
}

/// Marks a run failed before its loop starts, and still enters the loop, which then runs no
/// iteration: the run keeps the iteration count of the other repetitions. Google Benchmark
/// checks that count when it takes the repetitions' statistics, and aborts the program on a
/// run that failed before its loop (its count is 0).
void skipBeforeLoop(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  for (auto _ : state) {
  }
}

bool usable(benchmark::State& state, const Desk& desk) {
  if (desk.ok) return true;
  skipBeforeLoop(state, "no session with the stand-in");
  return false;
}

/// Latencies are skewed by the machine's other work: the row takes the median of every event,
/// beside the per-repetition mean that the time column shows.
class Latencies {
 public:
  void reserve(int64_t count) { samples_.reserve(static_cast<size_t>(count)); }
  void add(int64_t nanos) { samples_.push_back(nanos); }
  void report(benchmark::State& state, const char* counter = "median_ns") {
    if (samples_.empty()) return;
    auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
    std::nth_element(samples_.begin(), middle, samples_.end());
    state.counters[counter] = static_cast<double>(*middle);
  }

 private:
  std::vector<int64_t> samples_;
};

void reportAllocations(benchmark::State& state, uint64_t allocations) {
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

/// A quote on the option, both sides resting.
KVTQuoteRequest twoSidedQuote(Trader& trader) {
  KVTQuoteRequest quote = {};
  quote.localOrderID = trader.nextLocalID();
  quote.bidPrice = 800;
  quote.bidVolume = 1;
  quote.askPrice = 900;
  quote.askVolume = 1;
  quote.instrument = trader.instrument(kOption);
  return quote;
}

// --- Order entry beside a bare send ------------------------------------------------------

/// The datagrams the library sends for an order, a cancel by local number and a quote, caught
/// by a socket of the bench's own that takes the place of the trading system's fast port. The
/// trader that sends them logs in to a stand-in of its own: every stand-in serves the same day,
/// with the same tokens, so the bytes are good for the order desk's stand-in too.
struct Datagrams {
  std::vector<uint8_t> insert;
  std::vector<uint8_t> cancel;
  std::vector<uint8_t> quote;
  bool ok = false;
};

std::vector<uint8_t> caught(int tap) {
  uint8_t buffer[512];
  const ssize_t n = ::recv(tap, buffer, sizeof buffer, 0);
  return n > 0 ? std::vector<uint8_t>(buffer, buffer + n) : std::vector<uint8_t>{};
}

const Datagrams& datagrams() {
  static const Datagrams all = [] {
    Datagrams made;
    const int tap = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(tap, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(tap, reinterpret_cast<sockaddr*>(&address), &length);
    const timeval patience{10, 0};
    ::setsockopt(tap, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    {
      Desk desk("datagrams", {}, {{"TRADE_SERVER_PORT", std::to_string(ntohs(address.sin_port))}});
      if (desk.ok) {
        KVTApi& api = desk.trader->api();
        if (api.insertOrder(limitOrder(*desk.trader, restingPrice(*desk.trader))) == 0) {
          made.insert = caught(tap);
        }
        // By a system number, which the library sends without looking the order up.
        const KVTExchange* exchange = desk.trader->instrument(kFuture)->getExchange();
        if (api.cancelOrder(kBySystemID, 1, exchange) == 0) made.cancel = caught(tap);
        KVTQuoteRequest quote = twoSidedQuote(*desk.trader);
        if (api.insertQuote(quote) == 0) made.quote = caught(tap);
      }
    }
    ::close(tap);
    made.ok = made.insert.size() == kOrderMessageBytes &&
              made.cancel.size() == kOrderMessageBytes && !made.quote.empty();
    if (!made.ok) std::fprintf(stderr, "the library's datagrams were not caught\n");
    return made;
  }();
  return all;
}

/// Sends the library's own datagrams from a socket of its own to the order desk's port, each
/// with local numbers of its own far above the trader's, so that the trading system decodes,
/// books and answers each as it does the library's: the same receiver doing the same work.
class BareSender {
 public:
  static constexpr uint32_t kFirstLocalNo = 1u << 24;

  explicit BareSender(uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  ~BareSender() { ::close(fd_); }
  BareSender(const BareSender&) = delete;
  BareSender& operator=(const BareSender&) = delete;

  /// An order that rests; its local number.
  uint32_t insert() {
    const uint32_t localNo = nextLocalNo_++;
    return send(datagrams().insert, kLocalNoAt, localNo) ? localNo : 0;
  }
  /// Cancels the bare order `localNo`, by its local number.
  bool cancel(uint32_t localNo) { return send(datagrams().cancel, kCanceledLocalNoAt, localNo); }
  bool quote() { return send(datagrams().quote, kLocalNoAt, nextLocalNo_++); }

 private:
  // Where the numbers lie in the fast path's messages.
  static constexpr size_t kSeqNoAt = 6;
  static constexpr size_t kLocalNoAt = 14;  // an insert's local number; a cancel's own
  static constexpr size_t kCanceledSystemNoAt = 18;
  static constexpr size_t kCanceledLocalNoAt = 23;

  bool send(const std::vector<uint8_t>& datagram, size_t numberAt, uint32_t number) {
    std::memcpy(message_, datagram.data(), datagram.size());
    std::memcpy(message_ + kSeqNoAt, &seqNo_, sizeof seqNo_);
    ++seqNo_;
    std::memcpy(message_ + numberAt, &number, sizeof number);
    if (numberAt == kCanceledLocalNoAt) {
      const uint32_t bySystemNo = 0;
      std::memcpy(message_ + kCanceledSystemNoAt, &bySystemNo, sizeof bySystemNo);
      std::memcpy(message_ + kLocalNoAt, &nextActionNo_, sizeof nextActionNo_);
      ++nextActionNo_;
    }
    return ::send(fd_, message_, datagram.size(), 0) == static_cast<ssize_t>(datagram.size());
  }

  int fd_;
  uint8_t message_[512] = {};
  uint32_t seqNo_ = 1u << 30;
  uint32_t nextLocalNo_ = kFirstLocalNo;
  uint32_t nextActionNo_ = kFirstLocalNo;
};

BareSender& bareSender() {
  static BareSender sender(orderDesk().standIn.udpPort());
  return sender;
}

bool entryUsable(benchmark::State& state, const Desk& desk) {
  if (!usable(state, desk)) return false;
  if (datagrams().ok) return true;
  skipBeforeLoop(state, "no datagram of the library's to send bare");
  return false;
}

/// Each iteration makes one library call and one bare send of the same datagram, the two in
/// turn first, each timed on its own: the two medians come from the same moments of the run.
class EntryPair {
 public:
  explicit EntryPair(benchmark::State& state) : state_(state) {
    call_.reserve(state.max_iterations);
    bare_.reserve(state.max_iterations);
  }
  template <class Call, class Bare>
  bool once(Call call, Bare bare) {
    const bool callFirst = turn_++ % 2 == 0;
    bool ok = callFirst ? time(call_, call) : true;
    ok = time(bare_, bare) && ok;
    if (!callFirst) ok = time(call_, call) && ok;
    return ok;
  }
  void report() {
    call_.report(state_, "median_ns");
    bare_.report(state_, "bare_median_ns");
  }

 private:
  template <class Action>
  static bool time(Latencies& into, Action action) {
    const int64_t start = steadyNanos();
    const bool ok = action();
    into.add(steadyNanos() - start);
    return ok;
  }

  benchmark::State& state_;
  Latencies call_;
  Latencies bare_;
  uint64_t turn_ = 0;
};

void BM_InsertOrder(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!entryUsable(state, desk)) return;
  BareSender& bare = bareSender();
  KVTOrderRequest order = limitOrder(*desk.trader, restingPrice(*desk.trader));
  EntryPair pair(state);
  int failures = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    failures += !pair.once(
        [&] {
          order.localOrderID = desk.trader->nextLocalID();
          ThreadAllocations counted;
          const bool ok = desk.trader->api().insertOrder(order) == 0;
          allocations += counted.count();
          return ok;
        },
        [&] { return bare.insert() != 0; });
  }
  pair.report();
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("insertOrder refused");
}

void BM_CancelOrder(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!entryUsable(state, desk)) return;
  BareSender& bare = bareSender();
  Recorder& recorder = desk.trader->recorder();
  // One resting order of each kind for each cancel, each in the book before the timing starts:
  // the bare ones go first, so they are booked once the trader's last one is.
  std::vector<uint32_t> bareResting;
  for (int64_t n = 0; n < state.max_iterations; ++n) bareResting.push_back(bare.insert());
  std::vector<const KVTOrder*> resting;
  for (int64_t n = 0; n < state.max_iterations; ++n) {
    const KVTOrderRequest order = limitOrder(*desk.trader, restingPrice(*desk.trader));
    if (desk.trader->api().insertOrder(order) != 0 ||
        !Recorder::await([&] { return recorder.queued[order.localOrderID].load() != nullptr; })) {
      skipBeforeLoop(state, "no resting order");
      return;
    }
    resting.push_back(recorder.queued[order.localOrderID].load());
  }
  size_t next = 0;
  EntryPair pair(state);
  int failures = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    failures += !pair.once(
        [&] {
          ThreadAllocations counted;
          const bool ok = desk.trader->api().cancelOrder(resting[next]) == 0;
          allocations += counted.count();
          return ok;
        },
        [&] { return bare.cancel(bareResting[next]); });
    ++next;
  }
  pair.report();
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("cancelOrder refused");
}

void BM_InsertQuote(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!entryUsable(state, desk)) return;
  BareSender& bare = bareSender();
  KVTQuoteRequest quote = twoSidedQuote(*desk.trader);
  EntryPair pair(state);
  int failures = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    failures += !pair.once(
        [&] {
          quote.localOrderID = desk.trader->nextLocalID();
          ThreadAllocations counted;
          const bool ok = desk.trader->api().insertQuote(quote) == 0;
          allocations += counted.count();
          return ok;
        },
        [&] { return bare.quote(); });
  }
  pair.report();
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("insertQuote refused");
}

/// A session made through the C API, on a stand-in of its own, as a C program makes it.
class CDesk {
 public:
  static constexpr int kHandle = 0;

  CDesk() : standIn_("c-orders") {
    KVTSpiCallbacks callbacks = {};
    callbacks.onReadyToTrade = [](const KVTAccount*) { ready().store(true); };
    ok = standIn_.running() && CKVTInit(standIn_.configPath().c_str(), &callbacks, kHandle) == 0 &&
         CKVTStart(kHandle) == 0 && CKVTLogin(kHandle) == 0 &&
         Recorder::await([] { return ready().load(); }, std::chrono::seconds(20));
    if (!ok) std::fprintf(stderr, "the C API's session did not become ready\n");
  }
  ~CDesk() { CKVTRelease(kHandle); }
  CDesk(const CDesk&) = delete;
  CDesk& operator=(const CDesk&) = delete;

  uint16_t udpPort() const { return standIn_.udpPort(); }
  bool ok = false;

 private:
  static std::atomic<bool>& ready() {
    static std::atomic<bool> flag{false};
    return flag;
  }
  StandInProcess standIn_;
};

void BM_InsertOrderThroughC(benchmark::State& state) {
  static CDesk desk;
  if (!desk.ok || !datagrams().ok) {
    skipBeforeLoop(state, "no session through the C API");
    return;
  }
  static BareSender bare(desk.udpPort());
  KVTOrderRequest order = {};
  order.direction = KVT_DIRECTION_BUY;
  order.volume = 1;
  order.instrument = CKVTGetInstrumentByID(kFuture, CDesk::kHandle);
  order.price = order.instrument->getMarketData()->lowerLimitPrice;
  static int32_t nextLocalID = 1;
  EntryPair pair(state);
  int failures = 0;
  for (auto _ : state) {
    failures += !pair.once(
        [&] {
          order.localOrderID = nextLocalID++;
          return CKVTInsertOrder(&order, CDesk::kHandle) == 0;
        },
        [&] { return bare.insert() != 0; });
  }
  pair.report();
  if (failures > 0) state.SkipWithError("CKVTInsertOrder refused");
}

// --- A report's way in -------------------------------------------------------------------

/// Reads the stand-in's stamps as they are written: local order number -> write time.
class Stamps {
 public:
  explicit Stamps(const std::string& path) : path_(path) {}
  ~Stamps() {
    if (file_ != nullptr) std::fclose(file_);
  }
  /// The write that carried the report of `localNo`, waiting for its line.
  bool find(uint32_t localNo, int64_t& writtenNanos, size_t& bytes) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      const auto found = seen_.find(localNo);
      if (found != seen_.end()) {
        writtenNanos = found->second.first;
        bytes = found->second.second;
        return true;
      }
      readMore();
    }
    return false;
  }

 private:
  /// Takes the complete lines written so far; a line the stand-in is still writing waits for
  /// the next look.
  void readMore() {
    if (file_ == nullptr) file_ = std::fopen(path_.c_str(), "r");
    if (file_ == nullptr) return;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) pending_.append(chunk, got);
    std::clearerr(file_);
    size_t start = 0;
    for (size_t end = pending_.find('\n'); end != std::string::npos;
         end = pending_.find('\n', start)) {
      const std::string line = pending_.substr(start, end - start);
      unsigned localNo = 0;
      size_t bytes = 0;
      long long nanos = 0;
      if (std::sscanf(line.c_str(), "%u %zu %lld", &localNo, &bytes, &nanos) == 3) {
        seen_[localNo] = {nanos, bytes};
      }
      start = end + 1;
    }
    pending_.erase(0, start);
  }

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string pending_;  // the start of a line not yet ended
  std::map<uint32_t, std::pair<int64_t, size_t>> seen_;
};

Stamps& stampsOf(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Stamps>> all;
  auto& stamps = all[name];
  if (!stamps) stamps = std::make_unique<Stamps>(stampPath(name));
  return *stamps;
}

/// Bytes the stand-in writes for one resting order's answers and report, learnt from the
/// spinning desk's first order.
size_t& replyBytes() {
  static size_t bytes = 0;
  return bytes;
}

void reportToOnOrder(benchmark::State& state, Desk& desk, const std::string& name) {
  if (!usable(state, desk)) return;
  Recorder& recorder = desk.trader->recorder();
  Stamps& stamps = stampsOf(name);
  const OnCore waiting(-1);  // the waiting thread keeps off the writer's core and the worker's
  Latencies latencies;
  Latencies work;
  for (auto _ : state) {
    const KVTOrderRequest order = limitOrder(*desk.trader, restingPrice(*desk.trader));
    int64_t written = 0;
    size_t bytes = 0;
    if (desk.trader->api().insertOrder(order) != 0 ||
        !Recorder::await([&] { return recorder.queuedAt[order.localOrderID].load() != 0; }) ||
        !stamps.find(static_cast<uint32_t>(order.localOrderID), written, bytes)) {
      state.SkipWithError("no report");
      return;
    }
    if (replyBytes() == 0) replyBytes() = bytes;
    const int64_t latency = recorder.queuedAt[order.localOrderID].load() - written;
    latencies.add(latency);
    const int64_t ours = recorder.workNanos[order.localOrderID].load();
    if (ours >= 0) work.add(ours);
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
  latencies.report(state);
  work.report(state, "work_median_ns");
}

void BM_ReportToOnOrderSpinning(benchmark::State& state) {
  ForThisRepetition session(spinningDesk());
  reportToOnOrder(state, spinningDesk(), "spinning");
}

void BM_ReportToOnOrderDefault(benchmark::State& state) {
  reportToOnOrder(state, defaultDesk(), "default");
}

/// How a bare thread waits for its bytes: spinning on a receive that does not wait, blocked in
/// recv, or in ppoll for the socket before a receive that does not wait, as the market-data
/// thread waits.
enum class BareWait { Spinning, Blocked, Polling };

/// A loopback TCP link whose far end a bare thread reads, waiting as it is told; it stamps the
/// moment a whole reply has arrived. Its near end is written as the stand-in writes
/// the library's: by a thread of its own that sleeps until a datagram asks for the reply and
/// stamps its write just before it, so that both rows time a write from a thread just woken.
class BareReceiver {
 public:
  /// The receiver is pinned to `core` and the writer to `writerCore` unless they are negative.
  BareReceiver(BareWait wait, size_t replyBytes, int core, int writerCore)
      : wait_(wait), replyBytes_(replyBytes), reply_(replyBytes, 0) {
    ::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, asks_);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    receiver_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(receiver_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    writer_ = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    const int on = 1;
    ::setsockopt(writer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    thread_ = std::thread([this] { receive(); });
    writing_ = std::thread([this] { write(); });
    pin(thread_, core);
    pin(writing_, writerCore);
  }
  ~BareReceiver() {
    stop_.store(true);
    ::shutdown(asks_[0], SHUT_RDWR);
    ::shutdown(asks_[1], SHUT_RDWR);
    writing_.join();
    ::shutdown(writer_, SHUT_RDWR);
    thread_.join();
    ::close(asks_[0]);
    ::close(asks_[1]);
    ::close(writer_);
    ::close(receiver_);
  }

  /// Asks for one reply and waits for the receiver; the nanoseconds from the write to its
  /// stamp, or -1 when the reply does not arrive.
  int64_t roundOnce() {
    const uint64_t before = arrivals_.load(std::memory_order_acquire);
    const char ask = 0;
    if (::send(asks_[0], &ask, 1, MSG_NOSIGNAL) != 1 ||
        !Recorder::await([&] { return arrivals_.load(std::memory_order_acquire) != before; },
                         std::chrono::seconds(10))) {
      return -1;
    }
    return arrivedAt_.load(std::memory_order_relaxed) - writtenAt_.load(std::memory_order_acquire);
  }

 private:
  static void pin(std::thread& thread, int core) {
    if (core < 0) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(core, &cores);
    ::pthread_setaffinity_np(thread.native_handle(), sizeof cores, &cores);
  }

  /// Sleeps in recv until asked, then writes one reply; a reply that cannot be written leaves
  /// the round waiting until it gives up.
  void write() {
    char ask = 0;
    while (::recv(asks_[1], &ask, 1, 0) == 1) {
      writtenAt_.store(steadyNanos(), std::memory_order_release);
      ::send(writer_, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }
  }

  void receive() {
    std::vector<uint8_t> buffer(replyBytes_);
    size_t got = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
      if (wait_ == BareWait::Polling) {
        pollfd entry{receiver_, POLLIN, 0};
        const timespec bound{0, 1'000'000};  // the market-data thread's longest wait
        ::ppoll(&entry, 1, &bound, nullptr);
      }
      const ssize_t n = ::recv(receiver_, buffer.data() + got, replyBytes_ - got,
                               wait_ == BareWait::Blocked ? 0 : MSG_DONTWAIT);
      if (n == 0) return;
      if (n < 0) continue;
      got += static_cast<size_t>(n);
      if (got < replyBytes_) continue;
      got = 0;
      arrivedAt_.store(steadyNanos(), std::memory_order_relaxed);
      arrivals_.fetch_add(1, std::memory_order_release);
    }
  }

  BareWait wait_;
  size_t replyBytes_;
  std::vector<uint8_t> reply_;
  int receiver_ = -1;
  int writer_ = -1;
  int asks_[2] = {-1, -1};  // the round's end asks, the writer's end is asked
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> writtenAt_{0};
  std::atomic<int64_t> arrivedAt_{0};
  std::atomic<uint64_t> arrivals_{0};
  std::thread thread_;
  std::thread writing_;
};

/// A bare thread's receive of `bytes` at a time, waiting as told, pinned to `core` unless it
/// is negative, from a writer pinned to `writerCore` unless it is negative. The calling thread
/// waits off both cores when they are pinned, as it does for the library's reports.
void bareRecv(benchmark::State& state, BareWait wait, size_t bytes, int core, int writerCore) {
  BareReceiver receiver(wait, bytes, core, writerCore);
  std::optional<OnCore> waiting;
  if (core >= 0) waiting.emplace(-1);
  Latencies latencies;
  for (auto _ : state) {
    const int64_t latency = receiver.roundOnce();
    if (latency < 0) {
      state.SkipWithError("no reply");
      return;
    }
    latencies.add(latency);
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
  latencies.report(state);
}

/// The bytes of the write that carries a resting order's answers and report, learnt from one
/// order of the default desk; 0 when none came.
size_t reportBytes(benchmark::State& state) {
  if (replyBytes() != 0) return replyBytes();
  Desk& desk = defaultDesk();
  if (!usable(state, desk)) return 0;
  const KVTOrderRequest order = limitOrder(*desk.trader, restingPrice(*desk.trader));
  int64_t written = 0;
  size_t bytes = 0;
  if (desk.trader->api().insertOrder(order) != 0 ||
      !stampsOf("default").find(static_cast<uint32_t>(order.localOrderID), written, bytes)) {
    skipBeforeLoop(state, "no reply size");
    return 0;
  }
  replyBytes() = bytes;
  return bytes;
}

void BM_BareRecvSpinning(benchmark::State& state) {
  if (const size_t bytes = reportBytes(state)) {
    bareRecv(state, BareWait::Spinning, bytes, receivingCore(), writingCore());
  }
}
void BM_BareRecvBlocked(benchmark::State& state) {
  if (const size_t bytes = reportBytes(state)) {
    bareRecv(state, BareWait::Blocked, bytes, receivingCore(), writingCore());
  }
}

// --- A tick's way in ---------------------------------------------------------------------

/// A trader subscribed to every instrument's market data, with a position in the ticked one
/// for the calculators to value, and a stand-in that sends a tick when asked. The library's
/// market-data thread has no setting of core or spinning: these rows leave both receivers
/// where the scheduler puts them.
struct TickDesk {
  /// Logged in at once unless `openNow` is false (see `ForThisRepetition`).
  TickDesk(const std::string& name, const Settings& settings, bool openNow)
      : desk(name, {"--ticks", stampPath(name), "--ticked", kFuture}, settings,
             std::chrono::seconds(20), std::chrono::milliseconds(0), false),
        stamps(stampPath(name)),
        name_(name) {
    if (openNow) open();
  }
  bool open() {
    ok = desk.reopen() && desk.trader->api().subscribe(nullptr) == 0 && holdPosition() &&
         firstTick();
    if (desk.ok && !ok) std::fprintf(stderr, "%s: no market data\n", name_.c_str());
    return ok;
  }
  void close() {
    desk.close();
    ok = false;
  }
  /// The nanoseconds from the stand-in's write of a tick to onBookUpdate, or -1.
  int64_t tickOnce(size_t& bytes) {
    const int32_t tick = ++ticks;
    int64_t written = 0;
    if (!desk.standIn.pushTick() ||
        !Recorder::await([&] { return desk.trader->recorder().tickAt[tick].load() != 0; },
                         std::chrono::seconds(10)) ||
        !stamps.find(static_cast<uint32_t>(tick), written, bytes)) {
      return -1;
    }
    return desk.trader->recorder().tickAt[tick].load() - written;
  }

  Desk desk;
  Stamps stamps;
  int32_t ticks = 0;
  size_t tickBytes = 0;
  bool ok = false;

 private:
  std::string name_;

  bool holdPosition() {
    Recorder& recorder = desk.trader->recorder();
    const uint64_t trades = recorder.trades.load();
    return desk.trader->api().insertOrder(limitOrder(*desk.trader, crossingPrice(*desk.trader))) ==
               0 &&
           Recorder::await([&] { return recorder.trades.load() > trades; });
  }
  /// The market-data link is up once a tick comes through; its write gives the tick's bytes.
  bool firstTick() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
      if (tickOnce(tickBytes) >= 0) return true;
    }
    return false;
  }
};

TickDesk& tickDesk(bool spinning) {
  static TickDesk spinningTicks("ticks-spinning", {{"WIN_TCP_INTERVAL", "0"}}, false);
  static TickDesk defaultTicks("ticks-default", {}, true);
  return spinning ? spinningTicks : defaultTicks;
}

void tickToOnBookUpdate(benchmark::State& state, bool spinning) {
  TickDesk& ticks = tickDesk(spinning);
  struct Session {
    TickDesk& desk;
    bool spinning;
    ~Session() {
      if (spinning) desk.close();
    }
  } session{ticks, spinning};
  if (spinning) ticks.open();
  if (!ticks.ok) {
    skipBeforeLoop(state, "no market data");
    return;
  }
  Latencies latencies;
  for (auto _ : state) {
    size_t bytes = 0;
    const int64_t latency = ticks.tickOnce(bytes);
    if (latency < 0) {
      state.SkipWithError("no tick");
      return;
    }
    latencies.add(latency);
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
  latencies.report(state);
}

void BM_TickToOnBookUpdateSpinning(benchmark::State& state) {
  tickToOnBookUpdate(state, true);
}
void BM_TickToOnBookUpdateDefault(benchmark::State& state) {
  tickToOnBookUpdate(state, false);
}

/// The tick's bytes are the same from either stand-in: the default desk's give them. The
/// market-data thread waits for its socket in ppoll whatever the TCP worker does, so the
/// baseline of the spinning worker's row waits so too; the default row's is a thread blocked in
/// its receive, the shortest way a waiting thread has.
void bareTickRecv(benchmark::State& state, BareWait wait) {
  TickDesk& ticks = tickDesk(false);
  if (!ticks.ok) {
    skipBeforeLoop(state, "no market data");
    return;
  }
  bareRecv(state, wait, ticks.tickBytes, -1, -1);
}
void BM_BareTickRecvPolling(benchmark::State& state) {
  bareTickRecv(state, BareWait::Polling);
}
void BM_BareTickRecvBlocked(benchmark::State& state) {
  bareTickRecv(state, BareWait::Blocked);
}

// --- Login to ready ----------------------------------------------------------------------

StandInProcess& loginStandIn(size_t instruments) {
  static std::map<size_t, std::unique_ptr<StandInProcess>> all;
  auto& standIn = all[instruments];
  if (!standIn) {
    standIn = std::make_unique<StandInProcess>(
        "login-" + std::to_string(instruments),
        std::vector<std::string>{"--instruments", std::to_string(instruments)});
  }
  return *standIn;
}

constexpr const char* kLoginOnce = "--login-once";

/// In a fresh process: starts a trader on `config`, logs in and prints the nanoseconds from the
/// login to the trading day.
int loginOnce(const char* config) {
  Trader trader(std::string(config), {});
  if (!trader.made() || trader.api().start(&trader.recorder()) != 0) return 1;
  const int64_t start = steadyNanos();
  if (trader.api().login() != 0 ||
      !Recorder::await([&] { return trader.recorder().ready.load(); }, std::chrono::seconds(120))) {
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(steadyNanos() - start));
  std::fflush(stdout);
  return 0;
}

/// Each login is a program's first, in a process of its own: no earlier session is being torn
/// down beside it, and its memory is as fresh as a program's at its start.
void BM_LoginToReady(benchmark::State& state) {
  StandInProcess& standIn = loginStandIn(static_cast<size_t>(state.range(0)));
  if (!standIn.running()) {
    skipBeforeLoop(state, "no stand-in");
    return;
  }
  char self[4096] = {};
  if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    skipBeforeLoop(state, "no path to this program");
    return;
  }
  for (auto _ : state) {
    int out[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = startChild({self, kLoginOnce, standIn.configPath()}, -1,
                                   workDirectory() + "/login.log", out[1]);
    ::close(out[1]);
    std::string printed;
    char chunk[64];
    for (ssize_t n = 0; (n = ::read(out[0], chunk, sizeof chunk)) != 0;) {
      if (n > 0) printed.append(chunk, static_cast<size_t>(n));
      if (n < 0 && errno != EINTR) break;
    }
    ::close(out[0]);
    int status = -1;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const long long nanos = std::atoll(printed.c_str());
    if (child <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || nanos <= 0) {
      state.SkipWithError("no trading day");
      return;
    }
    state.SetIterationTime(static_cast<double>(nanos) * 1e-9);
  }
}

// --- Memory ------------------------------------------------------------------------------

/// A day of its own: no other benchmark's orders or reports are under way in it.
Desk& memoryDesk() {
  static Desk desk("memory", {}, {});
  return desk;
}

/// Sends orders that fill at once, each after the last one's trade came back; false when a
/// trade does not come.
bool fillOrders(benchmark::State& state, Desk& desk, int64_t orders) {
  Recorder& recorder = desk.trader->recorder();
  for (int64_t n = 0; n < orders; ++n) {
    const uint64_t trades = recorder.trades.load();
    const KVTOrderRequest order = limitOrder(*desk.trader, crossingPrice(*desk.trader));
    if (desk.trader->api().insertOrder(order) != 0 ||
        !Recorder::await([&] { return recorder.trades.load() > trades; })) {
      state.SkipWithError("no trade");
      return false;
    }
  }
  return true;
}

/// The heap the process keeps per order with one trade, in the steady state of the day: the
/// first orders (which make the day's containers) are left out, and the heap is read at the
/// same point of an order's way both times, just after its trade was reported. One long run
/// rather than repetitions: the containers grow by steps, and a run as long as the day so far
/// takes its share of them.
void BM_MemoryPerFilledOrder(benchmark::State& state) {
  constexpr int64_t kWarmShare = 10;
  Desk& desk = memoryDesk();
  if (!usable(state, desk)) return;
  const int64_t orders = filledOrders();
  if (!fillOrders(state, desk, orders / kWarmShare)) return;
  for (auto _ : state) {
    const int64_t before = heapBytesInUse();
    if (!fillOrders(state, desk, orders)) return;
    state.counters["bytes_per_order"] =
        static_cast<double>(heapBytesInUse() - before) / static_cast<double>(orders);
  }
}

void registerAll() {
  for (auto* bench : {
           benchmark::RegisterBenchmark("InsertOrder", BM_InsertOrder),
           benchmark::RegisterBenchmark("CancelOrder", BM_CancelOrder),
           benchmark::RegisterBenchmark("InsertQuote", BM_InsertQuote),
           benchmark::RegisterBenchmark("InsertOrderThroughC", BM_InsertOrderThroughC),
       }) {
    bench->Iterations(orderCalls())->Unit(benchmark::kNanosecond);
  }
  for (auto* bench : {
           benchmark::RegisterBenchmark("ReportToOnOrderSpinning", BM_ReportToOnOrderSpinning),
           benchmark::RegisterBenchmark("BareRecvSpinning", BM_BareRecvSpinning),
           benchmark::RegisterBenchmark("ReportToOnOrderDefault", BM_ReportToOnOrderDefault),
           benchmark::RegisterBenchmark("BareRecvBlocked", BM_BareRecvBlocked),
           benchmark::RegisterBenchmark("TickToOnBookUpdateSpinning",
                                        BM_TickToOnBookUpdateSpinning),
           benchmark::RegisterBenchmark("BareTickRecvPolling", BM_BareTickRecvPolling),
           benchmark::RegisterBenchmark("TickToOnBookUpdateDefault", BM_TickToOnBookUpdateDefault),
           benchmark::RegisterBenchmark("BareTickRecvBlocked", BM_BareTickRecvBlocked),
       }) {
    bench->Iterations(latencyCalls())->UseManualTime()->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("LoginToReady", BM_LoginToReady)
      ->Arg(2'000)
      ->Arg(20'000)
      ->Iterations(loginsPerRepetition())
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MemoryPerFilledOrder", BM_MemoryPerFilledOrder)
      ->Iterations(1)
      ->Repetitions(1);

  for (const char* call : {"InsertOrder", "CancelOrder", "InsertQuote"}) {
    addRow({std::string(call) + ": median",
            {call, "median_ns"},
            {call, "bare_median_ns"},
            1.02,
            "<= 1.02x bare send of its datagram"});
    addRow({std::string(call) + ": allocations per call", {call, "allocs_per_call"}, {}, 0, "0"});
  }
  addRow({"InsertOrder through the C API: median",
          {"InsertOrderThroughC", "median_ns"},
          {"InsertOrderThroughC", "bare_median_ns"},
          1.02,
          "<= 1.02x bare send of its datagram"});
  addRow({"report -> onOrder, calculators on, WIN_TCP_INTERVAL 0: median",
          {"ReportToOnOrderSpinning", "median_ns"},
          {"BareRecvSpinning", "median_ns"},
          1.15,
          "<= 1.15x thread spinning on recv"});
  addRow({"report -> onOrder, default configuration: median",
          {"ReportToOnOrderDefault", "median_ns"},
          {"BareRecvBlocked", "median_ns"},
          1.25,
          "<= 1.25x thread blocked in recv"});
  addRow({"tick -> onBookUpdate, calculators on, WIN_TCP_INTERVAL 0: median",
          {"TickToOnBookUpdateSpinning", "median_ns"},
          {"BareTickRecvPolling", "median_ns"},
          1.25,
          "<= 1.25x thread waiting in ppoll, then recv"});
  addRow({"tick -> onBookUpdate, default configuration: median",
          {"TickToOnBookUpdateDefault", "median_ns"},
          {"BareTickRecvBlocked", "median_ns"},
          2.0,
          "<= 2x thread blocked in recv"});
  addRow({"report -> onOrder, our work from the receive, WIN_TCP_INTERVAL 0: median",
          {"ReportToOnOrderSpinning", "work_median_ns"},
          {},
          1000,
          "<= 1000 ns"});
  addRow({"report -> onOrder, our work from the receive, default configuration: median",
          {"ReportToOnOrderDefault", "work_median_ns"},
          {},
          1000,
          "<= 1000 ns"});
  addRow({"login to ready, 20,000 instruments",
          {"LoginToReady/20000", ""},
          {"LoginToReady/2000", ""},
          11,
          "<= 11x 2,000 instruments"});
  addRow({"heap bytes per order with one trade",
          {"MemoryPerFilledOrder", "bytes_per_order"},
          {},
          1024,
          "<= 1024"});
}

/// The desk of the callgrind runs. Every thread runs in turn under the tool, so the library's
/// busy threads (the TCP worker's busy loop, the warm runner) are off and this thread sleeps
/// while it waits: none of them is on the order path, and spinning they starve the login.
Desk& countedDesk() {
  static Desk desk("counted", {},
                   {{"TCP_WORKER_BUSY_LOOP_ENABLED", "false"}, {"WARM_ENABLED", "false"}},
                   std::chrono::seconds(600), std::chrono::milliseconds(10));
  return desk;
}

/// Under callgrind: logs in and runs `count` warm-up orders (orderFlag 254), which go the
/// whole way but are not transmitted, so that the instructions of insertOrder can be counted;
/// prints how many it made.
int warmOrders(long count) {
  Desk& desk = countedDesk();
  if (!desk.ok) return 1;
  KVTOrderRequest order = limitOrder(*desk.trader, restingPrice(*desk.trader));
  order.orderFlag = 254;
  long made = 0;
  for (; made < count; ++made) {
    order.localOrderID = desk.trader->nextLocalID();
    if (desk.trader->api().insertOrder(order) != 0) break;
  }
  std::printf("insertOrder calls: %ld\n", made);
  return made == count ? 0 : 1;
}

/// Under callgrind: rests `count` orders and cancels each by its record, or sends `count`
/// quotes, each transmitted, so that the instructions of cancelOrder or insertQuote down to
/// the send can be counted; prints how many calls it made.
int countedCalls(const std::string& call, long count) {
  Desk& desk = countedDesk();
  if (!desk.ok) return 1;
  Trader& trader = *desk.trader;
  long made = 0;
  if (call == "cancel") {
    std::vector<const KVTOrder*> resting;
    for (long n = 0; n < count; ++n) {
      const KVTOrderRequest order = limitOrder(trader, restingPrice(trader));
      if (trader.api().insertOrder(order) != 0 ||
          !Recorder::await(
              [&] { return trader.recorder().queued[order.localOrderID].load() != nullptr; },
              std::chrono::seconds(60), std::chrono::milliseconds(1))) {
        return 1;
      }
      resting.push_back(trader.recorder().queued[order.localOrderID].load());
    }
    for (const KVTOrder* order : resting) {
      if (trader.api().cancelOrder(order) != 0) break;
      ++made;
    }
  } else if (call == "quote") {
    KVTQuoteRequest quote = twoSidedQuote(trader);
    for (; made < count; ++made) {
      quote.localOrderID = trader.nextLocalID();
      if (trader.api().insertQuote(quote) != 0) break;
    }
  } else {
    return 1;
  }
  std::printf("%s calls: %ld\n", call.c_str(), made);
  return made == count ? 0 : 1;
}

}  // namespace
}  // namespace kvt::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kvt::bench::kLoginOnce) == 0) {
    return kvt::bench::loginOnce(argv[2]);
  }
  if (const char* count = std::getenv("KVT_BENCH_WARM_ORDERS")) {
    return kvt::bench::warmOrders(std::atol(count));
  }
  if (const char* call = std::getenv("KVT_BENCH_COUNTED_CALL")) {
    const char* count = std::getenv("KVT_BENCH_COUNTED_CALLS");
    return kvt::bench::countedCalls(call, count == nullptr ? 1000 : std::atol(count));
  }
  kvt::bench::registerAll();
  return kvt::bench::runBenchmarks(argc, argv);
}
