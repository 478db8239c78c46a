#include "foundation/platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kvt::platform {

namespace {

/// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

SmallFile readSmallFile(const std::string& path, size_t limit) {
  SmallFile file;
  // Non-blocking: opening a FIFO without a writer would otherwise wait for one.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    file.error = errno;
    return file;
  }
  struct stat facts {};
  if (::fstat(fd.get(), &facts) != 0) {
    file.error = errno;
    return file;
  }
  if (!S_ISREG(facts.st_mode)) {
    file.status = SmallFileStatus::NotRegular;
    return file;
  }
  if (facts.st_size < 0 || static_cast<unsigned long long>(facts.st_size) > limit) {
    file.status = SmallFileStatus::TooLong;
    return file;
  }
  // One byte beyond the limit tells a file that grew since fstat from one that fits.
  std::string bytes(limit + 1, '\0');
  size_t used = 0;
  while (used < bytes.size()) {
    const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file.error = errno;
      return file;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  if (used > limit) {
    file.status = SmallFileStatus::TooLong;
    return file;
  }
  bytes.resize(used);
  file.status = SmallFileStatus::Read;
  file.bytes = std::move(bytes);
  return file;
}

}  // namespace kvt::platform
