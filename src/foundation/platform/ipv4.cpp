#include "foundation/platform/ipv4.h"

#include <arpa/inet.h>

namespace kvt::platform {

std::optional<uint32_t> parseIpv4(std::string_view text) {
  // inet_pton reads a C string; a text longer than "255.255.255.255" is no address anyway.
  char buffer[INET_ADDRSTRLEN] = {};
  if (text.size() >= sizeof(buffer)) return std::nullopt;
  text.copy(buffer, text.size());
  in_addr address{};
  if (inet_pton(AF_INET, buffer, &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::string ipv4ToText(uint32_t address) {
  char buffer[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, buffer, sizeof(buffer));
  return buffer;
}

uint32_t ipv4FromHostOrder(uint32_t hostOrder) {
  return htonl(hostOrder);
}

uint32_t ipv4ToHostOrder(uint32_t networkOrder) {
  return ntohl(networkOrder);
}

}  // namespace kvt::platform
