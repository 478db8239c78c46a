#include "session/session_manager.h"

#include <algorithm>

#include "foundation/log.h"
#include "session/session_result.h"
#include "session/session_task.h"

namespace kvt {

namespace {
constexpr int kUnknownSessionId = -1;
}  // namespace

/// Deletes a released session on the task service, forgetting its id first, so that no new
/// allocation at its address can meet the old id.
class SessionManager::ReleasedSessionDeletion final : public Task {
 public:
  ReleasedSessionDeletion(SessionManager& manager, std::unique_ptr<TradeSession> session)
      : Task(TaskType::Deletion), manager_(manager), session_(std::move(session)) {}

  int doTask() override {
    manager_.forgetReleased(session_.get());
    session_.reset();
    return 0;
  }

 private:
  SessionManager& manager_;
  std::unique_ptr<TradeSession> session_;
};

SessionManager* SessionManager::getInstance() {
  // Never destroyed: the task service may run a keep-alive pass while the process exits.
  static SessionManager* const instance = new SessionManager();
  return instance;
}

SessionManager::SessionManager() {
  TaskService* service = TaskService::getInstance();
  service->init();
  service->setPeriodicCheck(this);
}

TradeSession* SessionManager::createSession(const SessionConfig& config) {
  auto session = std::make_unique<TradeSession>();
  if (session->init(config) != 0) return nullptr;
  {
    const std::lock_guard lock(sessionsLock_);
    sessions_.push_back(session.get());
  }
  TaskService* service = TaskService::getInstance();
  service->runner().setCoreId(config.taskWorkerCoreId);
  service->setIdleSleepMicros(config.winTaskInterval);
  service->start();
  return session.release();
}

bool SessionManager::isListed(const TradeSession* session) {
  const std::lock_guard lock(sessionsLock_);
  return std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end();
}

int SessionManager::releaseSession(TradeSession* session) {
  if (session == nullptr) return kErrInvalidArgument;
  {
    const std::lock_guard lock(sessionsLock_);
    const auto listed = std::find(sessions_.begin(), sessions_.end(), session);
    if (listed == sessions_.end()) {
      // Never dereferenced: it may be gone already.
      const auto released = releasedIds_.find(session);
      KVT_LOG_WARN(
          "trade session has been removed, id=%d.",
          released == releasedIds_.end() ? kUnknownSessionId : static_cast<int>(released->second));
      return kErrSessionNotListed;
    }
    sessions_.erase(listed);
    releasedIds_[session] = session->getSessionId();
  }
  if (TradeSessionImp* implementation = session->getImplementation()) {
    implementation->cutCallbacks();
  }
  TaskService::getInstance()->postTask(
      std::make_unique<ReleasedSessionDeletion>(*this, std::unique_ptr<TradeSession>(session)));
  return 0;
}

size_t SessionManager::awaitingDeletionCount() {
  const std::lock_guard lock(sessionsLock_);
  return releasedIds_.size();
}

void SessionManager::forgetReleased(const TradeSession* session) {
  const std::lock_guard lock(sessionsLock_);
  releasedIds_.erase(session);
}

void SessionManager::keepSessionAlive() {
  const uint64_t now = Clock::system().monotonicNs();
  uint64_t expected = 0;
  lastPass_.compare_exchange_strong(expected, now);
  std::vector<TradeSession*> listed;
  {
    std::unique_lock lock(sessionsLock_, std::try_to_lock);
    if (!lock.owns_lock()) {
      const uint64_t last = lastPass_.load();
      if (now - last > kBlockedWarningNanos) {
        KVT_LOG_WARN("keep session alive has been blocked more than 5 seconds, last=%ld, now=%ld",
                     static_cast<long>(last), static_cast<long>(now));
      }
      return;
    }
    listed = sessions_;
  }
  // No lock is held while a session calls back: its callback may create or release sessions.
  // Deletions run on this same thread, so a handle still listed stays valid for its pass.
  for (TradeSession* session : listed) {
    if (session != nullptr && isListed(session)) session->keepAlive();
  }
  lastPass_.store(now);
}

TradeSessionImp* SessionManager::createSessionImp(const std::string& type) {
  const std::lock_guard lock(buildersLock_);
  const auto found = builders_.find(type);
  if (found == builders_.end()) {
    KVT_LOG_ERROR("create session implementation error, type unknown: %s", type.c_str());
    return nullptr;
  }
  if (found->second == nullptr) {
    KVT_LOG_ERROR("create session implementation error, builder invalid, type: %s", type.c_str());
    return nullptr;
  }
  return found->second->build();
}

int SessionManager::registerSessionBuilder(const std::string& type,
                                           TradeSessionImpBuilder* builder) {
  const std::lock_guard lock(buildersLock_);
  if (!builders_.emplace(type, builder).second) {
    KVT_LOG_ERROR("session builder conflict, type: %s", type.c_str());
    return -1;
  }
  return 0;
}

int SessionManager::unregisterSessionBuilder(const std::string& type, TradeSessionImpBuilder*) {
  const std::lock_guard lock(buildersLock_);
  if (builders_.erase(type) == 0) {
    KVT_LOG_ERROR("session builder not existed, type: %s", type.c_str());
    return -1;
  }
  return 0;
}

SessionBuilderRegistrar::SessionBuilderRegistrar(std::string type, TradeSessionImpBuilder* builder)
    : type_(std::move(type)), builder_(builder) {
  if (builder_ != nullptr) SessionManager::getInstance()->registerSessionBuilder(type_, builder_);
}

SessionBuilderRegistrar::~SessionBuilderRegistrar() {
  SessionManager::getInstance()->unregisterSessionBuilder(type_, builder_);
  delete builder_;
}

}  // namespace kvt
