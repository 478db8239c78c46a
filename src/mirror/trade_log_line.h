#pragma once

// The lines of the trade log: one text line per request, fast-path message, response and
// report, read by people and by tools that grep for labels and keys. A line is
//
//   [requestID=7, errorCode=0] 09:30:01.000250 ORDER-INSERT-RSP: instrumentID=cu2603, ...
//
// the requestID prefix (with the error record's code on responses), the local time, the label,
// and key=value fields in a fixed order. The labels, keys, their order and their conversions
// are the format: tools rely on them.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <kvt/kvt_records.h>
#include <kvt/kvt_requests.h>

#include "wire/ftd_fields.h"

namespace kvt {

/// The longest line written, its newline included; longer text is cut before the newline.
inline constexpr size_t kTradeLogLineSize = 4096;
/// Room for the longest instrument ID a request line shows (a combination's 36 characters).
inline constexpr size_t kTradeLogInstrumentIdSize = 37;

#pragma pack(push, 1)

/// A request as a queued line keeps it: the record with its instrument pointer cleared, and a
/// copy of what the line shows of the instrument. The line is written later on another thread,
/// when the instrument may be gone with a reset of the mirror.
template <class Request>
struct TradeLogRequest {
  Request request;
  char instrumentID[kTradeLogInstrumentIdSize];  // terminated
  uint32_t instrumentIndex;                      // exchange-side index
};

#pragma pack(pop)

TradeLogRequest<KVTOrderRequest> makeTradeLogRequest(const KVTOrderRequest& request);
TradeLogRequest<KVTExecOrderRequest> makeTradeLogRequest(const KVTExecOrderRequest& request);
TradeLogRequest<KVTQuoteRequest> makeTradeLogRequest(const KVTQuoteRequest& request);
TradeLogRequest<KVTQuoteDemand> makeTradeLogRequest(const KVTQuoteDemand& request);
TradeLogRequest<KVTCombPositionRequest> makeTradeLogRequest(const KVTCombPositionRequest& request);

/// One line to write: the event that says which line, the requestID it shows, the record (a
/// request as TradeLogRequest, a fast-path message, or the event's field record), and the
/// response's error record. A record shorter than its kind reads as zero-padded.
struct TradeLogEntry {
  uint32_t eventID;
  uint32_t requestID;
  const uint8_t* data;
  uint64_t length;
  const FtdRspInfo* errorInfo;  // null: the line shows errorCode=0
};

/// Whether the event has a line at all.
bool hasTradeLogLine(uint32_t eventID);

/// Writes the entry's line, stamped with `timeText` ("%H:%M:%S.%06ld"), into `out`, newline
/// included and NUL-terminated. Returns its length, or 0 when the event has no line.
size_t buildTradeLogLine(const TradeLogEntry& entry, std::string_view timeText,
                         char (&out)[kTradeLogLineSize + 1]);

}  // namespace kvt
