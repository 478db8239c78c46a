// The order path through the shared library against the stand-in trading system in a process
// of its own: each order-entry call beside a bare send of one 64-byte datagram to the same
// port, a report's way from the server's write to onOrder beside a bare thread's recv, login
// to ready by the size of the day, and the heap an order with one trade keeps.
#include <benchmark/benchmark.h>
#include <kvt/kvt_api.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "allocation_hook.h"
#include "ratio_table.h"
#include "standin_process.h"

namespace kvt::bench {
namespace {

constexpr size_t kOrderMessageBytes = 64;
constexpr const char* kFuture = "cu2606";
constexpr const char* kOption = "cu2606C72000";

int64_t orderCalls() {
  return quick() ? 200 : 2000;
}
int64_t latencyCalls() {
  return quick() ? 50 : 400;
}
/// Orders counted for the heap per order, after a tenth as many that make the day's containers.
int64_t filledOrders() {
  return quick() ? 2000 : 20000;
}

using Settings = std::vector<std::pair<std::string, std::string>>;

/// A stand-in and a trader logged in to it, made on first use and kept for the run.
struct Desk {
  Desk(const std::string& name, std::vector<std::string> extra, const Settings& settings,
       std::chrono::seconds patience = std::chrono::seconds(20),
       std::chrono::milliseconds rest = std::chrono::milliseconds(0))
      : standIn(name, std::move(extra)), trader(standIn, settings) {
    ok = standIn.running() && trader.open(patience, rest);
  }
  StandInProcess standIn;
  Trader trader;
  bool ok = false;
};

std::string stampPath(const std::string& name) {
  return workDirectory() + "/" + name + ".stamps";
}

Desk& orderDesk() {
  static Desk desk("orders", {}, {});
  return desk;
}

/// Calculators on (their default) and the TCP worker never resting between reads.
Desk& spinningDesk() {
  static Desk desk("spinning", {"--stamps", stampPath("spinning")}, {{"WIN_TCP_INTERVAL", "0"}});
  return desk;
}

Desk& defaultDesk() {
  static Desk desk("default", {"--stamps", stampPath("default")}, {});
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

bool usable(benchmark::State& state, const Desk& desk) {
  if (desk.ok) return true;
  state.SkipWithError("no session with the stand-in");
  return false;
}

/// Latencies are skewed by the machine's other work: the row takes the median of every event,
/// beside the per-repetition mean that the time column shows.
class Latencies {
 public:
  void add(int64_t nanos) { samples_.push_back(nanos); }
  void report(benchmark::State& state) {
    if (samples_.empty()) return;
    auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
    std::nth_element(samples_.begin(), middle, samples_.end());
    state.counters["median_ns"] = static_cast<double>(*middle);
  }

 private:
  std::vector<int64_t> samples_;
};

void reportAllocations(benchmark::State& state, const ThreadAllocations& allocations) {
  state.counters["allocs_per_call"] =
      static_cast<double>(allocations.count()) / static_cast<double>(state.iterations());
}

// --- Order entry beside a bare send ------------------------------------------------------

void BM_BareSend(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!usable(state, desk)) return;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(desk.standIn.udpPort());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  uint8_t message[kOrderMessageBytes] = {};
  for (auto _ : state) {
    benchmark::DoNotOptimize(::send(fd, message, sizeof message, 0));
  }
  ::close(fd);
}

void BM_InsertOrder(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!usable(state, desk)) return;
  KVTOrderRequest order = limitOrder(desk.trader, restingPrice(desk.trader));
  int failures = 0;
  ThreadAllocations allocations;
  for (auto _ : state) {
    order.localOrderID = desk.trader.nextLocalID();
    failures += desk.trader.api().insertOrder(order) != 0;
  }
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("insertOrder refused");
}

void BM_CancelOrder(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!usable(state, desk)) return;
  Recorder& recorder = desk.trader.recorder();
  // One resting order for each cancel, each in the book before the timing starts.
  std::vector<const KVTOrder*> resting;
  for (int64_t n = 0; n < state.max_iterations; ++n) {
    const KVTOrderRequest order = limitOrder(desk.trader, restingPrice(desk.trader));
    if (desk.trader.api().insertOrder(order) != 0 ||
        !Recorder::await([&] { return recorder.queued[order.localOrderID].load() != nullptr; })) {
      state.SkipWithError("no resting order");
      return;
    }
    resting.push_back(recorder.queued[order.localOrderID].load());
  }
  size_t next = 0;
  int failures = 0;
  ThreadAllocations allocations;
  for (auto _ : state) failures += desk.trader.api().cancelOrder(resting[next++]) != 0;
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("cancelOrder refused");
}

