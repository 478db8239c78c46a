/*
 * Copies an answer's error text into a zeroed buffer one byte longer than the field, so it ends in
 * a null even when the field is full.
 */
#include "mirror/normal/order_entries.h"

#include <cstring>

namespace kvt {

ErrorText errorMessageOf(const KvtStorageTask& task) {
  ErrorText message{};
  if (const FtdRspInfo* info = task.errorInfo()) {
    std::memcpy(message.text, info->ErrorMsg, sizeof info->ErrorMsg);
  }
  return message;
}

}  // namespace kvt
