// The local queries that the API answers from the mirror through the trade session: what each
// asks for. The session's table of answers and the API's query functions both use these.
#pragma once

#include <cstdint>

namespace kvt {

enum LocalQueryType : uint64_t {
  kQueryAccount = 10,
  kQueryExchangeCount = 20,
  kQueryExchange = 21,
  kQueryInstrumentCount = 30,
  kQueryInstrument = 31,
  kQueryInstrumentById = 32,
  kQueryProductCount = 40,
  kQueryProduct = 41,
  kQueryProductById = 42,
  kQueryCombInstrumentCount = 50,
  kQueryCombInstrument = 51,
  kQueryCombInstrumentById = 52,
  kQueryQuoteCount = 60,
  kQueryQuote = 61,
  kQuerySearchQuotes = 97,
  kQuerySearchOrders = 98,
  kQuerySearchTrades = 99,
};

/// A count answers with a u64.
constexpr uint64_t kLocalQueryCountSize = sizeof(uint64_t);

}  // namespace kvt
