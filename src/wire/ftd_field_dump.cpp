#include "wire/ftd_field_dump.h"

#include <cstring>

namespace kvt {
namespace {

// A text member shows at most `width` characters and stops at its first NUL.
template <size_t N>
void printText(std::FILE* out, const char* label, const char (&text)[N], size_t width = N - 1) {
  std::fprintf(out, "  %s=%.*s\n", label, static_cast<int>(strnlen(text, width)), text);
}

void printCode(std::FILE* out, const char* label, char code) {
  std::fprintf(out, "  %s=%c\n", label, code);
}

}  // namespace

void printPrePositionField(const FtdPrePosition* field, std::FILE* out) {
  if (field == nullptr) return;
  printText(out, "investorID", field->investorID);
  printText(out, "instrumentID", field->instrumentID);
  printCode(out, "hedgeFlag", field->hedgeFlag);
  std::fprintf(out, "  %s=%d\n", "longYdPosition", field->longYdPosition);
  std::fprintf(out, "  %s=%d\n", "shortYdPosition", field->shortYdPosition);
}

void printPreSinglePositionField(const FtdPreSinglePosition* field, std::FILE* out) {
  if (field == nullptr) return;
  printText(out, "tradingDay", field->tradingDay);
  std::fprintf(out, "  %s=%u\n", "exchangeID", unsigned{field->exchangeID});
  printText(out, "investorID", field->investorID);
  std::fprintf(out, "  %s=%u\n", "instrumentIndex", unsigned{field->instrumentIndex});
  printText(out, "instrumentID", field->instrumentID);
  printCode(out, "hedgeFlag", field->hedgeFlag);
  // The trade id shows as text: a binary id starts with a NUL and shows empty.
  char tradeId[sizeof field->tradeId.bytes];
  std::memcpy(tradeId, field->tradeId.bytes, sizeof tradeId);
  printText(out, "tradeId", tradeId);
  printCode(out, "diretion", field->direction);  // the label the log readers know
  std::fprintf(out, "  %s=%d\n", "volume", int{field->volume});
  std::fprintf(out, "  %s=%f\n", "lastSettlementPrice", double{field->lastSettlementPrice});
}

void printPreCombPositionField(const FtdPreCombPosition* field, std::FILE* out) {
  if (field == nullptr) return;
  printText(out, "investorID", field->investorID);
  // A comb instrument id may use all of its bytes; it is shown whole.
  printText(out, "combInstrumentID", field->combInstrumentID, sizeof field->combInstrumentID);
  std::fprintf(out, "  %s=%u\n", "combHedgeFlag", unsigned{field->combHedgeFlag});
  std::fprintf(out, "  %s=%d\n", "combPosition", int{field->combPosition});
}

}  // namespace kvt
