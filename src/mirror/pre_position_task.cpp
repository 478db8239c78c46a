#include "mirror/pre_position_task.h"
#include "foundation/result_codes.h"

#include <string>
#include <string_view>

#include "foundation/log.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/exchange.h"
#include "model/exchange_code.h"
#include "model/instrument.h"
#include "model/model_results.h"
#include "model/position.h"
#include "model/record_text.h"

namespace kvt {
namespace {

namespace ev = storage_event;

/// The comb hedge flag yesterday's combined positions are combined under.
inline constexpr uint8_t kPreCombHedgeFlag = 1;

int printable(std::string_view text) {
  return static_cast<int>(text.size());
}

/// The hedge flag as the log lines show it: the digit's value, whatever the byte.
int hedgeDigitOf(char hedgeFlag) {
  return hedgeFlag - '0';
}

void logFields(const FtdPrePosition& record) {
  const std::string_view investor = boundedText(record.investorID);
  const std::string_view instrument = boundedText(record.instrumentID);
  const int32_t longVolume = record.longYdPosition;
  const int32_t shortVolume = record.shortYdPosition;
  KVT_LOG_ERROR(
      "pre-position: investor-id=%.*s, instrument-id=%.*s, hedge-flag=%d, long-yd-position=%d, "
      "short-yd-position=%d",
      printable(investor), investor.data(), printable(instrument), instrument.data(),
      hedgeDigitOf(record.hedgeFlag), longVolume, shortVolume);
}

void logFields(const FtdPreSinglePosition& record) {
  const std::string_view investor = boundedText(record.investorID);
  const std::string_view instrument = boundedText(record.instrumentID);
  const int32_t volume = record.volume;
  const long long tradeID = record.tradeId.value();
  KVT_LOG_ERROR(
      "pre-single-position: investor-id=%.*s, instrument-id=%.*s, hedge-flag=%d, trade-id=%lld, "
      "direction=%d, volume=%d",
      printable(investor), investor.data(), printable(instrument), instrument.data(),
      hedgeDigitOf(record.hedgeFlag), tradeID, record.direction, volume);
}

}  // namespace

int KvtPrePositionStorageTask::doTask() {
  switch (eventID()) {
    case ev::kPrePosition:
      return storePrePosition();
    case ev::kPreSinglePosition:
      return storePreSinglePosition();
    case ev::kPreCombPosition:
      return storePreCombPosition();
    default:
      return kErrTaskNoData;
  }
}

int32_t KvtPrePositionStorageTask::storePrePosition() {
  const auto record = exactRecordOf<FtdPrePosition>(*this);
  if (!record) {
    KVT_LOG_ERROR("pre-position data invalid.");
    if (const auto partial = recordOf<FtdPrePosition>(*this)) logFields(*partial);
    return kErrTaskNoData;
  }
  KvtSessionStorage& mirror = *storage();
  const std::string_view id = boundedText(record->instrumentID);
  instrument_ = mirror.instruments().find(id);
  if (instrument_ == nullptr) {
    if (isReplayed()) {
      KVT_LOG_ERROR("pre-position not found related instrument again: instrument=%.*s",
                    printable(id), id.data());
      return kErrInstrumentNotFound;
    }
    // The instrument's ratios or declaration rates run it again.
    mirror.prePositions().parkPrePosition(*record);
    return 0;
  }
  if (const int32_t code = addPrePositionToContainer(*record); code != 0) return code;
  const uint8_t hedgeIndex = static_cast<uint8_t>(hedgeDigitOf(record->hedgeFlag));
  if (const int32_t code = addPrePositionToAccount(*record, hedgeIndex); code != 0) return code;
  if (const int32_t code = addPrePositionToInstrument(hedgeIndex); code != 0) return code;
  if (KvtPositionCalculator* calculator = instrument_->getPositionCalculator()) {
    calculator->openPrePosition(hedgeIndex, prePositionGroup_);
  }
  listPositions(true);
  updateMoney(hedgeIndex);
  return 0;
}

int32_t KvtPrePositionStorageTask::addPrePositionToContainer(const FtdPrePosition& record) {
  prePositionGroup_ = storage()->prePositions().addPrePosition(record);
  if (prePositionGroup_ == nullptr) {
    KVT_LOG_ERROR("add pre-position data failed.");
    logFields(record);
    return kErrHedgeIndexInvalid;
  }
  return 0;
}

int32_t KvtPrePositionStorageTask::addPrePositionToAccount(const FtdPrePosition& record,
                                                           uint8_t hedgeIndex) {
  const KVTPrePositionInternal* prePosition = prePositionGroup_->getRecord(hedgeIndex);
  const int32_t code = storage()->accountRecord().addPrePosition(
      hedgeIndex, prePosition == nullptr ? nullptr : prePosition->publicPart());
  if (code != 0) {
    const std::string_view id = boundedText(record.instrumentID);
    KVT_LOG_ERROR("add pre-position failed: instrument-id=%.*s, hedge-flag=%d", printable(id),
                  id.data(), hedgeDigitOf(record.hedgeFlag));
  }
  return code;
}

int32_t KvtPrePositionStorageTask::addPrePositionToInstrument(uint8_t hedgeIndex) {
  prePositionGroup_->setInstrument(instrument_);
  return instrument_->setPrePosition(hedgeIndex, prePositionGroup_->getRecord(hedgeIndex));
}

void KvtPrePositionStorageTask::updateMoney(uint8_t hedgeIndex) {
  KvtMoneyCalculator* calculator = instrument_->getMoneyCalculator();
  if (calculator == nullptr) return;
  const int32_t code = calculator->updateMarginByPrePosition(hedgeIndex, prePositionGroup_);
  if (code != 0) KVT_LOG_ERROR("update pre-position margin failed, error-code: %d", code);
}

void KvtPrePositionStorageTask::listPositions(bool removeEmpty) {
  KvtAccount& account = storage()->accountRecord();
  // Short first, as the account's list shows them.
  for (KVTPositionInternal* position : {instrument_->shortPosition, instrument_->longPosition}) {
    if (position == nullptr) continue;
    if (position->position > 0) {
      account.addPosition(position);
    } else if (removeEmpty) {
      account.removePosition(position);
    }
  }
}

int32_t KvtPrePositionStorageTask::storePreSinglePosition() {
  const auto record = exactRecordOf<FtdPreSinglePosition>(*this);
  if (!record) {
    KVT_LOG_ERROR("pre-single position data invalid.");
    return kErrTaskNoData;
  }
  const std::string_view id = boundedText(record->instrumentID);
  instrument_ = storage()->instruments().find(id);
  int32_t result = 0;
  if (instrument_ == nullptr) {
    if (isReplayed()) {
      KVT_LOG_ERROR("pre-position not found related instrument again: instrument=%.*s",
                    printable(id), id.data());
      result = kErrInstrumentNotFound;
    } else {
      // Single positions are not parked: this one is dropped.
      KVT_LOG_ERROR("pre-position not found related instrument: instrument=%.*s", printable(id),
                    id.data());
    }
  } else {
    result = addPreSinglePositionToContainer(*record);
  }
  // The last record of the topic combines what the ones before opened, stored itself or not.
  combineAllWhenLast(*record);
  return result;
}

int32_t KvtPrePositionStorageTask::addPreSinglePositionToContainer(
    const FtdPreSinglePosition& record) {
  preSinglePositionGroup_ = storage()->preSinglePositions().addPreSinglePosition(record);
  if (preSinglePositionGroup_ == nullptr) {
    KVT_LOG_ERROR("add pre-single-position data failed.");
    logFields(record);
    return kErrHedgeIndexInvalid;
  }
  preSinglePositionGroup_->setInstrument(instrument_);
  const uint8_t hedgeIndex = static_cast<uint8_t>(hedgeDigitOf(record.hedgeFlag));
  if (KvtPositionCalculator* calculator = instrument_->getPositionCalculator()) {
    calculator->openPreSinglePosition(hedgeIndex, preSinglePositionGroup_);
    // Long first; a single position never empties a side.
    KvtAccount& account = storage()->accountRecord();
    for (KVTPositionInternal* position : {instrument_->longPosition, instrument_->shortPosition}) {
      if (position != nullptr && position->position > 0) account.addPosition(position);
    }
  }
  if (KvtMoneyCalculator* calculator = instrument_->getMoneyCalculator()) {
    calculator->updateMarginByPreSinglePosition(hedgeIndex, preSinglePositionGroup_);
  }
  return 0;
}

KvtPositionCombinator* KvtPrePositionStorageTask::combinatorFor(
    const FtdPreSinglePosition& record) const {
  if (instrument_ != nullptr) {
    if (KvtPositionCombinator* combinator = instrument_->getPositionCombinator()) {
      return combinator;
    }
  }
  // A dropped record still names its exchange.
  const KVTExchangeInternal* exchange = storage()->exchanges().findByDescriptor(record.exchangeID);
  return exchange == nullptr ? nullptr : exchange->positionCombinator();
}

void KvtPrePositionStorageTask::combineAllWhenLast(const FtdPreSinglePosition& record) {
  KvtSessionStorage& mirror = *storage();
  if (seqNo() < mirror.tracker().singlePositionExpectedSeqNo()) return;
  KvtPositionCombinator* combinator = combinatorFor(record);
  if (combinator == nullptr) return;
  combinator->combinePositions();
  mirror.accountRecord().onPositionsCombined();
}

int32_t KvtPrePositionStorageTask::storePreCombPosition() {
  const auto record = exactRecordOf<FtdPreCombPosition>(*this);
  if (!record) {
    KVT_LOG_ERROR("pre-comb position data invalid.");
    return kErrTaskNoData;
  }
  const std::string id(boundedText(record->combInstrumentID));
  if (storage()->combInstruments().find(id) == nullptr) {
    KVT_LOG_ERROR("pre-position not found related comb-instrument: %s", id.c_str());
    return 0;
  }
  addPreCombPositionToContainer(*record);
  return doPreCombPositions(*record);
}

void KvtPrePositionStorageTask::addPreCombPositionToContainer(const FtdPreCombPosition& record) {
  storage()->preCombPositions().addPreCombPosition(record);
}

int32_t KvtPrePositionStorageTask::doPreCombPositions(const FtdPreCombPosition& record) {
  KvtCombInstrumentContainer& combInstruments = storage()->combInstruments();
  const std::string id(boundedText(record.combInstrumentID));
  const uint32_t refIndex = record.combInstrumentIndex;
  KvtCombInstrument* combInstrument =
      refIndex != 0 ? combInstruments.findByRefIndex(refIndex) : combInstruments.find(id);
  if (combInstrument == nullptr) {
    KVT_LOG_ERROR("comb-instrument not found: %s", id.c_str());
    return kErrCombInstrumentNotFound;
  }
  // To the combinator a volume below 1 means everything: yesterday's record never does.
  const int32_t volume = record.combPosition;
  if (volume < 1) return 0;
  KvtPositionCombinator* combinator = combInstrument->getPositionCombinator();
  if (combinator == nullptr) return 0;
  combinator->combinePositions(kPreCombHedgeFlag, combInstrument, volume);
  return 0;
}

}  // namespace kvt
