#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvt::platform {

/// An IPv4 address and port: the address in network byte order, the port in host order.
struct Ipv4Endpoint {
  uint32_t address = 0;
  uint16_t port = 0;
};

/// The address of a dotted-decimal IPv4 text ("10.0.0.1"), in network byte order; nothing for
/// any other text (host names, IPv6, shortened or padded forms).
std::optional<uint32_t> parseIpv4(std::string_view text);

/// The dotted-decimal text of an address in network byte order.
std::string ipv4ToText(uint32_t address);

/// The address in network byte order of a value in host order (INADDR_ANY is 0 in both).
uint32_t ipv4FromHostOrder(uint32_t hostOrder);
/// The value in host order of an address in network byte order.
uint32_t ipv4ToHostOrder(uint32_t networkOrder);

}  // namespace kvt::platform
