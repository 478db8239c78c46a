/* The first trading program in C11: log in, buy one lot that fills, place one that rests and
 * cancel it, print the positions and funds, log out. It uses only the installed headers and
 * library:
 *
 *     trader_demo_c CONFIG_FILE
 */
#include <kvt/kvt_c_api.h>

#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <time.h>

/* kNone stands for a login answer that has not come yet, so it has to differ from every code
   onLogin may store. The patience is counted in sleeps of one millisecond, 10000 of them for about
   ten seconds. */
enum { kHandle = 0, kPatienceMillis = 10000, kNone = -1000000 };
/* The program's own numbers for its two orders. */
enum { kFillingOrderID = 1, kRestingOrderID = 2 };

/* The callbacks come on the library's threads; the program polls what they noted. Before
 * onReadyToTrade the login's catch-up replays the day's earlier orders and trades: they are
 * printed, not noted. */
static atomic_int loginResult = kNone;
/* Set once by onReadyToTrade and never cleared; until then the order, cancel and trade callbacks
   print but leave the noted facts alone. */
static atomic_bool ready = false;
static atomic_bool loggedOut = false;
static atomic_int trades = 0;
static atomic_int restingStatus = KVT_ORDER_STATUS_INVALID;
static _Atomic(const KVTOrder*) restingOrder = NULL;

static void onLogin(int errorCode, int exchangeCount) {
  printf("logged in: %d, exchanges: %d\n", errorCode, exchangeCount);
  atomic_store(&loginResult, errorCode);
}

static void onReadyToTrade(const KVTAccount* account) {
  (void)account;
  printf("ready to trade\n");
  atomic_store(&ready, true);
}

static void onOrder(int errorCode, const KVTOrder* order) {
  printf("order %d: status %s, traded %d, error %d\n", order->localOrderID,
         getKVTOrderStatusName(order->orderStatus), order->volumeTraded, errorCode);
  /* A replayed order of the day can carry the same local ID, for instance from an earlier run of
     this program; without the check on ready it would be taken for the resting order. */
  if (!atomic_load(&ready) || order->localOrderID != kRestingOrderID) return;
  /* The pointer goes in before the status. The main thread loads restingOrder only after it has
     seen QUEUING in restingStatus, so in this order it cannot find NULL there. */
  atomic_store(&restingOrder, order);
  atomic_store(&restingStatus, order->orderStatus);
}

static void onCancelOrder(int errorCode, const KVTOrder* order) {
  if (order == NULL) return; /* the error of a batch or mass cancel */
  printf("cancel of order %d: status %s, error %d\n", order->localOrderID,
         getKVTOrderStatusName(order->orderStatus), errorCode);
  if (!atomic_load(&ready) || order->localOrderID != kRestingOrderID) return;
  /* The status is noted whatever the error code. A refused cancel that leaves the order queuing
     therefore does not satisfy canceled(), and the wait for it runs out. */
  atomic_store(&restingStatus, order->orderStatus);
}

static void onTrade(const KVTTrade* trade) {
  printf("trade: %u lots at %.2f\n", trade->volume, trade->price);
  /* Counts trades without looking at their order. That is enough here, because the resting order
     is placed only after the first trade has been seen. */
  if (atomic_load(&ready)) atomic_fetch_add(&trades, 1);
}

static void onLogout(int errorCode) {
  printf("logged out: %d\n", errorCode);
  atomic_store(&loggedOut, true);
}

/* Waits for a noted fact, at most the patience. */
static bool await(bool (*done)(void)) {
  for (int waited = 0; waited < kPatienceMillis; ++waited) {
    /* Checked before sleeping, so a fact already noted costs no wait. */
    if (done()) return true;
    const struct timespec millisecond = {0, 1000000};
    nanosleep(&millisecond, NULL);
  }
  /* One last look, for a fact noted during the final sleep. */
  return done();
}
static bool loginAnswered(void) {
  return atomic_load(&loginResult) != kNone;
}
static bool isReady(void) {
  return atomic_load(&ready);
}
static bool oneTrade(void) {
  return atomic_load(&trades) >= 1;
}
static bool queuing(void) {
  return atomic_load(&restingStatus) == KVT_ORDER_STATUS_QUEUING;
}
static bool canceled(void) {
  return atomic_load(&restingStatus) == KVT_ORDER_STATUS_CANCELED;
}
static bool isLoggedOut(void) {
  return atomic_load(&loggedOut);
}

