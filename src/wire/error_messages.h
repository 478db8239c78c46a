#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kvt {

/// Language selector of error texts: 0 is Chinese (GBK bytes), anything else English.
constexpr uint32_t kLanguageChinese = 0;
constexpr uint32_t kLanguageEnglish = 1;

/// One row of the built-in table: the texts the library knows for a trading-system code.
struct KvtErrorMessageEntry {
  int64_t code;
  const char* zh;  // GBK
  const char* en;
};

/// The built-in rows, one per code in ascending order; they live as long as the process.
const KvtErrorMessageEntry* errorMessageTable();
size_t errorMessageTableSize();
/// The built-in row of a code, or null when the table does not know it.
const KvtErrorMessageEntry* findBuiltInErrorMessage(int32_t code);

/// "Unknown error, please contact the futures company or developer ...", in either language.
const char* notFoundErrorMessage(uint32_t language);

/// The texts of one code as the trading system sent them.
struct KvtErrorMessageText {
  std::string zh;
  std::string en;
};

/// The trading system's own current texts, registered from its static data at login. An entry
/// is never changed or removed once present, so a text handed out stays valid.
class KvtErrorMessageRegistry {
 public:
  /// The process's registry, created on first use and kept until the process ends.
  static KvtErrorMessageRegistry& getInstance();
  /// Forgets the instance and destroys it; no thread may use it any more.
  static void release();

  bool contains(int32_t code) const;
  /// Registers the texts unless both are empty or the code is known already: the first wins.
  void add(int32_t code, const char* zh, const char* en);
  /// The registered text, or the not-found text of the language.
  const char* get(int32_t code, uint32_t language) const;
  static const char* getDefaultMessage(uint32_t language);

 private:
  KvtErrorMessageRegistry() = default;
  mutable std::mutex mutex_;
  std::map<int32_t, KvtErrorMessageText> texts_;
};

/// The text the user gets for a code: the trading system's, else the built-in table's, else
/// the not-found text. Never null.
const char* errorMessageText(int32_t code, uint32_t language);

/// Chinese texts of front and login results, built on first use; no caller in the library.
class KvtFrontTextTable {
 public:
  static const KvtFrontTextTable& instance();
  /// The text of a code, or the empty text.
  const char* get(int32_t code) const;
  size_t size() const { return texts_.size(); }

  /// Zeroes a response-information record and fills its code and text, cut to 80 characters.
  template <class RspInfo>
  void fill(RspInfo& info, int32_t code) const {
    info = RspInfo{};
    info.ErrorID = code;
    const char* text = get(code);
    std::memcpy(info.ErrorMsg, text, std::min(std::strlen(text), sizeof(info.ErrorMsg) - 1));
  }

 private:
  KvtFrontTextTable();
  std::map<int32_t, const char*> texts_;
  std::vector<std::string> neutral_;
};

}  // namespace kvt
