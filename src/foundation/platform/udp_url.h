#pragma once

#include <cstdint>
#include <string>

struct sockaddr_in;

namespace kvt {

/// Splits "scheme://host:port". Returns 0 with the three parts set; 1 without "://"; 2 without
/// a ":" after it; 5 when the port is not a decimal number of at most 65535. The outputs are
/// set only on success.
int32_t parseUrl(const std::string& url, std::string& scheme, std::string& host, uint16_t& port);

/// Reads "udp://a.b.c.d:port" into an IPv4 socket address (port in network byte order).
/// Returns 0 with the address set; 1 without "://"; 2 without a ":" after it; 3 for a scheme
/// other than udp; 4 for a host that is no dotted IPv4 address; 5 for a port that is 0 or no
/// decimal number of at most 65535. The address is set only on success.
int32_t parseUdpAddress(const std::string& url, sockaddr_in& address);

}  // namespace kvt
