// Writes the fuzzers' first inputs: valid traffic of the stand-in's trading day, in the input
// form of each fuzzer, into DIR/<fuzzer>/.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "protocol/answer_table.h"
#include "protocol/topic_table.h"
#include "support/trading_system_standin.h"
#include "wire/ftd_fields.h"
#include "wire/packet_headers.h"
#include "wire/storage_event.h"

namespace kvt::fuzz {
namespace {

using standin::Bytes;
using standin::WireField;

// N is deduced from the array, so longer text is cut to N - 1 characters and the member always
// ends in a zero byte.
template <size_t N>
void setText(char (&member)[N], const char* text) {
  std::snprintf(member, N, "%s", text);
}

// A report on a buy of 3 lots. The remaining volume follows from the traded one: 2 traded leaves
// 1. The local number is the system number plus 1000, so 77 gives 1077.
FtdOrder orderReport(uint32_t systemNo, char status, int32_t traded) {
  FtdOrder r{};
  setText(r.TradingDay, "20260612");
  r.OrderSystemNo.value = systemNo;
  setText(r.InstrumentID, "cu2606");
  r.Direction = '0';
  setText(r.CombOffsetFlag, "0");
  setText(r.CombHedgeFlag, "1");
  r.LimitPrice = 70010;
  r.VolumeTotalOriginal = 3;
  r.OrderStatus = status;
  r.VolumeTraded = traded;
  r.VolumeTotal = 3 - traded;
  r.OrderLocalNo.value = systemNo + 1000;
  return r;
}

// Uses the same rule for the local number as orderReport, so a trade and an order report with one
// system number name the same order.
FtdTrade tradeReport(uint32_t systemNo, uint64_t tradeID, int32_t volume) {
  FtdTrade r{};
  setText(r.TradingDay, "20260612");
  r.TradeID.setDecimal(tradeID);
  r.Direction = '0';
  r.OrderSystemNo.value = systemNo;
  setText(r.InstrumentID, "cu2606");
  r.OffsetFlag = '0';
  r.HedgeFlag = '1';
  r.Price = 70010;
  r.Volume = volume;
  r.OrderLocalNo.value = systemNo + 1000;
  return r;
}

// Replaces a file of the same name, so the names within one directory have to differ.
void write(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(dir);
  std::FILE* file = std::fopen((dir / name).c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

FrameInput frame(InputKind kind, uint32_t tid, std::vector<WireField> fields) {
  FrameInput input;
  input.kind = kind;
  input.tid = tid;
  input.fields = std::move(fields);
  return input;
}

// The first four inputs tell the life of order 77: queuing with nothing traded, 2 of 3 lots
// traded, the trade of those 2, then canceled with 1 lot left. Each is a file of its own, so the
// fuzzer may run them in any order.
void tradeSeeds(const std::filesystem::path& dir) {
  namespace tid = standin::tid;
  write(dir, "queuing",
        frame(InputKind::kPrivateFrame, tid::kOrder, {WireField::of(orderReport(77, '3', 0))})
            .encode());
  write(dir, "part-traded",
        frame(InputKind::kPrivateFrame, tid::kOrder, {WireField::of(orderReport(77, '1', 2))})
            .encode());
  write(dir, "trade",
        frame(InputKind::kPrivateFrame, tid::kTrade, {WireField::of(tradeReport(77, 9001, 2))})
            .encode());
  write(dir, "canceled",
        frame(InputKind::kPrivateFrame, tid::kOrder, {WireField::of(orderReport(77, '5', 2))})
            .encode());
  // The refused order, 78, travels as two fields, the order and then the error info. The insert
  // answer below reuses the order with a zeroed error info.
  FtdRspInfo refused{};
  refused.ErrorID = 31;
  FtdInputOrder input{};
  input.OrderSystemNo.value = 78;
  setText(input.InstrumentID, "cu2606");
  input.Direction = '1';
  setText(input.CombOffsetFlag, "0");
  setText(input.CombHedgeFlag, "1");
  input.LimitPrice = 70000;
  input.VolumeTotalOriginal = 1;
  write(dir, "insert-error",
        frame(InputKind::kPrivateFrame, tid::kInsertError,
              {WireField::of(input), WireField::of(refused)})
            .encode());
  write(dir, "insert-answer",
        frame(InputKind::kDialogFrame, tid::kInsertSysRsp,
              {WireField::of(input), WireField::of(FtdRspInfo{})})
            .encode());
  // Encoded twice: standin::encode makes the link's bytes, headers included, and
  // FrameInput::encode only puts the kind byte in front, which parse takes off again. Mutations of
  // this input can thus reach the headers.
  FrameInput raw;
  raw.kind = InputKind::kRawBytes;
  standin::OutFrame report;
  report.series = kSeriesPrivate;
  report.tid = tid::kOrder;
  // Raw bytes go out as they are, without the numbering the fuzzer gives to frames, so the number
  // is set here; 1 is also the first the fuzzer uses on this flow after a login.
  report.seqNo = 1;
  report.fields = {WireField::of(orderReport(79, '3', 0))};
  raw.raw = standin::encode(report);
  write(dir, "raw-order-frame", raw.encode());
}

// Any series other than private and public counts as dialog.
InputKind kindOf(uint16_t series) {
  if (series == kSeriesPrivate) return InputKind::kPrivateFrame;
  return series == kSeriesPublic ? InputKind::kPublicFrame : InputKind::kDialogFrame;
}

/// A record of `size` zero bytes in the field `id`: mutations fill it in.
WireField blank(FieldId id, uint64_t size) {
  return {static_cast<uint16_t>(id), Bytes(size, 0)};
}

/// The static data of the stand-in's day, one input per record, and a blank record of every
/// data topic the day leaves empty and of every answer and report: so that every storage task
/// of the trade link has inputs to start from.
void storageTaskSeeds(const std::filesystem::path& dir) {
  const standin::TradingDay day = standin::TradingDay::sample();
  for (const auto& [topic, records] : day.topics) {
    const standin::TopicRoute* route = standin::routeOfTopic(topic);
    // Without a route there is no series or message to send the topic's records under.
    if (route == nullptr) continue;
    for (size_t n = 0; n < records.size(); ++n) {
      write(dir, "topic-" + std::to_string(topic) + "-" + std::to_string(n + 1),
            frame(kindOf(route->series), route->tid, {records[n]}).encode());
    }
  }
  for (size_t i = 0; i < kTopicRowCount; ++i) {
    const TopicRow& row = kTopicRows[i];
    // Topics the day holds were handled by the loop above.
    if (day.topics.count(row.topic) != 0) continue;
    // The blank record takes its size from the row's storage event, so every event named in the
    // table has to be known to storage_event::find; the answers below rely on the same.
    write(
        dir, "topic-" + std::to_string(row.topic) + "-blank",
        frame(kindOf(row.series), row.tid, {blank(row.field, storage_event::find(row.event)->size)})
            .encode());
  }
  for (size_t i = 0; i < kAnswerRowCount; ++i) {
    const AnswerRow& row = kAnswerRows[i];
    std::vector<WireField> fields{blank(row.field, storage_event::find(row.event)->size)};
    if (row.withErrorInfo) fields.push_back(WireField::of(FtdRspInfo{}));
    // Room enough: "answer-", at most 8 hex digits and the final zero make 16 characters.
    char name[32];
    std::snprintf(name, sizeof name, "answer-%x", static_cast<unsigned>(row.tid));
    write(dir, name, frame(kindOf(row.series), row.tid, std::move(fields)).encode());
  }
}

// Writes each tick in two forms, as a frame and as raw link bytes, for the instruments found in
// the sample day.
void marketDataSeeds(const std::filesystem::path& dir) {
  const standin::TradingDay day = standin::TradingDay::sample();
  uint32_t n = 0;
  for (const uint32_t index : {101u, 102u, 501u}) {
    const auto instrument = day.instrument(index);
    // Skipped before n grows, so the file names and sequence numbers stay consecutive.
    if (!instrument) continue;
    const double preSettlement = instrument->preSettlementPrice;
    const FtdMarketData tick = standin::marketData(*instrument, preSettlement + 10, 7);
    // n is raised here and used again below, so tick-1 and raw-tick-1 hold the same tick. Only the
    // raw form carries n as its sequence number; the fuzzer numbers frames itself.
    write(
        dir, "tick-" + std::to_string(++n),
        frame(InputKind::kPublicFrame, standin::tid::kMarketData, {WireField::of(tick)}).encode());
    FrameInput raw;
    raw.kind = InputKind::kRawBytes;
    raw.raw = standin::encode(standin::OutFrame{
        kSeriesPublic, standin::tid::kMarketData, n, 0, kChainLast, {WireField::of(tick)}});
    write(dir, "raw-tick-" + std::to_string(n), raw.encode());
  }
}

}  // namespace
}  // namespace kvt::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  kvt::fuzz::tradeSeeds(std::filesystem::path(argv[1]) / "trade_receive");
  // Shares the directory with the trade seeds; the prefixes "topic-" and "answer-" keep the names
  // apart.
  kvt::fuzz::storageTaskSeeds(std::filesystem::path(argv[1]) / "trade_receive");
  kvt::fuzz::marketDataSeeds(std::filesystem::path(argv[1]) / "md_receive");
  return 0;
}
