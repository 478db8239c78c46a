/*
 * Keeps a version as text and as four numbers, and compares another version with the numbers
 * alone. setVersion and isCompatible both read text through parse. The single-part setters do not
 * rewrite the text, so the two forms can differ after them.
 */
#include "foundation/system_version.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace kvt {

namespace {

/// Reads a part as std::stoi does: leading blanks, a sign, digits, anything after ignored.
bool readPart(const std::string& part, int32_t& value) {
  const char* begin = part.c_str();
  char* end = nullptr;
  // strtol leaves errno alone on success, so an old ERANGE would otherwise look like a failure of
  // this part.
  errno = 0;
  const long parsed = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

}  // namespace

SystemVersion& SystemVersion::setVersion(const char* text) {
  if (text == nullptr) return *this;
  // The text is kept even when it does not parse; the four numbers then stay as they were.
  text_ = text;
  int32_t major = 0, minor = 0, build = 0, revision = 0;
  if (parse(text_, major, minor, build, revision)) {
    major_ = major;
    minor_ = minor;
    build_ = build;
    revision_ = revision;
  }
  return *this;
}

SystemVersion& SystemVersion::setMajor(int32_t value) {
  major_ = value;
  return *this;
}
SystemVersion& SystemVersion::setMinor(int32_t value) {
  minor_ = value;
  return *this;
}
SystemVersion& SystemVersion::setBuild(int32_t value) {
  build_ = value;
  return *this;
}
SystemVersion& SystemVersion::setRevision(int32_t value) {
  revision_ = value;
  return *this;
}
SystemVersion& SystemVersion::setNumber(uint64_t value) {
  number_ = value;
  return *this;
}

bool SystemVersion::parse(const std::string& text, int32_t& major, int32_t& minor, int32_t& build,
                          int32_t& revision) {
  if (text.empty()) return false;
  std::array<int32_t, 4> parts{};
  size_t count = 0;
  size_t start = 0;
  // "4..1608" gives 4, 1608, 0, 0: the empty part takes no place in the array. Reading stops after
  // four filled parts, so whatever follows them is not checked.
  while (start <= text.size() && count < parts.size()) {
    size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    if (dot > start && !readPart(text.substr(start, dot - start), parts[count++])) return false;
    start = dot + 1;
  }
  major = parts[0];
  minor = parts[1];
  build = parts[2];
  revision = parts[3];
  return true;
}

bool SystemVersion::isCompatible(const std::string& systemVersion,
                                 uint64_t loginFieldLength) const {
  if (loginFieldLength < number_) return false;
  int32_t major = 0, minor = 0, build = 0, revision = 0;
  if (!parse(systemVersion, major, minor, build, revision)) return false;
  const std::array<int32_t, 4> own{major_, minor_, build_, revision_};
  const std::array<int32_t, 4> theirs{major, minor, build, revision};
  for (size_t i = 0; i < own.size(); ++i) {
    if (own[i] != theirs[i]) return own[i] < theirs[i];
  }
  return true;
}

}  // namespace kvt
