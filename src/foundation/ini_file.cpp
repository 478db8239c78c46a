#include "foundation/ini_file.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <utility>

#include "foundation/log.h"
#include "foundation/platform/small_file.h"

namespace kvt {

namespace {

constexpr char kBlank = ' ';
constexpr char kCarriageReturn = '\r';
constexpr char kComment = '#';
constexpr char kSeparator = '=';
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

bool isWhiteSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

/// Reads one line as the file format says (see the class comment). False for a line that
/// holds no entry.
bool parseLine(std::string_view line, Entry& entry) {
  line = line.substr(0, line.find('\0'));  // C text ends there; keys never hold a NUL
  const size_t first = line.find_first_not_of(kBlank);
  line = first == std::string_view::npos ? std::string_view() : line.substr(first);
  while (!line.empty() && line.back() == kCarriageReturn) line.remove_suffix(1);
  if (line.empty() || line.front() == kComment) return false;
  const size_t separator = line.find(kSeparator);
  entry.key = line.substr(0, separator);
  if (entry.key.empty()) return false;
  entry.value = {};
  if (separator == std::string_view::npos) return true;
  std::string_view rest = line.substr(separator + 1);
  size_t begin = 0;
  while (begin < rest.size() && isWhiteSpace(rest[begin])) ++begin;
  size_t end = begin;
  while (end < rest.size() && !isWhiteSpace(rest[end])) ++end;
  entry.value = rest.substr(begin, end - begin);
  return true;
}

}  // namespace

bool IniFile::read(const std::string& path) {
  // A FIFO, a device or an endless file would hold the caller or fill its memory.
  const platform::SmallFile file = platform::readSmallFile(path, kMaxFileBytes);
  if (file.status != platform::SmallFileStatus::Read) {
    KVT_LOG_ERROR("open ini file failed: %s.", path.c_str());
    if (file.status == platform::SmallFileStatus::NotRegular) {
      KVT_LOG_ERROR("ini file is not a regular file: %s.", path.c_str());
    } else if (file.status == platform::SmallFileStatus::TooLong) {
      KVT_LOG_ERROR("ini file is too long: %s, more than %zu bytes.", path.c_str(), kMaxFileBytes);
    }
    return false;
  }
  Entry entry;
  std::string_view rest = file.bytes;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (parseLine(line, entry))
      values_.insert_or_assign(std::string(entry.key), std::string(entry.value));
  }
  path_ = path;
  return true;
}

bool IniFile::write(const std::string& path) const {
  const std::string& target = path.empty() ? path_ : path;
  if (target.empty()) {
    KVT_LOG_ERROR("filepath is empty.");
    return false;
  }
  std::ofstream out(target, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    KVT_LOG_ERROR("open file failed, filepath: %s.", target.c_str());
    return false;
  }
  for (const auto& [key, value] : values_) out << key << kSeparator << value << '\n';
  out.close();
  return !out.fail();
}

const std::string* IniFile::find(const std::string& key) const {
  if (key.empty()) return nullptr;
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

const std::string& IniFile::getString(const std::string& key,
                                      const std::string& defaultValue) const {
  const std::string* value = find(key);
  return value == nullptr ? defaultValue : *value;
}

int32_t IniFile::getInt(const std::string& key, int32_t defaultValue) const {
  const std::string* value = find(key);
  return value == nullptr ? defaultValue : std::stoi(*value);
}

bool IniFile::getBool(const std::string& key, bool defaultValue) const {
  const std::string* value = find(key);
  return value == nullptr ? defaultValue : *value == kTrue;
}

double IniFile::getDouble(const std::string& key, double defaultValue) const {
  const std::string* value = find(key);
  return value == nullptr ? defaultValue : std::stod(*value);
}

int32_t IniFile::addString(const std::string& key, const std::string& value) {
  values_.try_emplace(key, value);
  return 0;
}

int32_t IniFile::addInt(const std::string& key, int32_t value) {
  return addString(key, std::to_string(value));
}

int32_t IniFile::addDouble(const std::string& key, double value) {
  return addString(key, std::to_string(value));
}

int32_t IniFile::addBool(const std::string& key, bool value) {
  return addString(key, std::string(value ? kTrue : kFalse));
}

namespace {

constexpr int32_t kNoObject = -1;

}  // namespace

const std::string& IniFile::getString(const IniFile* file, const std::string& key,
                                      const std::string& defaultValue) {
  return file == nullptr ? defaultValue : file->getString(key, defaultValue);
}

int32_t IniFile::getInt(const IniFile* file, const std::string& key, int32_t defaultValue) {
  return file == nullptr ? defaultValue : file->getInt(key, defaultValue);
}

bool IniFile::getBool(const IniFile* file, const std::string& key, bool defaultValue) {
  return file == nullptr ? defaultValue : file->getBool(key, defaultValue);
}

double IniFile::getDouble(const IniFile* file, const std::string& key, double defaultValue) {
  return file == nullptr ? defaultValue : file->getDouble(key, defaultValue);
}

int32_t IniFile::addString(IniFile* file, const std::string& key, const std::string& value) {
  return file == nullptr ? kNoObject : file->addString(key, value);
}

int32_t IniFile::addInt(IniFile* file, const std::string& key, int32_t value) {
  return file == nullptr ? kNoObject : file->addInt(key, value);
}

int32_t IniFile::addDouble(IniFile* file, const std::string& key, double value) {
  return file == nullptr ? kNoObject : file->addDouble(key, value);
}

int32_t IniFile::addBool(IniFile* file, const std::string& key, bool value) {
  return file == nullptr ? kNoObject : file->addBool(key, value);
}

const IniFile* IniFile::section(const std::string& name) const {
  if (name.empty()) return this;
  const auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : it->second;
}

IniFile* IniFile::section(const std::string& name) {
  return const_cast<IniFile*>(std::as_const(*this).section(name));
}

const std::string& IniFile::getString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) const {
  return getString(this->section(section), key, defaultValue);
}

int32_t IniFile::getInt(const std::string& section, const std::string& key,
                        int32_t defaultValue) const {
  return getInt(this->section(section), key, defaultValue);
}

bool IniFile::getBool(const std::string& section, const std::string& key, bool defaultValue) const {
  return getBool(this->section(section), key, defaultValue);
}

double IniFile::getDouble(const std::string& section, const std::string& key,
                          double defaultValue) const {
  return getDouble(this->section(section), key, defaultValue);
}

int32_t IniFile::addString(const std::string& section, const std::string& key,
                           const std::string& value) {
  return addString(this->section(section), key, value);
}

int32_t IniFile::addInt(const std::string& section, const std::string& key, int32_t value) {
  return addInt(this->section(section), key, value);
}

int32_t IniFile::addDouble(const std::string& section, const std::string& key, double value) {
  return addDouble(this->section(section), key, value);
}

int32_t IniFile::addBool(const std::string& section, const std::string& key, bool value) {
  return addBool(this->section(section), key, value);
}

}  // namespace kvt
