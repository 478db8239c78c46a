#pragma once

// A small trade session and a recording callback object for the session tests.
#include <atomic>
#include <functional>
#include <string>

#include "loopback_front.h"
#include "session/session_config.h"
#include "session/trade_session_imp.h"

namespace kvt::testing_support {

/// Records every callback as text ("open", "close 1002", "error -20014"), and runs a test's
/// reaction to some of them.
class SessionSpy : public TradeSessionSpi {
 public:
  void onSessionOpen(int) override { record("open", onOpen); }
  void onSessionClose(int, int reason) override {
    record("close " + std::to_string(reason), onClose);
  }
  void onSessionLogin(int) override { record("login", nullptr); }
  void onSessionLogout(int) override { record("logout", nullptr); }
  void onSessionError(int code) override { record("error " + std::to_string(code), onError); }
  void onSessionDataLoading() override { record("loading", nullptr); }
  void onSessionDataReady() override { record("ready", nullptr); }

  EventLog log;
  std::function<void()> onOpen;
  std::function<void()> onClose;
  std::function<void()> onError;
  /// Set by a test once the session was released: no callback may come after it.
  std::atomic<bool> released{false};
  std::atomic<int> lateCalls{0};

 private:
  void record(const std::string& event, const std::function<void()>& reaction) {
    if (released.load()) ++lateCalls;
    log.add(event);
    if (reaction) reaction();
  }
};

/// A trade session whose requests are short texts: "LOGIN", "LOGOUT", "HB" (the heartbeat).
class TextSession : public TradeSessionImp {
 public:
  explicit TextSession(const Clock& clock, std::atomic<int>* destroyed = nullptr)
      : TradeSessionImp(clock), destroyed_(destroyed) {}
  ~TextSession() override {
    shutdown();
    if (destroyed_ != nullptr) ++*destroyed_;
  }

  /// The worker stays inside the next receive callback until the latch opens.
  std::atomic<bool> holdNextReceive{false};
  Latch held;

 protected:
  int doLogin(const std::string&, const std::string&, int) override { return send("LOGIN"); }
  int doLogout(int) override { return send("LOGOUT"); }
  int doHeartbeat() override { return send("HB"); }
  int onTcpRecvData(TcpChannel* channel, const char* data, int length) override {
    TradeSessionImp::onTcpRecvData(channel, data, length);
    if (holdNextReceive.exchange(false)) held.wait();
    return 0;
  }

 private:
  int send(const std::string& text) {
    const int sent = tcpChannel().sendData(text.data(), static_cast<int>(text.size()));
    if (sent != static_cast<int>(text.size())) return sent;
    activeTracker().onSend(HeartbeatTracker::kSentMessage, text.data(), text.size());
    return 0;
  }

  std::atomic<int>* destroyed_;
};

/// A configuration for a session against the front on `port`.
inline SessionConfig frontConfig(uint16_t port) {
  SessionConfig config;
  SessionConfigLoader::loadDefaultConfig(config);
  config.queryServerIp = "127.0.0.1";
  config.queryServerPort = port;
  config.tradeServerIp = "127.0.0.1";
  config.tradeServerPort = port;  // nothing reads the datagrams
  config.winTcpInterval = 1000;
  config.warmEnabled = false;
  return config;
}

}  // namespace kvt::testing_support
