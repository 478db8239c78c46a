#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "foundation/task_service.h"
#include "session/session_config.h"
#include "session/trade_session.h"
#include "session/trade_session_imp.h"

namespace kvt {

/// Makes the implementation of one session type.
class TradeSessionImpBuilder {
 public:
  virtual ~TradeSessionImpBuilder() = default;
  /// A new implementation, owned by the caller.
  virtual TradeSessionImp* build() = 0;
};

/// The process's sessions: it makes them, keeps them alive from the task service and deletes
/// them there once released, so that a session is never deleted on a thread it uses itself.
class SessionManager final : public PeriodicCheck {
 public:
  static constexpr uint64_t kBlockedWarningNanos = 5'000'000'000;

  /// The process's manager, made on first use and never destroyed; the first use also sets up
  /// the task service and installs the keep-alive pass as its periodic check.
  static SessionManager* getInstance();

  /// A new, initialised session, listed for keep-alive; null when its initialisation failed.
  /// Starts the task service.
  TradeSession* createSession(const SessionConfig& config);
  /// Unlists the session and hands it to the task service for deletion: 0, -10001 for null,
  /// -20020 when it is not listed. Once it returns the session calls its callback object no
  /// more; it waits for a callback under way, unless it is itself called from a callback.
  /// A second release names the session's id until the session is deleted, and -1 after.
  int releaseSession(TradeSession* session);
  /// Released sessions whose deletion is still to come.
  size_t awaitingDeletionCount();
  /// One keep-alive pass over the listed sessions; runs on the task-service thread.
  void keepSessionAlive();
  void runPeriodicCheck() override { keepSessionAlive(); }

  /// The implementation the builder of the type makes; null (with an error line) when there
  /// is none.
  TradeSessionImp* createSessionImp(const std::string& type);
  /// 0, or -1 when the type has a builder already. The builder stays the caller's.
  int registerSessionBuilder(const std::string& type, TradeSessionImpBuilder* builder);
  /// 0, or -1 when the type has no builder.
  int unregisterSessionBuilder(const std::string& type, TradeSessionImpBuilder* builder);

  bool isListed(const TradeSession* session);

 private:
  SessionManager();
  class ReleasedSessionDeletion;
  /// Drops the id of a released session that is about to be deleted.
  void forgetReleased(const TradeSession* session);

  std::recursive_mutex sessionsLock_;
  std::vector<TradeSession*> sessions_;
  // Ids of released handles until their deletion, for the warning of a second release. Once a
  // handle is deleted its address may be anyone's, so nothing is known of it any more.
  std::map<const TradeSession*, uint32_t> releasedIds_;
  std::recursive_mutex buildersLock_;
  std::map<std::string, TradeSessionImpBuilder*> builders_;
  std::atomic<uint64_t> lastPass_{0};
};

/// Registers a builder it owns under a type for as long as it lives; a static one per type.
class SessionBuilderRegistrar {
 public:
  SessionBuilderRegistrar(std::string type, TradeSessionImpBuilder* builder);
  ~SessionBuilderRegistrar();
  SessionBuilderRegistrar(const SessionBuilderRegistrar&) = delete;
  SessionBuilderRegistrar& operator=(const SessionBuilderRegistrar&) = delete;

 private:
  std::string type_;
  TradeSessionImpBuilder* builder_;
};

}  // namespace kvt
