// The trade session of the trading system: login, logout and password change, the topic
// subscriptions with their sequence tracking, the dispatch of every received packet to the
// mirror, the order operations and the synchronous requests.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <kvt/kvt_requests.h>

#include "foundation/order_memory_pool.h"
#include "foundation/result_codes.h"
#include "foundation/system_version.h"
#include "mirror/storage_task.h"
#include "protocol/answer_table.h"
#include "protocol/packet_routes.h"
#include "protocol/sync_slot.h"
#include "protocol/topic_table.h"
#include "protocol/trade_storage.h"
#include "session/trade_session_imp.h"
#include "wire/frame_stream.h"
#include "wire/packet_read.h"

namespace kvt {

/// Closes the trade session asks for itself.
enum TradeSessionCloseReason : int32_t {
  kCloseLoginAnswerIncomplete = KVT_CLOSE_LOGIN_ANSWER_INCOMPLETE,
  kCloseLogoutAnswerIncomplete = KVT_CLOSE_LOGOUT_ANSWER_INCOMPLETE,
  kCloseZipStreamFailed = KVT_CLOSE_ZIP_STREAM_FAILED,
};

/// The trading system's code of an incompatible version, as the login reports it.
inline constexpr int32_t kErrSystemVersion = 2039;
/// The logout that follows the login of an incompatible trading system.
inline constexpr int32_t kIncompatibleLogoutRequestId = 8989;

/// The cancel request of operation 2 and of a batch entry: the order to cancel.
struct SessionCancelRequest {
  const KVTOrder* order;
};

/// One entry of a batch (operation 3).
struct OrdersActionEntry {
  static constexpr uint64_t kInsert = 1;
  static constexpr uint64_t kCancel = 2;
  const void* item;  // a KVTOrderRequest or a SessionCancelRequest
  uint64_t kind;
};
static_assert(sizeof(OrdersActionEntry) == 16);

/// The record of a local query (operation 18), answered in place.
#pragma pack(push, 1)
struct LocalStorageQuery {
  uint64_t queryType;
  const void* argument;  // the index (an int), the ID text, or the search filter
  uint64_t argumentLength;
  uint64_t reserved;
  const void* result;  // out: the record or the count; a search's output array on entry
  uint64_t resultSize;
  int32_t searchError;
  uint8_t padding[4];
};
#pragma pack(pop)
static_assert(sizeof(LocalStorageQuery) == 56 && offsetof(LocalStorageQuery, argument) == 8 &&
              offsetof(LocalStorageQuery, result) == 32 &&
              offsetof(LocalStorageQuery, resultSize) == 40 &&
              offsetof(LocalStorageQuery, searchError) == 48);

/// The market-data receiver, as the trade session starts and stops it.
class MarketDataLink {
 public:
  virtual ~MarketDataLink() = default;
  /// Queues the receiver's start; it logs in to the market-data front on its own thread.
  virtual void start() = 0;
  /// Queues its stop.
  virtual void stop() = 0;
};
/// Makes the receiver the first time the static data are complete; null makes none.
using MarketDataLinkFactory = std::unique_ptr<MarketDataLink> (*)(const SessionConfig& config,
                                                                  TradeStorage& storage);

/// Threads: the requests run on the thread that operates the session; every received packet
/// is handled on the TCP worker, one at a time in stream order; the local queries and the
/// report filter serve the user's threads.
class KvtTradeSessionImp : public TradeSessionImp, private FrameSink, public FtdPacketHandler {
 public:
  static constexpr size_t kReservedOrders = 131072;
  static constexpr size_t kReservedTrades = 524288;

  /// The session owns its mirror.
  explicit KvtTradeSessionImp(std::unique_ptr<TradeStorage> storage,
                              const Clock& clock = Clock::system());
  ~KvtTradeSessionImp() override;

  int init(const SessionConfig& config) override;

  TradeStorage& storage() { return *storage_; }

  /// The 323 bytes of the filter the login sends; the user's threads.
  void setReportFilter(const KVTReportFilter& filter);
  void getReportFilter(KVTReportFilter* filter) const;

  /// The receiver started after the static data; none by default.
  void setMarketDataLinkFactory(MarketDataLinkFactory factory) { mdFactory_ = factory; }
  /// Hands every data packet to the task service instead of handling it on the TCP worker;
  /// the library never switches it on.
  void setAsynchronousDispatch(bool enabled) { asyncDispatch_.store(enabled); }

  int onTcpConnected(TcpChannel* channel) override;
  int onTcpDisconnected(TcpChannel* channel, int reason) override;
  int onTcpRecvData(TcpChannel* channel, const char* data, int length) override;
  int onTcpError(TcpChannel* channel, int code) override;

  /// Routes one decoded data packet by its series and tid.
  void handleFtdPacket(const FtdPacket& packet);
  void handleFtdPacket(FtdPacket* packet) override { handleFtdPacket(*packet); }

 protected:
  int doLogin(const std::string& accountId, const std::string& password, int requestId) override;
  int doLogout(int requestId) override;
  int doCatchup() override { return 0; }
  void notifyDataReady() override;

