#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvt {

/// The MD5 digest of the text as 32 lower-case hex digits, sent by the logins and the password
/// change in place of the password; the empty text gives the empty text.
std::string md5Hex(std::string_view text);

/// Overwrites a password, digest, code or key with zeros once it is used, in a way the compiler
/// keeps even when nothing reads the bytes again: a plain memset of a dead buffer may be dropped.
void wipeSecret(void* data, size_t size);

/// A password is weak when it has fewer than 6 or more than 12 characters, or fewer than three
/// of the classes digit, lower-case letter, upper-case letter and "~!@#$%^&*()[]_+.?".
bool isWeakPassword(std::string_view password);

/// True when a character is none of the letters, digits and "~!@#$%^&*()[]_+.?".
bool hasInvalidPasswordChar(std::string_view password);

}  // namespace kvt
