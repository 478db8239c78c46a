/*
 * Turns the feature block of the login answer into flags of 0 or 1, keeps the announced margin
 * type beside them, and resets everything together with the stored login.
 */
#include "model/system_info.h"

#include "foundation/log.h"

namespace kvt {
namespace {

constexpr uint8_t kFirstCombMarginType = 1;
constexpr uint8_t kLastCombMarginType = 4;

const char* yesNo(uint8_t flag) {
  return flag ? "true" : "false";
}

}  // namespace

int32_t KvtSystemInfo::setFeatures(const FtdSystemFeatures& features) {
  // Some features need exactly 1 and others accept any nonzero value: a 2 leaves
  // marketMakerEnabled at 0 but sets errorMessageEnabled to 1.
  marketMakerEnabled = features.marketMaker == 1;
  declarationEnabled = features.declaration == 1;
  errorMessageEnabled = features.errorMessages != 0;
  combMarginType = features.combMarginType;
  // The raw type is kept even outside the range: type 5 stays in combMarginType and in the log,
  // while combMarginEnabled is 0 and getCombMarginType() gives 0.
  combMarginEnabled =
      combMarginType >= kFirstCombMarginType && combMarginType <= kLastCombMarginType;
  positionCombEnabled = features.positionComb != 0;
  cancelMassOrderEnabled = features.cancelMassOrder == 1;
  // Three features share one field, each tested by its own mask.
  quoteReplaceEnabled = (features.channelFlags & FtdSystemFeatures::kQuoteReplace) != 0;
  cancelChannelEnabled = (features.channelFlags & FtdSystemFeatures::kCancelChannel) != 0;
  tcpMdEnabled = (features.channelFlags & FtdSystemFeatures::kTcpMarketData) != 0;
  KVT_LOG_INFO(
      "system features: marketMakerEnabled=%s, declarationEnabled=%s, positionCombEnabled=%s, "
      "cancelMassOrderEnabled=%s, quoteReplaceEnabled=%s, cancelChannelEnabled=%s, "
      "tcpMdEnabled=%s, combMarginType=%u",
      yesNo(marketMakerEnabled), yesNo(declarationEnabled), yesNo(positionCombEnabled),
      yesNo(cancelMassOrderEnabled), yesNo(quoteReplaceEnabled), yesNo(cancelChannelEnabled),
      yesNo(tcpMdEnabled), static_cast<unsigned>(combMarginType));
  return 0;
}

void KvtSystemInfo::clear() {
  login_ = FtdRspUserLogin{};
  marketMakerEnabled = declarationEnabled = errorMessageEnabled = 0;
  combMarginEnabled = combMarginType = positionCombEnabled = 0;
  cancelMassOrderEnabled = quoteReplaceEnabled = cancelChannelEnabled = tcpMdEnabled = 0;
}

}  // namespace kvt