/* Returns 1 so that a caller can report and leave in one statement. Callers pass -1 where the
   library gave no code, as when a wait ran out. */
static int fail(const char* what, int code) {
  fprintf(stderr, "%s failed: %d (%s)\n", what, code, CKVTGetErrorMessage(code, 1));
  return 1;
}

static KVTOrderRequest limitOrder(const KVTInstrument* instrument, int localID, double price) {
  /* Zeroes every member not set below. */
  KVTOrderRequest request = {0};
  request.localOrderID = localID;
  request.direction = KVT_DIRECTION_BUY;
  request.price = price;
  request.volume = 1;
  request.instrument = instrument;
  return request;
}

/* Runs the whole session in order and returns 0, or 1 at the first step that fails. A zero from a
   library call does not finish a step: the outcome comes by callback, so each request is followed
   by a wait for the noted fact. */
static int trade(void) {
  int result = CKVTStart(kHandle);
  if (result != 0) return fail("start", result);
  result = CKVTLogin(kHandle);
  if (result != 0) return fail("login", result);
  /* A missing answer and a refused login both end here with -1; the real code of a refusal was
     already printed by onLogin. */
  if (!await(loginAnswered) || atomic_load(&loginResult) != 0) return fail("login answer", -1);
  /* An order sent before this could be answered while ready is still false, and its wait would
     then run out. */
  if (!await(isReady)) return fail("waiting for the trading day", -1);

  const KVTInstrument* copper = CKVTGetInstrumentByID("cu2606", kHandle);
  if (copper == NULL) return fail("finding cu2606", -1);
  const KVTMarketData* prices = CKVTGetMarketData(copper);

  /* A buy at the day's highest allowed price meets any sell offer in the book, so it fills as long
     as someone is selling. */
  KVTOrderRequest buy = limitOrder(copper, kFillingOrderID, prices->upperLimitPrice);
  result = CKVTInsertOrder(&buy, kHandle);
  if (result != 0) return fail("buying", result);
  if (!await(oneTrade)) return fail("waiting for the fill", -1);

  /* At the lowest allowed price the buy stays behind better bids and waits in the book, which
     leaves something to cancel. */
  KVTOrderRequest resting = limitOrder(copper, kRestingOrderID, prices->lowerLimitPrice);
  result = CKVTInsertOrder(&resting, kHandle);
  if (result != 0) return fail("placing the resting order", result);
  /* The cancel below needs the order pointer, which is there only once onOrder has noted the
     order. */
  if (!await(queuing)) return fail("waiting for the book", -1);
  result = CKVTCancelOrder(atomic_load(&restingOrder), kHandle);
  if (result != 0) return fail("canceling", result);
  if (!await(canceled)) return fail("waiting for the cancel", -1);

  const KVTAccount* account = CKVTGetAccount(kHandle);
  for (int i = 0; i < CKVTGetPositionCount(account); ++i) {
    const KVTPosition* position = CKVTGetPosition(i, account);
    printf("position %s: %d lots, %s\n", CKVTGetInstrumentByPosition(position)->instrumentID,
           position->position, getKVTPositionDirectionNameOf(position));
  }
  printf("funds: balance %.2f, available %.2f, margin %.2f, commission %.2f\n", account->balance,
         account->available, account->margin, account->commission);

  result = CKVTLogout(kHandle);
  if (result != 0) return fail("logout", result);
  if (!await(isLoggedOut)) return fail("waiting for the logout", -1);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s CONFIG_FILE\n", argv[0]);
    return 2;
  }
  printf("%s\n", CKVTGetVersion());
  /* Callbacks not assigned below stay null. The struct lives in main's frame, so it outlasts the
     library's use of it up to the release. */
  KVTSpiCallbacks callbacks = {0};
  callbacks.onLogin = onLogin;
  callbacks.onReadyToTrade = onReadyToTrade;
  callbacks.onOrder = onOrder;
  callbacks.onCancelOrder = onCancelOrder;
  callbacks.onTrade = onTrade;
  callbacks.onLogout = onLogout;
  const int result = CKVTInit(argv[1], &callbacks, kHandle);
  if (result != 0) return fail("reading the configuration", result);
  /* The status is kept rather than returned at once, so that stop and release also run after a
     failed step. */
  const int status = trade();
  CKVTStop(kHandle);
  CKVTRelease(kHandle);
  return status;
}
