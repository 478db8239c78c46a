#pragma once

namespace kvt::platform {

/// The calling thread's identifier as the threading library knows it, for log lines.
const void* currentThreadId();

}  // namespace kvt::platform
