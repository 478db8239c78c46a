// A first trading program: log in, buy one lot that fills, place one that rests and cancel it,
// print the positions and funds, log out. It uses only the installed headers and library:
//
//     trader_demo CONFIG_FILE
//
// CONFIG_FILE names the trading system and the account (see sample.ini).
#include <kvt/kvt_api.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {

// Bounds each wait on its own, not the whole run: trade() waits six times, so a slow run may spend
// close to 60 seconds waiting.
constexpr auto kPatience = std::chrono::seconds(10);
/// The program's own numbers for its two orders.
constexpr int kFillingOrderID = 1;
constexpr int kRestingOrderID = 2;

/// The callbacks come on the library's threads; the program waits for them on its own. Before
/// onReadyToTrade the login's catch-up replays the day's earlier orders and trades: they are
/// printed, not waited for.
class Trader : public KVTSpi {
 public:
  void onStart(int errorCode, bool) override { note("session opened", errorCode); }
  void onLogin(int errorCode, int exchangeCount) override {
    std::printf("logged in: %d, exchanges: %d\n", errorCode, exchangeCount);
    update([&] { loginResult_ = errorCode; });
  }
  void onReadyToTrade(const KVTAccount*) override {
    std::printf("ready to trade\n");
    // From here on onOrder, onCancelOrder and onTrade change what the program waits for; until
    // then they only print.
    update([&] { ready_ = true; });
  }
  void onOrder(int errorCode, const KVTOrder* order) override {
    std::printf("order %d: status %s, traded %u, error %d\n", order->localOrderID,
                getKVTOrderStatusName(order->orderStatus), order->volumeTraded, errorCode);
    // A replayed order may also carry the number 2, so ready_ is checked before anything is kept.
    // Status and pointer change in one update, so a waiter that sees the new status also finds the
    // record that goes with it.
    update([&] {
      if (!ready_ || order->localOrderID != kRestingOrderID) return;
      restingStatus_ = order->orderStatus;
      restingOrder_ = order;
    });
  }
  void onCancelOrder(int errorCode, const KVTOrder* order) override {
    if (order == nullptr) return;
    std::printf("cancel of order %d: status %s, error %d\n", order->localOrderID,
                getKVTOrderStatusName(order->orderStatus), errorCode);
    // The order's status decides, not errorCode: a refused cancel that leaves the order queuing
    // does not end the wait for CANCELED.
    update([&] {
      if (ready_ && order->localOrderID == kRestingOrderID) restingStatus_ = order->orderStatus;
    });
  }
  void onTrade(const KVTTrade* trade) override {
    std::printf("trade: %u lots at %.2f\n", trade->volume, trade->price);
    // Counts a trade of either order, which is enough because the resting order is placed only
    // after the first trade has been seen.
    update([&] {
      if (ready_) ++trades_;
    });
  }
  void onLogout(int errorCode) override {
    std::printf("logged out: %d\n", errorCode);
    update([&] { loggedOut_ = true; });
  }

  bool awaitLogin() {
    // False has two causes: no answer in time, or an answer with an error, which ends the wait at
    // once.
    return await([&] { return loginResult_ != kNone; }) && loginResult_ == 0;
  }
  bool awaitReady() {
    return await([&] { return ready_; });
  }
  bool awaitTrades(int count) {
    return await([&] { return trades_ >= count; });
  }
  bool awaitRestingStatus(uint8_t status) {
    return await([&] { return restingStatus_ == status; });
  }
  bool awaitLogout() {
    return await([&] { return loggedOut_; });
  }
  // Null until onOrder has reported the resting order after onReadyToTrade. The record is the
  // library's and is not freed here.
  const KVTOrder* restingOrder() {
    std::lock_guard<std::mutex> lock(mutex_);
    return restingOrder_;
  }

 private:
  // Stands for no answer yet, since 0 already means success.
  static constexpr int kNone = 1 << 30;