  int doInvokeSync(int operation, const void* data, int length, int flags) override;
  int doInsertOrder(int operation, const void* data, int length, int flags) override;
  int doCancelOrder(int operation, const void* data, int length, int flags) override;
  int doOrdersAction(int operation, const void* data, int length, int flags) override;
  int doSyncFunds(int operation, const void* data, int length, int flags) override;
  int doChangePassword(int operation, const void* data, int length, int flags) override;
  int doGetLocalStorageData(int operation, const void* data, int length, int flags) override;
  int doUpdateMarketData(int operation, const void* data, int length, int flags) override;
  int doHeartbeat() override;

 private:
  using Handler = void (KvtTradeSessionImp::*)(const FtdPacket& packet);
  struct HandlerRow {
    uint16_t series;
    uint32_t tid;
    Handler handler;  // null: accepted and ignored
  };
  static const HandlerRow kHandlerRows[];

  // FrameSink.
  void onKeepAlive() override;
  bool isStreamPacket(const FtdPacket& packet) override;
  void onPacket(const FtdPacket& packet) override;
  void onStreamError(int32_t code) override;
  /// Hands a copy of the packet to the task service, for a session that handles its packets
  /// there.
  [[gnu::cold, gnu::noinline]] void postPacket(const FtdPacket& packet);

  /// Every request is built in a packet of this capacity: the largest, the login, is 942 bytes.
  static constexpr uint16_t kRequestCapacity = 2048;
  /// Sends a request frame on the TCP link: 0, the channel's negative result, or -12004.
  int sendFrame(const FtdOutput* frame);
  uint32_t nextDialogSeqNo() { return dialogSeqNo_.fetch_add(1) + 1; }
  /// Calls the user unless no callback adapter is set.
  template <class Call>
  void callUser(Call&& call) {
    if (KVTSpiAdapter* spi = storage_->spi()) call(*spi);
  }
  void reportError(int32_t code);
  bool inState(TradeSessionState state) const { return this->state() == state; }

  // Routing.
  using Route = PacketRoutes<HandlerRow>::Route;
  /// The route of a packet's series and tid, from one index built on first use.
  static const Route* routeOf(uint16_t series, uint32_t tid);
  /// Hands the packet to its route's handler, topic or answer: false when it has none and is
  /// not a packet accepted unread.
  bool runRoute(const Route* route, const FtdPacket& packet);
  /// A packet no route takes goes to the session's owner.
  [[gnu::cold, gnu::noinline]] void passToOwner(const FtdPacket& packet);
  /// `row` is the answer row of the packet's tid, or null for a tid the flow does not know.
  void handlePrivateTradeFlowFtdPacket(const FtdPacket& packet, const AnswerRow* row);
  void storeAnswer(const AnswerRow& row, const FtdPacket& packet);
  void onTopicPacket(const TopicRow& row, const FtdPacket& packet);
  void storeTopicField(const TopicRow& row, const FtdPacket& packet);

  // Login, logout, password.
  void onResponseLogin(const FtdPacket& packet);
  void onResponseLogout(const FtdPacket& packet);
  void onResponseUpdatePassword(const FtdPacket& packet);
  void applyReportFilterOfLogin(const FtdField& field);

  // Topics.
  int subscribeStaticData();
  int subscribeNonStaticData();
  int subscribeTradeFlowData();
  void onResponseSubscribeTopic(const FtdPacket& packet);
  void onRtnPrivateEvent(const FtdPacket& packet);
  void onRtnPublicEvent(const FtdPacket& packet);
  void onRtnInstrument(const FtdPacket& packet);
  void onInvestorPrcEvent(const EventData& data);
  void onUserPrivateEvent(const FtdEvent& head, const EventData& data);
  /// Ends the subscription stage that a push of initial data names.
  void onInitialDataPushed(const std::vector<FtdInitialDataEntry>& entries);
  void onInitialDataFailed();
  void startMarketData();
  void stopMarketData();

  // Synchronous answers.
  void onResponseQueryAccount(const FtdPacket& packet);
  void onResponseInvoke(const FtdPacket& packet);
  int waitSlot(SyncSlot& slot, int32_t timeoutMs);

  // Orders.
  int sendOrderMessages(const void* messages, int length, bool warmUp);

  std::unique_ptr<TradeStorage> storage_;
  FrameStream frames_;
  std::atomic<uint32_t> connectionEpoch_{0};
  uint32_t framesEpoch_ = 0;  // the TCP worker's
  std::atomic<uint32_t> dialogSeqNo_{0};
  std::atomic<uint32_t> orderSeqNo_{0};
  std::atomic<uint32_t> orderActionSeqNo_{0};
  std::atomic<bool> asyncDispatch_{false};
  OrderMemoryPool memoryPool_;
  SystemVersion limitVersion_;
  SyncSlot accountQuery_;
  SyncSlot invoke_;
  mutable std::mutex filterMutex_;
  KVTReportFilter reportFilter_;
  std::atomic<bool> reportFilterActive_{false};
  MarketDataLinkFactory mdFactory_ = nullptr;
  std::unique_ptr<MarketDataLink> mdReceiver_;
};

/// The local action numbers of the session's cancels start above this.
inline constexpr uint32_t kLocalActionIdBase = 0xF0000000;

}  // namespace kvt
