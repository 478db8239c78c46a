#include "protocol/packet_route_index.h"

#include "protocol/packet_routes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kvt {
namespace {

struct Row {
  uint16_t series;
  uint32_t tid;
  int tag;
};

/// What a walk of the table in its order finds.
const Row* walk(const std::vector<Row>& rows, uint16_t series, uint32_t tid) {
  for (const Row& row : rows) {
    if (row.series == series && row.tid == tid) return &row;
  }
  return nullptr;
}

// Tables shaped like the dispatch tables: runs of neighbouring tids on a few series, the same
// tid on several series, rows that repeat a key further down, and sizes on either side of a
// power of two, so that keys share slots and probes run on.
TEST(PacketRouteIndex, FindsWhatAWalkInTableOrderFinds) {
  for (const int size : {0, 1, 2, 3, 31, 32, 33, 200}) {
    std::vector<Row> rows;
    for (int i = 0; i < size; ++i) {
      const auto series = static_cast<uint16_t>(1 + i % 3);
      const uint32_t tid = i % 7 == 6 ? rows[i / 2].tid : 0x1000u + static_cast<uint32_t>(i / 3);
      rows.push_back({i % 7 == 6 ? rows[i / 2].series : series, tid, i});
    }
    const PacketRouteIndex<Row> index{std::span<const Row>(rows)};
    for (uint16_t series = 0; series <= 4; ++series) {
      for (uint32_t tid = 0xff0; tid < 0x1000 + 80; ++tid) {
        EXPECT_EQ(index.find(series, tid), walk(rows, series, tid))
            << "size " << size << ", series " << series << ", tid 0x" << std::hex << tid;
      }
    }
    EXPECT_EQ(index.find(1, 0x1000 + (1u << 20)), nullptr) << size;
  }
}

template <class Table>
auto firstOf(const Table& rows, uint16_t series, uint32_t tid) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows) {
    if (row.series == series && row.tid == tid) return &row;
  }
  return nullptr;
}

// One lookup stands for the walks of the four tables: each part of a route is the row a walk
// of its own table finds, for every key of every table, also where a handler shares its key
// with a topic or an answer, and a key no table has has no route.
TEST(PacketRoutes, EachKeyFindsWhatAWalkOfEveryTableFinds) {
  const Row handlers[] = {
      {kTopicRows[2].series, kTopicRows[2].tid, 1},
      {kAnswerRows[0].series, kAnswerRows[0].tid, 2},
      {kSeriesPrivate, 0x7001, 3},
      {kSeriesPrivate, 0x7001, 4},
  };
  const PacketRoutes<Row> routes{std::span<const Row>(handlers)};
  std::vector<std::pair<uint16_t, uint32_t>> keys = {{kSeriesPrivate, 0x7001}};
  for (size_t i = 0; i < kTopicRowCount; ++i)
    keys.emplace_back(kTopicRows[i].series, kTopicRows[i].tid);
  for (size_t i = 0; i < kAnswerRowCount; ++i)
    keys.emplace_back(kAnswerRows[i].series, kAnswerRows[i].tid);
  for (const UnreadPacket& packet : kUnreadPackets) keys.emplace_back(packet.series, packet.tid);
  const std::span<const TopicRow> topics(kTopicRows, kTopicRowCount);
  const std::span<const AnswerRow> answers(kAnswerRows, kAnswerRowCount);
  for (const auto& [series, tid] : keys) {
    const auto* route = routes.find(series, tid);
    ASSERT_NE(route, nullptr) << "series " << series << ", tid 0x" << std::hex << tid;
    EXPECT_EQ(route->handler, firstOf(handlers, series, tid)) << std::hex << tid;
    EXPECT_EQ(route->topic, firstOf(topics, series, tid)) << std::hex << tid;
    EXPECT_EQ(route->answer, firstOf(answers, series, tid)) << std::hex << tid;
    EXPECT_EQ(route->unread, isUnreadPacket(series, tid)) << std::hex << tid;
    // The same tid on another series is another key.
    const auto other =
        static_cast<uint16_t>(series == kSeriesDialog ? kSeriesPublic : kSeriesDialog);
    if (const auto* elsewhere = routes.find(other, tid)) {
      EXPECT_NE(elsewhere, route);
    }
  }
  EXPECT_EQ(routes.find(kSeriesPrivate, 0x7001)->handler->tag, 3);
  EXPECT_EQ(routes.find(kSeriesDialog, 0x7001), nullptr);
  EXPECT_EQ(routes.find(kSeriesPrivate, 0x7777), nullptr);
}

}  // namespace
}  // namespace kvt