  void note(const char* what, int code) { std::printf("%s: %d\n", what, code); }
  // Applies the change under the mutex and notifies after releasing it, so that a woken waiter
  // need not block on it again. The change must not call update or await itself: the mutex is not
  // recursive.
  void update(const std::function<void()>& change) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  // Tests the condition before sleeping and after each wake, with the mutex held. A callback that
  // came before the wait is therefore not missed, and the conditions passed in read the fields
  // without locking.
  bool await(const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, done);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int loginResult_ = kNone;
  bool ready_ = false;
  bool loggedOut_ = false;
  int trades_ = 0;
  uint8_t restingStatus_ = KVT_ORDER_STATUS_INVALID;
  const KVTOrder* restingOrder_ = nullptr;
};

KVTOrderRequest limitOrder(const KVTInstrument* instrument, int localID, uint8_t direction,
                           double price) {
  KVTOrderRequest request = {};
  request.localOrderID = localID;
  request.direction = direction;
  request.offsetFlag = 0;  // open
  request.orderType = 0;   // limit
  request.price = price;
  request.volume = 1;
  request.instrument = instrument;
  return request;
}

// Callers pass -1 where they have no code from the library: a failed wait or a null pointer.
int fail(const char* what, int code) {
  std::fprintf(stderr, "%s failed: %d (%s)\n", what, code, getKVTErrorMessage(code, 1));
  return 1;
}

// A call's result says only whether the request was taken; the outcome comes by callback and is
// awaited before the next step. The first failure returns 1 at once and leaves stopping and
// deleting the API object to main.
int trade(KVTApi& api, Trader& trader) {
  int result = api.start(&trader);
  if (result != 0) return fail("start", result);
  result = api.login();
  if (result != 0) return fail("login", result);
  if (!trader.awaitLogin()) return fail("login answer", -1);
  if (!trader.awaitReady()) return fail("waiting for the trading day", -1);

  const KVTInstrument* copper = api.getInstrumentByID("cu2606");
  if (copper == nullptr) return fail("finding cu2606", -1);
  const KVTMarketData* prices = copper->getMarketData();
  const double limitUp = prices->upperLimitPrice;
  const double limitDown = prices->lowerLimitPrice;

  // A buy at the upper limit crosses the market and fills.
  result = api.insertOrder(limitOrder(copper, kFillingOrderID, KVT_DIRECTION_BUY, limitUp));
  if (result != 0) return fail("buying", result);
  if (!trader.awaitTrades(1)) return fail("waiting for the fill", -1);

  // A buy at the lower limit rests in the book until it is canceled.
  result = api.insertOrder(limitOrder(copper, kRestingOrderID, KVT_DIRECTION_BUY, limitDown));
  if (result != 0) return fail("placing the resting order", result);
  // The cancel below needs the record that onOrder stores, so the order's report has to come
  // first.
  if (!trader.awaitRestingStatus(KVT_ORDER_STATUS_QUEUING)) {
    return fail("waiting for the book", -1);
  }
  result = api.cancelOrder(trader.restingOrder());
  if (result != 0) return fail("canceling", result);
  if (!trader.awaitRestingStatus(KVT_ORDER_STATUS_CANCELED)) {
    return fail("waiting for the cancel", -1);
  }

  const KVTAccount* account = api.getAccount();
  for (int i = 0; i < account->getPositionCount(); ++i) {
    const KVTPosition* position = account->getPosition(i);
    std::printf("position %s: %d lots, %s\n", position->getInstrument()->instrumentID,
                position->position, getKVTPositionDirectionNameOf(position));
  }
  std::printf("funds: balance %.2f, available %.2f, margin %.2f, commission %.2f\n",
              account->balance, account->available, account->margin, account->commission);

  result = api.logout();
  if (result != 0) return fail("logout", result);
  if (!trader.awaitLogout()) return fail("waiting for the logout", -1);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CONFIG_FILE\n", argv[0]);
    return 2;
  }
  std::printf("%s\n", getKVTVersion());
  KVTApi* api = makeKVTApi(argv[1]);
  if (api == nullptr) return fail("reading the configuration", -1);
  Trader trader;
  const int status = trade(*api, trader);
  // The library calls into trader, so it is stopped and deleted while trader still exists, after a
  // failed trade() too.
  api->stop();
  delete api;
  return status;
}
