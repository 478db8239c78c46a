#include "mirror/market_data_task.h"
#include "foundation/result_codes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/money_calculator.h"
#include "model/product.h"
#include "model/record_text.h"

namespace kvt {
namespace {

namespace ev = storage_event;

/// Below this a last price counts as none.
inline constexpr double kNoPrice = 1e-6;
/// The receiver's flag of options books whose last price counts only once something traded.
inline constexpr uint8_t kOptionsBookFlagA = 1;
inline constexpr uint8_t kOptionsBookFlagB = 2;
/// The update time reads as the digits HHMMSS, then three of milliseconds.
inline constexpr int64_t kHourPlace = 10000;
inline constexpr int64_t kMinutePlace = 100;
inline constexpr uint64_t kMillisecondsPerSecond = 1000;
inline constexpr int kDecimal = 10;

/// The record's prices in the order the receiver's field sends them.
constexpr double KVTMarketData::*kPrices[FtdMarketData::kPriceCount] = {
    &KVTMarketData::preSettlementPrice, &KVTMarketData::secondPrice,     &KVTMarketData::thirdPrice,
    &KVTMarketData::upperLimitPrice,    &KVTMarketData::lowerLimitPrice, &KVTMarketData::sixthPrice,
    &KVTMarketData::lastPrice,          &KVTMarketData::bidPrice,
};

bool lengthIs(uint64_t length, uint64_t expected) {
  if (length == expected) return true;
  KVT_LOG_ERROR("market data parameter invalid: %lu != %lu", static_cast<unsigned long>(length),
                static_cast<unsigned long>(expected));
  return false;
}

/// "9:30:5" with 250 ms gives 93005250; the empty text gives 0. A time out of range wraps to 32
/// bits instead of overflowing.
uint32_t updateTimeOf(const FtdMarketData& field) {
  const std::string_view text = boundedText(field.updateTime);
  if (text.empty()) return 0;
  char terminated[sizeof field.updateTime + 1] = {};
  text.copy(terminated, text.size());
  int hours = 0, minutes = 0, seconds = 0;
  std::sscanf(terminated, "%d:%d:%d", &hours, &minutes, &seconds);
  const int64_t hhmmss = int64_t{hours} * kHourPlace + int64_t{minutes} * kMinutePlace + seconds;
  return static_cast<uint32_t>(static_cast<uint64_t>(hhmmss) * kMillisecondsPerSecond +
                               field.updateMillisec);
}

uint32_t dayOf(const FtdMarketData& field) {
  const std::string_view text = boundedText(field.dayText);
  char terminated[sizeof field.dayText + 1] = {};
  text.copy(terminated, text.size());
  return static_cast<uint32_t>(std::strtoul(terminated, nullptr, kDecimal));
}

}  // namespace

double referencePriceOf(const FtdMarketData& field, bool isOptions) {
  const double last = field.prices[FtdMarketData::kLastPrice];
  const double preSettlement = field.prices[FtdMarketData::kPreSettlementPrice];
  if (!isOptions) return field.tradedVolume > 0 ? last : preSettlement;
  const bool tradedOnly =
      field.optionsFlag == kOptionsBookFlagA || field.optionsFlag == kOptionsBookFlagB;
  if (tradedOnly && field.tradedVolume <= 0) return preSettlement;
  return std::fabs(last) < kNoPrice ? preSettlement : last;
}

int KvtMarketDataStorageTask::doTask() {
  switch (eventID()) {
    case ev::kBookUpdate: {
      if (!lengthIs(length(), sizeof(KvtBookUpdate))) return kErrTaskNoData;
      const auto update = recordOf<KvtBookUpdate>(*this);
      if (!update || update->instrument == nullptr) return kErrTaskNoData;
      if (resetCount_ != storage()->resetCount()) {
        KVT_LOG_WARN("book update dropped, the mirror was reset.");
        return 0;
      }
      return storeMarketData(*update);
    }
    case ev::kMarketData: {
      if (!lengthIs(length(), sizeof(FtdMarketData))) return kErrTaskNoData;
      const auto field = recordOf<FtdMarketData>(*this);
      return field ? storeMarketDataInternal(*field) : kErrTaskNoData;
    }
    default:
      return kErrTaskNoData;
  }
}

int32_t KvtMarketDataStorageTask::storeMarketData(const KvtBookUpdate& update) {
  // The pointer is the public part of one of the mirror's instruments.
  auto* instrument =
      static_cast<KVTInstrumentInternal*>(const_cast<KVTInstrument*>(update.instrument));
  KVTMarketDataInternal& data = instrument->marketData;
  data.lastPrice = update.lastPrice;
  data.bidPrice = update.bidPrice;
  data.bidVolume = static_cast<uint32_t>(update.bidVolume);
  data.askPrice = update.askPrice;
  data.askVolume = static_cast<uint32_t>(update.askVolume);
  publish(instrument, update.lastPrice);
  return 0;
}

int32_t KvtMarketDataStorageTask::storeMarketDataInternal(const FtdMarketData& field) {
  KVTInstrumentInternal* instrument =
      storage()->instruments().find(boundedText(field.InstrumentID));
  if (instrument == nullptr) return kErrInstrumentNotFound;
  KVTMarketDataInternal& data = instrument->marketData;
  data.day = dayOf(field);
  data.updateTime = updateTimeOf(field);
  // The calculators price from the pre-settlement price: one that is no number keeps the last
  // good one.
  const double preSettlementPrice = data.preSettlementPrice;
  for (size_t i = 0; i < FtdMarketData::kPriceCount; ++i) data.*kPrices[i] = field.prices[i];
  if (!std::isfinite(data.preSettlementPrice)) data.preSettlementPrice = preSettlementPrice;
  data.bidVolume = field.bidVolume;
  data.askPrice = field.askPrice;
  data.askVolume = field.askVolume;
  data.tradedVolume = static_cast<uint32_t>(field.tradedVolume);
  data.furtherValues[0] = field.furtherValues[0];
  data.furtherValues[1] = field.furtherValues[1];
  const bool isOptions = instrument->product != nullptr && instrument->product->isOptions();
  publish(instrument, referencePriceOf(field, isOptions));
  return 0;
}

void KvtMarketDataStorageTask::publish(KVTInstrumentInternal* instrument, double referencePrice) {
  if (std::isfinite(referencePrice)) {
    instrument->marketData.referencePrice = referencePrice;
    KvtMoneyCalculator* money = instrument->getMoneyCalculator();
    if (instrument->getPositionCalculator() != nullptr && money != nullptr) {
      money->updatePositionProfit(instrument, referencePrice);
      money->updateOptionsMargin(instrument, referencePrice);
    }
  }
  if (instrument->marketData.subscribed == 0) return;
  if (KVTSpiAdapter* spi = storage()->spi()) spi->onBookUpdate(instrument->marketData.publicPart());
}

}  // namespace kvt
