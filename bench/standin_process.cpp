#include "standin_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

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
  static const std::string directory = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/kvt-bench-XXXXXX";
    return std::string(::mkdtemp(pattern.data()) != nullptr ? pattern.c_str() : ".");
  }();
  return directory;
}

StandInProcess::StandInProcess(const std::string& name, std::vector<std::string> extra)
    : config_(workDirectory() + "/" + name + ".ini") {
  std::remove(config_.c_str());
  // A bench that dies leaves its stand-ins behind: they end on their own within the quarter.
  std::vector<std::string> words = {KVT_STANDIN_PROGRAM, config_, "900"};
  for (std::string& word : extra) words.push_back(std::move(word));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (::posix_spawn(&pid_, KVT_STANDIN_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pid_ <= 0) return;
  const auto limit = std::chrono::steady_clock::now() + kStartPatience;
  while (::access(config_.c_str(), R_OK) != 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // another process: no event
  }
  udpPort_ = udpPortOf(config_);
  if (udpPort_ == 0) std::fprintf(stderr, "stand-in %s did not start\n", name.c_str());
}

StandInProcess::~StandInProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

int64_t steadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Recorder::Recorder()
    : queuedAt(new std::atomic<int64_t>[kMaxOrders]()),
      queued(new std::atomic<const KVTOrder*>[kMaxOrders]()) {}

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
  if (id <= 0 || id >= kMaxOrders) return;
  queued[id].store(order, std::memory_order_relaxed);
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

Trader::Trader(const StandInProcess& standIn,
               const std::vector<std::pair<std::string, std::string>>& settings) {
  api_ = makeKVTApi(standIn.configPath().c_str());
  if (api_ == nullptr) return;
  for (const auto& [key, value] : settings) api_->setConfig(key.c_str(), value.c_str());
}

Trader::~Trader() {
  if (api_ == nullptr) return;
  api_->stop();
  delete api_;
}

bool Trader::open(std::chrono::seconds patience, std::chrono::milliseconds rest) {
  if (api_ == nullptr || api_->start(&recorder_) != 0 || api_->login() != 0) {
    std::fprintf(stderr, "trader: start or login refused\n");
    return false;
  }
  if (!Recorder::await([&] { return recorder_.ready.load(); }, patience, rest)) {
    std::fprintf(stderr, "trader: no trading day (login %d)\n", recorder_.loginResult.load());
    return false;
  }
  return true;
}

}  // namespace kvt::bench
