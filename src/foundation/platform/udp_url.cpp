/*
 * Both parsers cut the URL with one shared splitter that works on views and copies nothing.
 * parseUrl hands any failure straight back, while parseUdpAddress sets a bad port aside until it
 * has judged the scheme and the host. Each writes its outputs after its last check.
 */
#include "foundation/platform/udp_url.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <string_view>

namespace kvt {

namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr char kPortSeparator = ':';
constexpr std::string_view kUdpScheme = "udp";

enum UrlResult : int32_t {
  kUrlOk = 0,
  kUrlNoScheme = 1,
  kUrlNoPort = 2,
  kUrlNotUdp = 3,
  kUrlBadHost = 4,
  kUrlBadPort = 5,
};

struct UrlParts {
  std::string_view scheme;
  std::string_view host;
  uint16_t port = 0;
};

/// The whole text must be decimal digits; a sign, blanks or a trailing path are no port.
bool readPort(std::string_view text, uint16_t& port) {
  // from_chars also fails on empty text and on a value too large for uint16_t, such as 65536.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, port);
  return error == std::errc() && stop == end;
}

// Scheme and host are set before the port is read, so they can be used even when the result is
// kUrlBadPort. The views point into the caller's URL and must not outlive it.
int32_t split(std::string_view url, UrlParts& parts) {
  const size_t schemeEnd = url.find(kSchemeEnd);
  if (schemeEnd == std::string_view::npos) return kUrlNoScheme;
  const size_t hostBegin = schemeEnd + kSchemeEnd.size();
  const size_t separator = url.find(kPortSeparator, hostBegin);
  if (separator == std::string_view::npos) return kUrlNoPort;
  parts.scheme = url.substr(0, schemeEnd);
  parts.host = url.substr(hostBegin, separator - hostBegin);
  if (!readPort(url.substr(separator + 1), parts.port)) return kUrlBadPort;
  return kUrlOk;
}

}  // namespace

int32_t parseUrl(const std::string& url, std::string& scheme, std::string& host, uint16_t& port) {
  UrlParts parts;
  if (const int32_t result = split(url, parts); result != kUrlOk) return result;
  scheme = parts.scheme;
  host = parts.host;
  port = parts.port;
  return kUrlOk;
}

int32_t parseUdpAddress(const std::string& url, sockaddr_in& address) {
  UrlParts parts;
  const int32_t result = split(url, parts);
  if (result == kUrlNoScheme || result == kUrlNoPort) return result;
  // Scheme, host, then port: the first wrong part is the one reported.
  if (parts.scheme != kUdpScheme) return kUrlNotUdp;
  in_addr host{};
  // inet_pton needs a terminated string, which a view into the URL is not, hence the copy.
  if (inet_pton(AF_INET, std::string(parts.host).c_str(), &host) != 1) return kUrlBadHost;
  // Port 0 passes the splitter, so it is refused here; parseUrl accepts it.
  if (result == kUrlBadPort || parts.port == 0) return kUrlBadPort;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_addr = host;
  address.sin_port = htons(parts.port);
  return kUrlOk;
}

}  // namespace kvt
