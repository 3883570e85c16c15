// The JSON writer of the slaughter-data documents: whatever tree it writes parses back to the
// same tree.

#include "FuzzCheck.h"

#include "webapi/JsonWriter.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto tree = nlohmann::ordered_json::parse(fuzz::text(data, size), nullptr, false);
  if (tree.is_discarded()) return 0;
  const std::string text = webapi::JsonWriter::write(tree);
  const auto back = nlohmann::ordered_json::parse(text, nullptr, false);
  FUZZ_CHECK(!back.is_discarded());
  FUZZ_CHECK(back == tree);
  // Written again, the text is the same.
  FUZZ_CHECK(webapi::JsonWriter::write(back) == text);
  return 0;
}
