#include "session/session_task.h"

namespace kvt {

int SessionTask::doTask() {
  TradeSessionImp* session = anchor_ == nullptr ? nullptr : anchor_->session.load();
  if (session == nullptr) return -1;
  if (kind_ == kActiveClose) {
    session->activeClose(reason_);
  } else if (kind_ == kPassiveClose) {
    session->passiveClose(reason_);
  }
  return 0;
}

}  // namespace kvt
