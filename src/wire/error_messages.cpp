/*
 * Turns error codes into Chinese or English texts from a built-in table generated from code
 * ranges, a registry filled at run time, and a smaller table of front codes. `errorMessageText`
 * asks the registry first, then the built-in table, and last falls back to the text of 8000. The
 * front table takes its texts from the built-in one where it can. Both tables are built on first
 * use and then only read, so lookups in them need no lock, while the registry guards its map with
 * a mutex.
 */
#include "wire/error_messages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kvt {

namespace {

/// The codes the trading system and the exchanges' fronts are known to answer with.
struct CodeRange {
  int32_t first;
  int32_t last;
};
// The ranges must stay ascending and apart: the table's rows are made in this order, and
// `findBuiltInErrorMessage` runs a binary search over them. An overlap would give a code two rows.
constexpr CodeRange kKnownCodes[] = {
    {0, 4},           {6, 9},           {12, 13},         {15, 29},         {31, 32},
    {34, 37},         {45, 45},         {48, 53},         {57, 60},         {62, 62},
    {66, 66},         {76, 80},         {83, 84},         {95, 97},         {99, 99},
    {103, 103},       {114, 114},       {121, 150},       {1120, 1121},     {1126, 1126},
    {1128, 1129},     {1132, 1135},     {1141, 1141},     {1149, 1149},     {1160, 1161},
    {1168, 1168},     {1172, 1172},     {1175, 1177},     {1179, 1179},     {1181, 1184},
    {1189, 1189},     {1198, 1198},     {1203, 1204},     {1207, 1207},     {1210, 1211},
    {1217, 1222},     {1226, 1227},     {1232, 1232},     {1996, 1999},     {2004, 2004},
    {2009, 2009},     {2012, 2012},     {2014, 2014},     {2018, 2019},     {2021, 2023},
    {2033, 2039},     {2041, 2041},     {2049, 2049},     {2058, 2059},     {8000, 8000},
    {9998, 10004},    {10006, 10009},   {10012, 10013},   {10015, 10029},   {10031, 10032},
    {10034, 10037},   {10040, 10040},   {10045, 10045},   {10048, 10060},   {10062, 10062},
    {10064, 10068},   {10070, 10070},   {10076, 10080},   {10083, 10084},   {10089, 10097},
    {10099, 10104},   {10106, 10111},   {10113, 10114},   {10121, 10139},   {10143, 10144},
    {10150, 10150},   {10215, 10215},   {10236, 10237},   {10251, 10251},   {10254, 10256},
    {10258, 10259},   {10261, 10266},   {10301, 10324},   {10327, 10327},   {10329, 10330},
    {10341, 10342},   {10354, 10354},   {10364, 10364},   {10410, 10410},   {10602, 10602},
    {10604, 10604},   {10608, 10608},   {10610, 10610},   {10635, 10635},   {10638, 10638},
    {10640, 10647},   {10669, 10670},   {10672, 10675},   {10679, 10679},   {10681, 10681},
    {10691, 10691},   {10700, 10700},   {10707, 10708},   {10710, 10712},   {10750, 10751},
    {10755, 10755},   {10790, 10790},   {10850, 10851},   {10901, 10920},   {10951, 10952},
    {10954, 10954},   {12001, 12007},   {12009, 12010},   {12015, 12015},   {12021, 12026},
    {13000, 13037},   {13051, 13051},   {14001, 14001},   {14003, 14005},   {17001, 17001},
    {20001, 20036},   {40001, 40031},   {50001, 50092},   {50094, 50113},   {50119, 50120},
    {50124, 50132},   {60001, 60048},   {60050, 60058},   {60060, 60068},   {60070, 60073},
    {60076, 60101},   {60104, 60108},   {61001, 61008},   {61010, 61021},   {61025, 61026},
    {61028, 61037},   {70001, 70004},   {70006, 70022},   {80001, 80018},   {80021, 80039},
    {81001, 81016},   {82001, 82006},   {89990, 89990},   {89996, 90002},   {90020, 90025},
    {90063, 90063},   {90067, 90067},   {100000, 100006}, {100008, 100011}, {100020, 100020},
    {101009, 101009}, {111001, 111007}, {111010, 111012}, {120000, 120011}, {140010, 140011},
    {150000, 150003}, {160000, 160000},
};

/// The codes whose meaning is known. Every other known code gets a neutral text with its
/// number: the trading system sends its own texts at login, and they take precedence.
constexpr KvtErrorMessageEntry kKnownTexts[] = {
    {0, "\xd5\xfd\xc8\xb7", "True"},                                                // 正确
    {1, "\xb2\xbb\xd5\xfd\xc8\xb7\xb5\xc4\xbb\xe1\xbb\xb0", "Incorrect dialogue"},  // 不正确的会话
    {2, "\xd5\xd2\xb2\xbb\xb5\xbd\xba\xcf\xd4\xbc", "Contract cannot be found"},  // 找不到合约
    {24, "\xd5\xd2\xb2\xbb\xb5\xbd\xb1\xa8\xb5\xa5", "Order cannot be found"},    // 找不到报单
    {1168, "Orvik-Trade\xcf\xde\xd6\xc6\xbd\xbb\xd2\xd7",  // Orvik-Trade限制交易
     "Orvik-Trade restrict to trade"},
    {1227, "\xc3\xdc\xc2\xeb\xb2\xbb\xb7\xfb\xba\xcf\xb8\xb4\xd4\xd3\xb6\xc8\xd2\xaa\xc7\xf3",
     "The password does not meet the complexity requirements"},  // 密码不符合复杂度要求
    {2004, "\xbd\xbb\xd2\xd7\xcb\xf9\xbb\xe1\xbb\xb0\xce\xb4\xc1\xac\xbd\xd3",  // 交易所会话未连接
     "Venue session unconnected"},
    {2012, "\xb2\xbb\xd5\xfd\xc8\xb7\xb5\xc4\xd5\xcb\xba\xc5\xbb\xf2\xc3\xdc\xc2\xeb",
     "Incorrect account ID or password"},                  // 不正确的账号或密码
    {2022, "Orvik-Trade\xcf\xde\xd6\xc6\xb5\xc7\xc2\xbc",  // Orvik-Trade限制登录
     "Orvik-Trade restrict to login"},
    {2039, "API\xb2\xbb\xbc\xe6\xc8\xdd", "API incompatible"},      // API不兼容
    {2049, "\xd6\xd8\xb8\xb4\xb5\xc7\xc2\xbc", "Duplicate login"},  // 重复登录
    {8000,
     "\xce\xb4\xd6\xaa\xb4\xed\xce\xf3\xa3\xac\xc7\xeb\xc1\xaa\xcf\xb5\xc6\xda\xbb\xf5\xb9\xab"
     "\xcb\xbe\xbb\xf2\xbf\xaa\xb7\xa2\xc9\xcc\xb2\xe9\xd1\xaf\xd7\xee\xd0\xc2\xb5\xc4\xb4\xed"
     "\xce\xf3\xd0\xc5\xcf\xa2",  // 未知错误，请联系期货公司或开发商查询最新的错误信息
     "Unknown error, please contact the futures company or developer to check the latest error "
     "message"},
    {9998, "\xb7\xb5\xbb\xd8\xca\xfd\xbe\xdd\xce\xaa\xbf\xd5",
     "Return data is empty"},                                     // 返回数据为空
    {9999, "\xcf\xb5\xcd\xb3\xb4\xed\xce\xf3", "System error"},   // 系统错误
    {10000, "\xd5\xfd\xc8\xb7", "True"},                          // 正确
    {17001, "\xd6\xd8\xb8\xb4\xb5\xc7\xc2\xbc", "Repeat login"},  // 重复登录
    {70001, "\xb7\xa2\xcb\xcd\xca\xfd\xbe\xdd\xb0\xfc\xca\xa7\xb0\xdc\xa3\xa1",
     "Send packet failure!"},  // 发送数据包失败！
};

// `notFoundErrorMessage` dereferences the row found for this code, so the known texts must keep an
// entry for it.
constexpr int32_t kNotFoundCode = 8000;
constexpr const char* kNeutralChinese = "\xb4\xed\xce\xf3 %d";  // 错误
constexpr const char* kNeutralEnglish = "Error %d";

/// The front and login results of the front text table.
constexpr CodeRange kFrontCodes[] = {
    {0, 0}, {1227, 1227}, {2001, 2001}, {2004, 2004}, {2009, 2057}};

// A linear scan, so the list needs no order. Null means only that the code has no text of its own:
// 3 lies in the range 0 to 4 but gives null.
const KvtErrorMessageEntry* findKnownText(int32_t code) {
  for (const KvtErrorMessageEntry& entry : kKnownTexts) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::string formatNeutral(const char* pattern, int32_t code) {
  // The longest result, the English text with -2147483648, is 17 characters and the terminator, so
  // 32 bytes hold any code.
  char text[32];
  snprintf(text, sizeof text, pattern, code);
  return text;
}

/// The built-in table, one row per known code, made once and never destroyed, so that its
/// texts outlive every caller.
struct BuiltInTable {
  // Makes the rows and the neutral strings first, then links one to the other. Codes 0 to 2 copy
  // their known text, 3 and 4 get `neutral[0]` and `neutral[1]`, and 6, the next code in the
  // ranges, gets `neutral[2]`.
  BuiltInTable() {
    for (const CodeRange& range : kKnownCodes) {
      for (int32_t code = range.first; code <= range.last; ++code) {
        if (const KvtErrorMessageEntry* known = findKnownText(code)) {
          rows.push_back(*known);
          continue;
        }
        neutral.push_back(
            {formatNeutral(kNeutralChinese, code), formatNeutral(kNeutralEnglish, code)});
        // Null marks a row that still waits for its neutral text.
        rows.push_back({code, nullptr, nullptr});
      }
    }
    // The neutral texts are placed once all are made, so that no growth moves them.
    size_t next = 0;
    for (KvtErrorMessageEntry& row : rows) {
      // Neutral texts were made in row order, so one running index pairs them with the null rows.
      // Each known text must therefore have a Chinese part: a null there would take the neutral
      // text of a later row.
      if (row.zh != nullptr) continue;
      row.zh = neutral[next].zh.c_str();
      row.en = neutral[next].en.c_str();
      ++next;
    }
  }
  std::vector<KvtErrorMessageEntry> rows;
  std::vector<KvtErrorMessageText> neutral;
};

const BuiltInTable& builtInTable() {
  static const BuiltInTable* const table = new BuiltInTable;
  return *table;
}

std::mutex& instanceMutex() {
  // Never destroyed either, so the registry can still be reached or released while static objects
  // are torn down at exit.
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}
std::atomic<KvtErrorMessageRegistry*> gRegistry{nullptr};

}  // namespace

const KvtErrorMessageEntry* errorMessageTable() {
  return builtInTable().rows.data();
}
size_t errorMessageTableSize() {
  return builtInTable().rows.size();
}

const KvtErrorMessageEntry* findBuiltInErrorMessage(int32_t code) {
  const auto& rows = builtInTable().rows;
  const auto row =
      std::lower_bound(rows.begin(), rows.end(), code,
                       [](const KvtErrorMessageEntry& e, int32_t c) { return e.code < c; });
  // `lower_bound` gives the first row not below the code, which may belong to another: for 5 it
  // stops at 6, and the equality test turns that into null. The end is ruled out before the row is
  // read.
  return row != rows.end() && row->code == code ? &*row : nullptr;
}

const char* notFoundErrorMessage(uint32_t language) {
  const KvtErrorMessageEntry* entry = findKnownText(kNotFoundCode);
  return language == kLanguageChinese ? entry->zh : entry->en;
}

KvtErrorMessageRegistry& KvtErrorMessageRegistry::getInstance() {
  // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
  // registry fully constructed, without taking the lock.
  if (KvtErrorMessageRegistry* registry = gRegistry.load(std::memory_order_acquire))
    return *registry;
  const std::lock_guard lock(instanceMutex());
  if (gRegistry.load(std::memory_order_relaxed) == nullptr) {
    gRegistry.store(new KvtErrorMessageRegistry, std::memory_order_release);
  }
  return *gRegistry.load(std::memory_order_relaxed);
}

// Destroys the registry with its texts, so pointers from `get` and references from `getInstance`
// must no longer be in use. A later `getInstance` creates a new registry; a second release deletes
// null, which does nothing.
void KvtErrorMessageRegistry::release() {
  const std::lock_guard lock(instanceMutex());
  delete gRegistry.exchange(nullptr);
}

bool KvtErrorMessageRegistry::contains(int32_t code) const {
  const std::lock_guard lock(mutex_);
  return texts_.count(code) != 0;
}

void KvtErrorMessageRegistry::add(int32_t code, const char* zh, const char* en) {
  const std::string chinese = zh != nullptr ? zh : "";
  const std::string english = en != nullptr ? en : "";
  // Null counts as empty. A pair with one empty text is still stored, and `get` then returns the
  // empty string for that language.
  if (chinese.empty() && english.empty()) return;
  const std::lock_guard lock(mutex_);
  // The first text for a code wins: `try_emplace` leaves an existing entry alone, so pointers
  // handed out by `get` stay valid when the code is added again.
  texts_.try_emplace(code, KvtErrorMessageText{chinese, english});
}

const char* KvtErrorMessageRegistry::get(int32_t code, uint32_t language) const {
  const std::lock_guard lock(mutex_);
  const auto found = texts_.find(code);
  if (found == texts_.end()) return getDefaultMessage(language);
  return language == kLanguageChinese ? found->second.zh.c_str() : found->second.en.c_str();
}

const char* KvtErrorMessageRegistry::getDefaultMessage(uint32_t language) {
  return notFoundErrorMessage(language);
}

const char* errorMessageText(int32_t code, uint32_t language) {
  const KvtErrorMessageRegistry& registry = KvtErrorMessageRegistry::getInstance();
  // The check comes first because `get` answers an absent code with the fallback text, which would
  // hide the built-in row.
  if (registry.contains(code)) return registry.get(code, language);
  if (const KvtErrorMessageEntry* row = findBuiltInErrorMessage(code)) {
    return language == kLanguageChinese ? row->zh : row->en;
  }
  return notFoundErrorMessage(language);
}

const KvtFrontTextTable& KvtFrontTextTable::instance() {
  static const KvtFrontTextTable* const table = new KvtFrontTextTable;
  return *table;
}

// Lists the front codes with their Chinese texts. 2004 takes the built-in text, while 2001, which
// lies in no known range, is left null at first and then gets a neutral text with its number.
KvtFrontTextTable::KvtFrontTextTable() {
  for (const CodeRange& range : kFrontCodes) {
    for (int32_t code = range.first; code <= range.last; ++code) {
      const KvtErrorMessageEntry* row = findBuiltInErrorMessage(code);
      texts_[code] = row != nullptr ? row->zh : nullptr;
    }
  }
  // Codes the built-in table does not know keep a neutral text of their own.
  for (auto& [code, text] : texts_) {
    if (text != nullptr) continue;
    neutral_.push_back(formatNeutral(kNeutralChinese, code));
  }
  size_t next = 0;
  for (auto& [code, text] : texts_) {
    // Pointers are taken only after the last `push_back`, since growth could move the strings.
    // Both loops walk the unchanged map in the same order, so index and code agree.
    if (text == nullptr) text = neutral_[next++].c_str();
  }
}

const char* KvtFrontTextTable::get(int32_t code) const {
  const auto found = texts_.find(code);
  // An unlisted code gives an empty string, not null; code 1, say, has a built-in text but is no
  // front code.
  return found != texts_.end() ? found->second : "";
}

}  // namespace kvt
