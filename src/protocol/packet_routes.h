// Where each received packet goes, found in one lookup: the session's own handlers, the data
// topics, the answers and reports that become storage events, and the packets that are
// accepted unread, all spread once over one index by series and transaction id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/answer_table.h"
#include "protocol/packet_route_index.h"
#include "protocol/topic_table.h"
#include "wire/ftd_fields.h"

namespace kvt {

/// `Handler` rows have `series` and `tid` members, like the topic and answer rows.
template <class Handler>
class PacketRoutes {
 public:
  /// Everything the tables say of one series and tid: the first row of each table that has
  /// them, null where a table has none. A packet is handled by the first of the handler, the
  /// topic and the answer it has; the private trade flow reads only the answer.
  struct Route {
    uint16_t series;
    uint32_t tid;
    const Handler* handler;
    const TopicRow* topic;
    const AnswerRow* answer;
    bool unread;
  };

  /// Built once, off the path of the packets that use it.
  [[gnu::cold, gnu::noinline]] explicit PacketRoutes(std::span<const Handler> handlers)
      : handlers_(handlers) {
    for (const Handler& row : handlers) add(row.series, row.tid);
    for (size_t i = 0; i < kTopicRowCount; ++i) add(kTopicRows[i].series, kTopicRows[i].tid);
    for (size_t i = 0; i < kAnswerRowCount; ++i) add(kAnswerRows[i].series, kAnswerRows[i].tid);
    for (const UnreadPacket& packet : kUnreadPackets) add(packet.series, packet.tid);
    // The routes are all in before the index takes their addresses.
    index_.emplace(std::span<const Route>(routes_));
  }
  PacketRoutes(const PacketRoutes&) = delete;
  PacketRoutes& operator=(const PacketRoutes&) = delete;

  /// The route of a series and tid, or null when no table knows them.
  const Route* find(uint16_t series, uint32_t tid) const { return index_->find(series, tid); }

 private:
  template <class Row>
  static const Row* firstOf(std::span<const Row> rows, uint16_t series, uint32_t tid) {
    for (const Row& row : rows) {
      if (row.series == series && row.tid == tid) return &row;
    }
    return nullptr;
  }

  void add(uint16_t series, uint32_t tid) {
    for (const Route& route : routes_) {
      if (route.series == series && route.tid == tid) return;
    }
    routes_.push_back(
        {series, tid, firstOf(handlers_, series, tid),
         firstOf(std::span<const TopicRow>(kTopicRows, kTopicRowCount), series, tid),
         firstOf(std::span<const AnswerRow>(kAnswerRows, kAnswerRowCount), series, tid),
         isUnreadPacket(series, tid)});
  }

  std::span<const Handler> handlers_;
  std::vector<Route> routes_;
  std::optional<PacketRouteIndex<Route>> index_;
};

}  // namespace kvt
