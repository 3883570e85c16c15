#include "ServerAddress.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::string_view kMask = "***";

bool isServerAddress(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// Masks the password of the user part: scheme://user:password@host...
void maskUserPassword(std::string& address) {
  const std::size_t authority = address.find("://") + 3;
  const std::size_t end = std::min(address.find_first_of("/?", authority), address.size());
  const std::size_t at = address.rfind('@', end);
  if (at == std::string::npos || at < authority || at >= end) return;
  const std::size_t colon = address.find(':', authority);
  if (colon < at && colon + 1 < at) address.replace(colon + 1, at - colon - 1, kMask);
}

// Masks the value of every `password=` parameter: ...?host=h&password=p
void maskPasswordParameters(std::string& address) {
  const std::size_t query = address.find('?');
  if (query == std::string::npos) return;
  constexpr std::string_view key = "password=";
  for (std::size_t p = query + 1; p < address.size();) {
    std::size_t end = std::min(address.find('&', p), address.size());
    if (std::string_view(address).substr(p, end - p).rfind(key, 0) == 0 && end > p + key.size()) {
      address.replace(p + key.size(), end - p - key.size(), kMask);
      end = p + key.size() + kMask.size();
    }
    p = end + 1;
  }
}

}  // namespace

std::string ServerAddress::shown(std::string_view location) {
  std::string out(location);
  if (!isServerAddress(location)) return out;
  maskUserPassword(out);
  maskPasswordParameters(out);
  return out;
}

}  // namespace host
