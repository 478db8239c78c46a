#pragma once

#include <string>
#include <string_view>

namespace kvt {

/// The MD5 digest of the text as 32 lower-case hex digits, sent by the logins and the password
/// change in place of the password; the empty text gives the empty text.
std::string md5Hex(std::string_view text);

/// A password is weak when it has fewer than 6 or more than 12 characters, or fewer than three
/// of the classes digit, lower-case letter, upper-case letter and "~!@#$%^&*()[]_+.?".
bool isWeakPassword(std::string_view password);

/// True when a character is none of the letters, digits and "~!@#$%^&*()[]_+.?".
bool hasInvalidPasswordChar(std::string_view password);

}  // namespace kvt
