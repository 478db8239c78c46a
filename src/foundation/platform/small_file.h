#pragma once

#include <cstddef>
#include <string>

namespace kvt::platform {

/// Why a small file was not read.
enum class SmallFileStatus {
  Read,
  CannotOpen,  // `error` holds the errno
  NotRegular,  // a directory, FIFO, socket or device: it may block or never end
  TooLong,     // more bytes than the reader takes
};

struct SmallFile {
  SmallFileStatus status = SmallFileStatus::CannotOpen;
  int error = 0;
  std::string bytes;  // the whole file when read, else empty
};

/// Reads a regular file of at most `limit` bytes whole. Never blocks on what the path names:
/// anything but a regular file is refused without a read, and a file that grows beyond the
/// limit while it is read is refused too, so no more than `limit` + 1 bytes are ever read.
SmallFile readSmallFile(const std::string& path, size_t limit);

}  // namespace kvt::platform
