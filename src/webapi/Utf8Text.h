#pragma once
// Reading bytes from the network as UTF-8 text.

#include <string>
#include <string_view>

namespace webapi {

// The bytes as valid UTF-8: every ill-formed sequence (stray continuation bytes, overlong forms,
// surrogates, code points above U+10FFFF, a sequence cut short) becomes U+FFFD.
std::string toValidUtf8(std::string_view bytes);
// The same in place; a text that is already valid is left untouched (no copy).
void makeValidUtf8(std::string& text);

}  // namespace webapi
