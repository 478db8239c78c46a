#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace kvt {

/// The key=value lines of a configuration file, ordered by key, with typed lookups that fall
/// back to a default.
///
/// A line is read as follows: leading blanks are dropped (a tab stays), then trailing carriage
/// returns; a line that then starts with "#" is a comment. The key is everything before the
/// first "=" (blanks in it stay, so "KEY = v" stores "KEY "); the value is the first word after
/// it. A line without "=" is a key with an empty value; a line with an empty key is skipped.
/// The last occurrence of a key wins.
class IniFile {
 public:
  /// The longest file `read` takes; a configuration is a few kilobytes.
  static constexpr size_t kMaxFileBytes = size_t{1} << 20;

  /// Adds the entries of the file to those already held (later values win) and remembers the
  /// path. False, with one error line and nothing changed, when the file cannot be opened or
  /// is a directory.
  bool read(const std::string& path);

  /// Writes every entry as "key=value" in key order, to `path` or, when it is empty, to the
  /// path last read. False, with an error line, when there is no path or the file cannot be
  /// opened; false when writing fails.
  bool write(const std::string& path = "") const;

  /// The stored text, even when empty; the default for an empty or absent key.
  const std::string& getString(const std::string& key, const std::string& defaultValue) const;
  /// std::stoi of the stored text; its std::invalid_argument and std::out_of_range pass to the
  /// caller (an empty value throws the former).
  int32_t getInt(const std::string& key, int32_t defaultValue) const;
  /// True exactly for the stored text "true".
  bool getBool(const std::string& key, bool defaultValue) const;
  /// std::stod of the stored text; its exceptions pass to the caller as for getInt.
  double getDouble(const std::string& key, double defaultValue) const;

  /// Each adder stores the value only when the key is absent and returns 0.
  int32_t addString(const std::string& key, const std::string& value);
  int32_t addInt(const std::string& key, int32_t value);
  /// Stores six decimals ("%f").
  int32_t addDouble(const std::string& key, double value);
  int32_t addBool(const std::string& key, bool value);

  /// Forms that take a possibly absent object: a null one gives the default, or -1 for an
  /// adder.
  static const std::string& getString(const IniFile* file, const std::string& key,
                                      const std::string& defaultValue);
  static int32_t getInt(const IniFile* file, const std::string& key, int32_t defaultValue);
  static bool getBool(const IniFile* file, const std::string& key, bool defaultValue);
  static double getDouble(const IniFile* file, const std::string& key, double defaultValue);
  static int32_t addString(IniFile* file, const std::string& key, const std::string& value);
  static int32_t addInt(IniFile* file, const std::string& key, int32_t value);
  static int32_t addDouble(IniFile* file, const std::string& key, double value);
  static int32_t addBool(IniFile* file, const std::string& key, bool value);

  /// Forms that name a section first: an empty name is this object itself; an unknown one
  /// gives the default, or -1 for an adder.
  const std::string& getString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const;
  int32_t getInt(const std::string& section, const std::string& key, int32_t defaultValue) const;
  bool getBool(const std::string& section, const std::string& key, bool defaultValue) const;
  double getDouble(const std::string& section, const std::string& key, double defaultValue) const;
  int32_t addString(const std::string& section, const std::string& key, const std::string& value);
  int32_t addInt(const std::string& section, const std::string& key, int32_t value);
  int32_t addDouble(const std::string& section, const std::string& key, double value);
  int32_t addBool(const std::string& section, const std::string& key, bool value);

  /// The path of the last file read successfully; empty before.
  const std::string& path() const { return path_; }

 private:
  /// The object a section name stands for, or null.
  const IniFile* section(const std::string& name) const;
  IniFile* section(const std::string& name);

  /// The stored text of the key, or null when the key is empty or absent.
  const std::string* find(const std::string& key) const;

  std::map<std::string, std::string> values_;
  // Named nested objects, borrowed. Nothing fills it yet: a file has no section syntax.
  std::map<std::string, IniFile*> sections_;
  std::string path_;
};

}  // namespace kvt
