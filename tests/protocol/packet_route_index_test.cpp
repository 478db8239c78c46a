#include "protocol/packet_route_index.h"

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

}  // namespace
}  // namespace kvt