void BM_InsertQuote(benchmark::State& state) {
  Desk& desk = orderDesk();
  if (!usable(state, desk)) return;
  KVTQuoteRequest quote = {};
  quote.bidPrice = 800;
  quote.bidVolume = 1;
  quote.askPrice = 900;
  quote.askVolume = 1;
  quote.instrument = desk.trader.instrument(kOption);
  int failures = 0;
  ThreadAllocations allocations;
  for (auto _ : state) {
    quote.localOrderID = desk.trader.nextLocalID();
    failures += desk.trader.api().insertQuote(quote) != 0;
  }
  reportAllocations(state, allocations);
  if (failures > 0) state.SkipWithError("insertQuote refused");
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
  void readMore() {
    if (file_ == nullptr) file_ = std::fopen(path_.c_str(), "r");
    if (file_ == nullptr) return;
    char line[128];
    while (std::fgets(line, sizeof line, file_) != nullptr) {
      unsigned localNo = 0;
      size_t bytes = 0;
      long long nanos = 0;
      if (std::sscanf(line, "%u %zu %lld", &localNo, &bytes, &nanos) == 3) {
        seen_[localNo] = {nanos, bytes};
      }
    }
    std::clearerr(file_);
  }

  std::string path_;
  std::FILE* file_ = nullptr;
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
  Recorder& recorder = desk.trader.recorder();
  Stamps& stamps = stampsOf(name);
  Latencies latencies;
  for (auto _ : state) {
    const KVTOrderRequest order = limitOrder(desk.trader, restingPrice(desk.trader));
    int64_t written = 0;
    size_t bytes = 0;
    if (desk.trader.api().insertOrder(order) != 0 ||
        !Recorder::await([&] { return recorder.queuedAt[order.localOrderID].load() != 0; }) ||
        !stamps.find(static_cast<uint32_t>(order.localOrderID), written, bytes)) {
      state.SkipWithError("no report");
      return;
    }
    if (replyBytes() == 0) replyBytes() = bytes;
    const int64_t latency = recorder.queuedAt[order.localOrderID].load() - written;
    latencies.add(latency);
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
  latencies.report(state);
}

void BM_ReportToOnOrderSpinning(benchmark::State& state) {
  reportToOnOrder(state, spinningDesk(), "spinning");
}

void BM_ReportToOnOrderDefault(benchmark::State& state) {
  reportToOnOrder(state, defaultDesk(), "default");
}

/// A loopback TCP link whose far end a bare thread reads, spinning or blocked in recv; it
/// stamps the moment a whole reply has arrived.
class BareReceiver {
 public:
  BareReceiver(bool spinning, size_t replyBytes)
      : spinning_(spinning), replyBytes_(replyBytes), reply_(replyBytes, 0) {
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
  }
  ~BareReceiver() {
    stop_.store(true);
    ::shutdown(writer_, SHUT_RDWR);
    thread_.join();
    ::close(writer_);
    ::close(receiver_);
  }

  /// Writes one reply and waits for the receiver; the nanoseconds from the write to its stamp.
  int64_t roundOnce() {
    const uint64_t before = arrivals_.load(std::memory_order_acquire);
    const int64_t written = steadyNanos();
    ::send(writer_, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    while (arrivals_.load(std::memory_order_acquire) == before) {
    }
    return arrivedAt_.load(std::memory_order_relaxed) - written;
  }

 private:
  void receive() {
    std::vector<uint8_t> buffer(replyBytes_);
    size_t got = 0;
    while (!stop_.load(std::memory_order_relaxed)) {
      const ssize_t n =
          ::recv(receiver_, buffer.data() + got, replyBytes_ - got, spinning_ ? MSG_DONTWAIT : 0);
      if (n == 0) return;
      if (n < 0) continue;
      got += static_cast<size_t>(n);
      if (got < replyBytes_) continue;
      got = 0;
      arrivedAt_.store(steadyNanos(), std::memory_order_relaxed);
      arrivals_.fetch_add(1, std::memory_order_release);
    }
  }

  bool spinning_;
  size_t replyBytes_;
  std::vector<uint8_t> reply_;
  int receiver_ = -1;
  int writer_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> arrivedAt_{0};
  std::atomic<uint64_t> arrivals_{0};
  std::thread thread_;
};

void bareRecv(benchmark::State& state, bool spinning) {
  if (replyBytes() == 0) {
    // The size of the stand-in's reply comes from one order of the spinning desk.
    Desk& desk = spinningDesk();
    if (!usable(state, desk)) return;
    const KVTOrderRequest order = limitOrder(desk.trader, restingPrice(desk.trader));
    int64_t written = 0;
    size_t bytes = 0;
    if (desk.trader.api().insertOrder(order) != 0 ||
        !stampsOf("spinning").find(static_cast<uint32_t>(order.localOrderID), written, bytes)) {
      state.SkipWithError("no reply size");
      return;
    }
    replyBytes() = bytes;
  }
  BareReceiver receiver(spinning, replyBytes());
  Latencies latencies;
  for (auto _ : state) {
    const int64_t latency = receiver.roundOnce();
    latencies.add(latency);
    state.SetIterationTime(static_cast<double>(latency) * 1e-9);
  }
  latencies.report(state);
}

void BM_BareRecvSpinning(benchmark::State& state) {
  bareRecv(state, true);
}
void BM_BareRecvBlocked(benchmark::State& state) {
  bareRecv(state, false);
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

void BM_LoginToReady(benchmark::State& state) {
  StandInProcess& standIn = loginStandIn(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    Trader trader(standIn, {});
    if (trader.api().start(&trader.recorder()) != 0) {
      state.SkipWithError("start refused");
      return;
    }
    const int64_t start = steadyNanos();
    if (trader.api().login() != 0 ||
        !Recorder::await([&] { return trader.recorder().ready.load(); },
                         std::chrono::seconds(120))) {
      state.SkipWithError("no trading day");
      return;
    }
    state.SetIterationTime(static_cast<double>(steadyNanos() - start) * 1e-9);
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
  Recorder& recorder = desk.trader.recorder();
  for (int64_t n = 0; n < orders; ++n) {
    const uint64_t trades = recorder.trades.load();
    const KVTOrderRequest order = limitOrder(desk.trader, crossingPrice(desk.trader));
    if (desk.trader.api().insertOrder(order) != 0 ||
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
           benchmark::RegisterBenchmark("BareSend", BM_BareSend),
           benchmark::RegisterBenchmark("InsertOrder", BM_InsertOrder),
           benchmark::RegisterBenchmark("CancelOrder", BM_CancelOrder),
           benchmark::RegisterBenchmark("InsertQuote", BM_InsertQuote),
       }) {
    bench->Iterations(orderCalls())->Unit(benchmark::kNanosecond);
  }
  for (auto* bench : {
           benchmark::RegisterBenchmark("ReportToOnOrderSpinning", BM_ReportToOnOrderSpinning),
           benchmark::RegisterBenchmark("BareRecvSpinning", BM_BareRecvSpinning),
           benchmark::RegisterBenchmark("ReportToOnOrderDefault", BM_ReportToOnOrderDefault),
           benchmark::RegisterBenchmark("BareRecvBlocked", BM_BareRecvBlocked),
       }) {
    bench->Iterations(latencyCalls())->UseManualTime()->Unit(benchmark::kNanosecond);
  }
  benchmark::RegisterBenchmark("LoginToReady", BM_LoginToReady)
      ->Arg(2'000)
      ->Arg(20'000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("MemoryPerFilledOrder", BM_MemoryPerFilledOrder)
      ->Iterations(1)
      ->Repetitions(1);

  for (const char* call : {"InsertOrder", "CancelOrder", "InsertQuote"}) {
    const std::string name = std::string(call) + ": median";
    addRow({name, {call, ""}, {"BareSend", ""}, 1.02, "<= 1.02x bare 64-byte send"});
    addRow({std::string(call) + ": allocations per call", {call, "allocs_per_call"}, {}, 0, "0"});
  }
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

/// Under callgrind: logs in and runs `count` warm-up orders (orderFlag 254), which go the
/// whole way but are not transmitted, so that the instructions of insertOrder can be counted;
/// prints how many it made. Every thread runs in turn under the tool, so the library's busy
/// threads (the TCP worker's busy loop, the warm runner) are off and this thread sleeps while
/// it waits: none of them is on insertOrder's path, and spinning they starve the login.
int warmOrders(long count) {
  static Desk desk("warm", {},
                   {{"TCP_WORKER_BUSY_LOOP_ENABLED", "false"}, {"WARM_ENABLED", "false"}},
                   std::chrono::seconds(600), std::chrono::milliseconds(10));
  if (!desk.ok) return 1;
  KVTOrderRequest order = limitOrder(desk.trader, restingPrice(desk.trader));
  order.orderFlag = 254;
  long made = 0;
  for (; made < count; ++made) {
    order.localOrderID = desk.trader.nextLocalID();
    if (desk.trader.api().insertOrder(order) != 0) break;
  }
  std::printf("insertOrder calls: %ld\n", made);
  return made == count ? 0 : 1;
}

}  // namespace
}  // namespace kvt::bench

int main(int argc, char** argv) {
  if (const char* count = std::getenv("KVT_BENCH_WARM_ORDERS")) {
    return kvt::bench::warmOrders(std::atol(count));
  }
  kvt::bench::registerAll();
  return kvt::bench::runBenchmarks(argc, argv);
}
