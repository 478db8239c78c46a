#include "mirror/account_tasks.h"
#include "foundation/result_codes.h"

#include <string>
#include <string_view>

#include "foundation/log.h"
#include "mirror/kvt_spi_adapter.h"
#include "mirror/record_copy.h"
#include "mirror/session_storage.h"
#include "model/record_text.h"
#include "wire/error_messages.h"

namespace kvt {
namespace {

namespace ev = storage_event;

/// A received text as a C string: up to its first NUL, or all N bytes when it has none.
template <size_t N>
struct TerminatedText {
  explicit TerminatedText(const char (&wire)[N]) {
    const std::string_view text = boundedText(wire);
    text.copy(chars, text.size());
    chars[text.size()] = '\0';
  }
  char chars[N + 1];
};

int32_t storeErrorMessage(const FtdErrorMessage& record) {
  const TerminatedText chinese(record.chineseText);
  const TerminatedText english(record.englishText);
  KvtErrorMessageRegistry::getInstance().add(record.errorCode, chinese.chars, english.chars);
  return 0;
}

}  // namespace

int KvtExchangeStorageTask::doTask() {
  KvtExchangeContainer& exchanges = storage()->exchanges();
  switch (eventID()) {
    case ev::kExchangeFrontList: {
      const auto record = recordOf<FtdExchangeFrontList>(*this);
      return record ? exchanges.setExchangeFronts(*record) : kErrTaskNoData;
    }
    case ev::kExchangeFeatures: {
      const auto record = recordOf<FtdExchangeFeatures>(*this);
      return record ? exchanges.setExchangeFeatures(*record) : kErrTaskNoData;
    }
    case ev::kErrorMessage: {
      const auto record = recordOf<FtdErrorMessage>(*this);
      return record ? storeErrorMessage(*record) : kErrTaskNoData;
    }
    default:
      return kErrTaskNoData;
  }
}

int KvtAccountStorageTask::doTask() {
  switch (eventID()) {
    case ev::kPreFund: {
      const auto record = recordOf<FtdPreFund>(*this);
      return record ? storage()->accountRecord().syncFunds(*record) : kErrTaskNoData;
    }
    case ev::kAccount:
      return 0;
    default:
      return kErrTaskNoData;
  }
}

int KvtDepositStorageTask::doTask() {
  const auto record = exactRecordOf<FtdDeposit>(*this);
  if (!record) {
    KVT_LOG_ERROR("task data invalid.");
    return kErrTaskNoData;
  }
  KvtSessionStorage& mirror = *storage();
  const std::string day(boundedText(record->tradingDay));
  if (!mirror.isSameTradingDay(day)) {
    KVT_LOG_ERROR("seq deposit trading day not matched: %s.", day.c_str());
    return kErrDepositTradingDay;
  }
  const KVTSeqDepositInternal* stored = mirror.deposits().addSeqDeposit(*record);
  if (stored == nullptr) {
    // A sequence number seen before was booked and told once already; the container warned.
    if (mirror.deposits().findBySequenceNo(record->uniqSequenceNo) != nullptr) return 0;
    KVT_LOG_ERROR("store seq-deposit failed.");
    return kErrDepositNotStored;
  }
  KvtAccount& account = mirror.accountRecord();
  const int32_t booked = account.addSeqDeposit(*stored);
  if (booked != 0) return booked;
  if (KVTSpiAdapter* spi = mirror.spi()) {
    spi->onAccount(KVT_EVENT_CASH_IN_OUT, stored->cashInOut.type, account.publicPart());
  }
  return 0;
}

}  // namespace kvt
