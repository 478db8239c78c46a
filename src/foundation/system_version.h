#pragma once

#include <cstdint>
#include <string>

namespace kvt {

/// The oldest trading-system version this library works with: the "limit system version" of
/// the login. A login is accepted when the trading system reports at least this version and
/// its login response field has at least `number` bytes.
class SystemVersion {
 public:
  SystemVersion() = default;

  /// Stores the text and, when it parses, its four parts; a null text changes nothing.
  SystemVersion& setVersion(const char* text);
  SystemVersion& setMajor(int32_t value);
  SystemVersion& setMinor(int32_t value);
  SystemVersion& setBuild(int32_t value);
  SystemVersion& setRevision(int32_t value);
  SystemVersion& setNumber(uint64_t value);

  /// Splits "major.minor.build.revision" at its dots, ignoring empty parts; missing parts are 0.
  /// False, with the outputs untouched, for an empty text or a part that is no i32.
  static bool parse(const std::string& text, int32_t& major, int32_t& minor, int32_t& build,
                    int32_t& revision);

  /// True when the field is long enough and the trading system's version is not older.
  bool isCompatible(const std::string& systemVersion, uint64_t loginFieldLength) const;

  const std::string& text() const { return text_; }
  uint64_t number() const { return number_; }
  int32_t major() const { return major_; }
  int32_t minor() const { return minor_; }
  int32_t build() const { return build_; }
  int32_t revision() const { return revision_; }

 private:
  std::string text_ = "4.1.1608.45";
  uint64_t number_ = 224;
  int32_t major_ = 4;
  int32_t minor_ = 1;
  int32_t build_ = 1608;
  int32_t revision_ = 45;
};

}  // namespace kvt
