#include "standin_process.h"

#include "receive_hook.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace kvt::bench {

namespace {

constexpr auto kStartPatience = std::chrono::seconds(30);

/// The UDP port of the stand-in's configuration, or 0.
uint16_t udpPortOf(const std::string& config) {
  std::ifstream in(config);
  std::string line;
  const std::string key = "TRADE_SERVER_PORT=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return static_cast<uint16_t>(std::atoi(line.c_str() + key.size()));
  }
  return 0;
}

}  // namespace

const std::string& workDirectory() {
  // Made once, on the first call, and kept for the whole process; mkdtemp fills in the X's in
  // place. If it fails, the files go to the current directory.
  static const std::string directory = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kvt-bench-XXXXXX";
    return std::string(::mkdtemp(pattern.data()) != nullptr ? pattern.c_str() : ".");
  }();
  return directory;
}

pid_t startChild(const std::vector<std::string>& words, int input, const std::string& errors,
                 int output, int core) {
  // The lists are built before the fork because they allocate: the child has only the forking
  // thread, and another thread may have held the heap's lock at that moment.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (core >= 0) CPU_SET(core, &cores);
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child != 0) return child;
  // Only async-signal-safe calls between fork and exec: the bench has threads.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);  // the bench ended before the line above
  // Before the program starts any thread, so that every thread it makes inherits the core.
  if (core >= 0) ::sched_setaffinity(0, sizeof cores, &cores);
  if (input >= 0) ::dup2(input, STDIN_FILENO);
  const int quiet = output >= 0 ? output : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
  const int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log >= 0) ::dup2(log, STDERR_FILENO);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

void endChild(pid_t child) {
  // To kill, 0 would mean the whole process group and -1 every process it may signal.
  if (child <= 0) return;
  ::kill(child, SIGTERM);
  int status = 0;
  // Reaps the child so that no zombie stays; a signal that interrupts the wait only restarts it.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

StandInProcess::StandInProcess(const std::string& name, std::vector<std::string> extra, int core)
    : config_(workDirectory() + "/" + name + ".ini") {
  std::remove(config_.c_str());
  // The stand-in ends with the bench however the bench ends; its time limit is a last resort.
  std::vector<std::string> words = {KVT_STANDIN_PROGRAM, config_, "900"};
  for (std::string& word : extra) words.push_back(std::move(word));
  int ticks[2] = {-1, -1};
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see it end.
  if (::pipe2(ticks, O_CLOEXEC) != 0) return;
  pid_ = startChild(words, ticks[0], workDirectory() + "/" + name + ".log", -1, core);
  ::close(ticks[0]);
  ticks_ = ticks[1];
  if (pid_ <= 0) {
    pid_ = -1;
    return;
  }
  const auto limit = std::chrono::steady_clock::now() + kStartPatience;
  while (::access(config_.c_str(), R_OK) != 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // another process: no event
  }
  udpPort_ = udpPortOf(config_);
  if (udpPort_ == 0) std::fprintf(stderr, "stand-in %s did not start\n", name.c_str());
}

StandInProcess::~StandInProcess() {
  if (ticks_ >= 0) ::close(ticks_);
  endChild(pid_);
}

bool StandInProcess::pushTick() {
  const char one = 't';
  return ticks_ >= 0 && ::write(ticks_, &one, 1) == 1;
}

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The trailing parentheses zero the arrays, so a zero time means that no callback came for that
// index.
Recorder::Recorder()
    : queuedAt(new std::atomic<int64_t>[kMaxOrders]()),
      workNanos(new std::atomic<int64_t>[kMaxOrders]()),
      queued(new std::atomic<const KVTOrder*>[kMaxOrders]()),
      tickAt(new std::atomic<int64_t>[kMaxOrders]()) {}

void Recorder::onLogin(int errorCode, int) {
  loginResult.store(errorCode);
}
void Recorder::onReadyToTrade(const KVTAccount*) {
  ready.store(true);
}

void Recorder::onOrder(int, const KVTOrder* order) {
  const int64_t now = steadyNanos();
  if (order == nullptr || order->orderStatus != KVT_ORDER_STATUS_QUEUING) return;
  const int32_t id = order->localOrderID;
  // IDs index the arrays directly: 1 to 1048575 are recorded, and any other returns here without
  // ending the receive span.
  if (id <= 0 || id >= kMaxOrders) return;
  // The report ends the span of receives that brought it, and the answers before it.
  const int64_t received = firstReceiveNanos();
  rearmReceive();
  queued[id].store(order, std::memory_order_relaxed);
  // Both times must come from one clock: on Linux steady_clock reads CLOCK_MONOTONIC, as the hook
  // does. A receive at 1000 and a callback at 4500 give 3500.
  workNanos[id].store(received > 0 ? now - received : -1, std::memory_order_relaxed);
  // Stored last and with release: a reader that acquires a nonzero time here also sees the two
  // relaxed stores above.
  queuedAt[id].store(now, std::memory_order_release);
}

void Recorder::onCancelOrder(int, const KVTOrder*) {
  canceled.fetch_add(1);
}
void Recorder::onTrade(const KVTTrade*) {
  trades.fetch_add(1, std::memory_order_release);
}
void Recorder::onQuote(int, const KVTQuote*) {
  quotes.fetch_add(1);
}
void Recorder::onBookUpdate(const KVTMarketData* marketData) {
  const int64_t now = steadyNanos();
  if (marketData == nullptr || marketData->tradedVolume >= kMaxOrders) return;
  tickAt[marketData->tradedVolume].store(now, std::memory_order_release);
}

Trader::Trader(const StandInProcess& standIn,
               const std::vector<std::pair<std::string, std::string>>& settings)
    : Trader(standIn.configPath(), settings) {}

Trader::Trader(const std::string& configPath,
               const std::vector<std::pair<std::string, std::string>>& settings) {
  api_ = makeKVTApi(configPath.c_str());
  if (api_ == nullptr) return;
  for (const auto& [key, value] : settings) api_->setConfig(key.c_str(), value.c_str());
}

Trader::~Trader() {
  if (api_ == nullptr) return;
  // This body runs before the members are destroyed, so the API object is gone while recorder_,
  // which it calls, still exists.
  api_->stop();
  delete api_;
}

bool Trader::open(std::chrono::seconds patience, std::chrono::milliseconds rest) {
  if (api_ == nullptr || api_->start(&recorder_) != 0 || api_->login() != 0) {
    std::fprintf(stderr, "trader: start or login refused\n");
    return false;
  }
  // A login that returns 0 is not yet success; onReadyToTrade is. If the message shows login
  // 1073741824, that is the initial value and onLogin never came.
  if (!Recorder::await([&] { return recorder_.ready.load(); }, patience, rest)) {
    std::fprintf(stderr, "trader: no trading day (login %d)\n", recorder_.loginResult.load());
    return false;
  }
  return true;
}

}  // namespace kvt::bench
