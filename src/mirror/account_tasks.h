// The storage tasks of account-level static data: exchange fronts and features with the
// trading system's error texts, the start-of-day funds, and the day's deposits.
#pragma once

#include "mirror/storage_task.h"

namespace kvt {

/// Front lists (0), exchange features (1) and error texts (2).
class KvtExchangeStorageTask : public KvtStorageTask {
 public:
  int doTask() override;
};

/// Start-of-day funds (3); 200 is accepted and changes nothing.
class KvtAccountStorageTask : public KvtStorageTask {
 public:
  int doTask() override;
};

/// A deposit or withdrawal (201): booked on the account and told to the user once per
/// sequence number, and only when it belongs to the session's trading day.
class KvtDepositStorageTask : public KvtStorageTask {
 public:
  int doTask() override;
};

}  // namespace kvt
