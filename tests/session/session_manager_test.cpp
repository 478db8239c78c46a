// Sessions made, kept alive and deleted by the manager, with the task service running.
#include "session/session_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "foundation/task_service.h"
#include "session/session_result.h"
#include "session/session_task.h"
#include "session_fixtures.h"
#include "support/manual_clock.h"

namespace kvt {
namespace {

using testing_support::eventually;
using testing_support::frontConfig;
using testing_support::LoopbackFront;
using testing_support::ManualClock;
using testing_support::SessionSpy;
using testing_support::TextSession;

// The manager picks a builder by this name, so the registrar and each configuration have to use
// the same one.
constexpr const char* kTextType = "text-session";

// Gives each session the test's clock and its deletion counter. Both are held by reference and
// have to outlive the builder and the sessions it makes.
class TextSessionBuilder : public TradeSessionImpBuilder {
 public:
  TextSessionBuilder(const Clock& clock, std::atomic<int>& destroyed)
      : clock_(clock), destroyed_(destroyed) {}
  TradeSessionImp* build() override { return new TextSession(clock_, &destroyed_); }

 private:
  const Clock& clock_;
  std::atomic<int>& destroyed_;
};

// Runs each test against the one process-wide manager with a front on the loopback interface.
// Sessions are observed from outside: the spy records their callbacks, and the counter rises in
// their destructor, which tells a finished deletion from a release that was merely accepted.
class Manager : public testing::Test {
 protected:
  Manager() : registrar(kTextType, new TextSessionBuilder(clock, destroyed)) {}

  SessionConfig config() {
    SessionConfig config = frontConfig(front.port());
    config.sessionTypeName = kTextType;
    return config;
  }
  // Returns null when the manager has no builder for the type, so callers check the result first.
  // The spy is attached before any open and has to stay alive until the release.
  TradeSession* create(SessionSpy& spy) {
    TradeSession* session = manager->createSession(config());
    if (session != nullptr) session->setSpi(&spy, false);
    return session;
  }
  TextSession& text(TradeSession* session) {
    return static_cast<TextSession&>(*session->getImplementation());
  }
  // The mark is set after the release has returned, so a callback that starts from then on counts
  // as late. A release made inside a callback does not count that callback, since the spy looks at
  // the mark before it runs the reaction.
  void release(TradeSession* session, SessionSpy& spy) {
    EXPECT_EQ(manager->releaseSession(session), 0);
    spy.released = true;
  }

