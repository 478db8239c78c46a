#include "mirror/normal/order_entries.h"

#include <cstring>

namespace kvt {

int32_t errorIDOf(const KvtStorageTask& task) {
  const FtdRspInfo* info = task.errorInfo();
  return info == nullptr ? 0 : info->ErrorID;
}

ErrorText errorMessageOf(const KvtStorageTask& task) {
  ErrorText message{};
  if (const FtdRspInfo* info = task.errorInfo()) {
    std::memcpy(message.text, info->ErrorMsg, sizeof info->ErrorMsg);
  }
  return message;
}

}  // namespace kvt