  SessionManager* manager = SessionManager::getInstance();
  LoopbackFront front;
  ManualClock clock;
  std::atomic<int> destroyed{0};
  // Declared last on purpose: members are built in order of declaration, so the clock and the
  // counter exist before the builder refers to them, and they go after the registrar does.
  SessionBuilderRegistrar registrar;
};

TEST_F(Manager, ReleasesEachSessionOnceAndRefusesStrangers) {
  SessionSpy spy;
  TradeSession* session = create(spy);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(manager->releaseSession(nullptr), kErrInvalidArgument);
  EXPECT_EQ(manager->releaseSession(session), 0);
  // The repeat may come while the deletion is still pending, and the one at the end comes after
  // the implementation is gone. Both get the same answer, as the session left the list at its
  // first release.
  EXPECT_EQ(manager->releaseSession(session), kErrSessionNotListed);
  EXPECT_TRUE(eventually([&] { return destroyed == 1; }));
  EXPECT_EQ(manager->releaseSession(session), kErrSessionNotListed);
}

// A program that makes and drops API objects all day must not grow the manager: a released
// session is forgotten once it is deleted, whichever thread released it.
TEST_F(Manager, ReleasedSessionsAreForgottenOnceDeleted) {
  constexpr int kCyclesPerThread = 100;
  const auto cycles = [&] {
    for (int i = 0; i < kCyclesPerThread; ++i) {
      // The spy lives for one cycle while the deletion may come later, so a callback after the
      // release would reach an object that no longer exists.
      SessionSpy spy;
      TradeSession* session = create(spy);
      ASSERT_NE(session, nullptr);
      release(session, spy);
    }
  };
  std::thread other(cycles);
  cycles();
  other.join();
  // Two threads of 100 cycles each make 200 deletions.
  ASSERT_TRUE(eventually([&] { return destroyed == 2 * kCyclesPerThread; }));
  EXPECT_EQ(manager->awaitingDeletionCount(), 0u);
}

TEST_F(Manager, BuildersAreFoundByTypeAndNeverReplaced) {
  SessionConfig unknown = config();
  // This is the type name of a fresh record, and no builder is registered under it.
  unknown.sessionTypeName = "null";
  EXPECT_EQ(manager->createSession(unknown), nullptr);
  TextSessionBuilder other(clock, destroyed);
  EXPECT_EQ(manager->registerSessionBuilder(kTextType, &other), -1);
  EXPECT_EQ(manager->unregisterSessionBuilder("never-registered", &other), -1);

  // A handle can also be initialised directly, without the manager creating it. The second init is
  // refused and leaves the first implementation in place, as the counter of 0 confirms.
  TradeSession handle;
  EXPECT_EQ(handle.init(config()), 0);
  EXPECT_EQ(handle.init(config()), kErrSessionInitialized);
  EXPECT_EQ(destroyed, 0);  // the registered builder made it
}

TEST_F(Manager, ASynchronousRequestTravelsAsOperationZeroWithItsRecord) {
  class RecordingSession : public TradeSessionImp {
   public:
    SyncRequest request{};
    int length = 0;
    int flags = 0;

   protected:
    int doInvokeSync(int, const void* data, int length, int flags) override {
      // Copies the record's full size whatever length was passed; the length is kept and compared
      // with 48 afterwards.
      std::memcpy(&request, data, sizeof(request));
      this->length = length;
      this->flags = flags;
      return 0;
    }
  };
  struct Builder : TradeSessionImpBuilder {
    TradeSessionImp* build() override { return new RecordingSession; }
  };
  // Declared before the handle, so the builder's registration outlasts the session made through
  // it.
  const SessionBuilderRegistrar recording("recording", new Builder);
  SessionConfig recordingConfig = config();
  recordingConfig.sessionTypeName = "recording";
  TradeSession handle;
  ASSERT_EQ(handle.init(recordingConfig), 0);
  // Puts the session straight into the state for requests, with no connection or login.
  handle.getImplementation()->transferState(TradeSessionState::DataReady);
  // Distinct numbers show where each argument lands: 1 is the method, 2 and 3 its arguments and
  // 500 the timeout. The 7 arrives twice, as the request id and as the flags.
  EXPECT_EQ(handle.invokeSync(1, 2, 3, 7, 500), 0);
  const auto& seen = static_cast<RecordingSession&>(*handle.getImplementation());
  EXPECT_EQ(seen.length, 48);
  EXPECT_EQ(seen.flags, 7);
  EXPECT_EQ(seen.request.requestId, 7u);
  EXPECT_EQ(seen.request.method, 1u);
  EXPECT_EQ(seen.request.argument1, 2u);
  EXPECT_EQ(seen.request.argument2, 3u);
  EXPECT_EQ(seen.request.reserved1, 0u);
  EXPECT_EQ(seen.request.timeoutMs, 500);
}

TEST_F(Manager, ASessionIsReleasedCleanlyInEveryState) {
  // State 0 is tested on a session that was never opened. For the others a real connection and
  // login come first and the state is then forced, so the release has a live socket to close
  // whatever the state claims.
  for (uint32_t state = 0; state < kSessionStateCount; ++state) {
    SessionSpy spy;
    TradeSession* session = create(spy);
    ASSERT_NE(session, nullptr);
    if (state != 0) {
      ASSERT_EQ(session->open(), 0);
      ASSERT_TRUE(front.accept());
      ASSERT_EQ(session->login("8001", "secret", 1), 0);
      session->getImplementation()->transferState(static_cast<TradeSessionState>(state));
    }
    EXPECT_EQ(session->isConnected(), state == 2 || state == 4 || state == 5)
        << sessionStateName(state);
    EXPECT_EQ(session->isClosed(), state == 8 || state == 9) << sessionStateName(state);
    release(session, spy);
    // The counter runs on across the loop: after the round for state 3, four sessions have been
    // deleted.
    ASSERT_TRUE(eventually([&] { return destroyed == static_cast<int>(state) + 1; }));
    if (state != 0) {
      EXPECT_TRUE(front.peerHasClosed()) << sessionStateName(state);
    }
    EXPECT_EQ(spy.lateCalls, 0) << sessionStateName(state);
  }
}

TEST_F(Manager, ASessionReleasedInsideItsOpenCallbackIsDeletedOnceOpenReturns) {
  SessionSpy spy;
  TradeSession* session = create(spy);
  spy.onOpen = [&] {
    // As a stop from inside a callback does it: the callbacks are shut before the close, which
    // the task service may run before the release, as it does here.
    session->getImplementation()->cutCallbacks();
    session->activeCloseAsync(kCloseApiStop);
    // The close has run, callbacks and all, once a task posted after it has.
    struct Marker final : Task {
      explicit Marker(std::shared_ptr<std::atomic<bool>> ran) : ran(std::move(ran)) {}
      int doTask() override {
        ran->store(true);
        return 0;
      }
      std::shared_ptr<std::atomic<bool>> ran;
    };
    // Shared with the marker because the task may still be queued if the wait below times out and
    // this callback returns.
    const auto closed = std::make_shared<std::atomic<bool>>(false);
    TaskService::getInstance()->postTask(std::make_unique<Marker>(closed));
    EXPECT_TRUE(eventually([&] { return closed->load(); }));
    release(session, spy);
    // The deletion waits for this call to leave the session.
    EXPECT_EQ(destroyed, 0);
  };
  // The open still reports success, although its callback closed and released the session before
  // it returned.
  EXPECT_EQ(session->open(), 0);
  ASSERT_TRUE(eventually([&] { return destroyed == 1; }));
  // No close event follows, because the callbacks were cut before the close ran.
  EXPECT_EQ(spy.log.events(), std::vector<std::string>{"open"});
  EXPECT_EQ(spy.lateCalls, 0);
}

TEST_F(Manager, ASessionReleasedInsideACloseCallbackOnTheWorkerIsDeleted) {
  SessionSpy spy;
  TradeSession* session = create(spy);
  // Set before the open, since the close is reported on the worker's thread and the reaction must
  // not change while that thread may read it.
  spy.onClose = [&] { release(session, spy); };
  ASSERT_EQ(session->open(), 0);
  ASSERT_TRUE(front.accept());
  front.closePeer();
  ASSERT_TRUE(eventually([&] { return destroyed == 1; }));
  EXPECT_EQ(spy.log.events(), (std::vector<std::string>{"open", "close 1004"}));
  EXPECT_EQ(spy.lateCalls, 0);
}

TEST_F(Manager, KeepAliveSurvivesACallbackThatReleasesItsSessionAndCreatesAnother) {
  SessionConfig refused = config();
  refused.queryServerPort = testing_support::closedLoopbackPort();
  // With no retries allowed, the failed open already uses up the attempts, and keep-alive can
  // report that without the test advancing the clock.
  refused.tcpRetryCount = 0;
  SessionSpy first;
  SessionSpy second;
  TradeSession* lost = manager->createSession(refused);
  lost->setSpi(&first, false);
  std::atomic<TradeSession*> replacement{nullptr};
  std::atomic<bool> openReturned{false};
  const std::thread::id testThread = std::this_thread::get_id();
  // The keep-alive pass on the task-service thread reports the used-up retries. It may come
  // while the failed open still reports its own error on this thread, so the release waits
  // until the open has returned: no call of that open can then come late.
  first.onError = [&] {
    if (std::this_thread::get_id() == testThread) return;
    // The spy logs an event before it runs the reaction, so the count is 1 at the first such
    // error. A repeat would otherwise release the same session twice.
    if (first.log.count("error -20014") != 1) return;
    if (!eventually([&] { return openReturned.load(); })) return;
    release(lost, first);
    // The manager's list loses one session and gains another while its keep-alive pass is still
    // inside this callback, so the pass must not rely on the list staying as it was.
    replacement = create(second);
  };
  EXPECT_LT(lost->open(), 0);
  openReturned = true;
  // The replacement is stored after the release has returned, and the one deletion counted is that
  // of the lost session.
  ASSERT_TRUE(eventually([&] { return replacement.load() != nullptr && destroyed == 1; }));
  EXPECT_TRUE(manager->isListed(replacement.load()));
  EXPECT_EQ(first.lateCalls, 0);
  EXPECT_EQ(manager->releaseSession(replacement.load()), 0);
  EXPECT_TRUE(eventually([&] { return destroyed == 2; }));
}

TEST_F(Manager, ACloseQueuedForADeletedSessionDoesNothing) {
  SessionSpy spy;
  TradeSession* session = create(spy);
  // The task is built from the session's anchor while the session still lives. It does not keep
  // the session alive: the deletion completes while the task exists, and running it afterwards
  // gives -1 in place of a close.
  SessionTask late(session->getImplementation()->anchor(), SessionTask::kActiveClose, 1001);
  release(session, spy);
  ASSERT_TRUE(eventually([&] { return destroyed == 1; }));
  EXPECT_EQ(late.doTask(), -1);
}

}  // namespace
}  // namespace kvt
