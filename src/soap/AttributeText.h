#pragma once
// The attribute texts that detail registrations: '[ReturnName="InsereSMPResult"]',
// '[Namespace="http://...", ArrayItemName="Produto"]'. An empty text has no attributes.

#include <string_view>
#include <vector>

namespace soap {

// Views into the parsed text.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

// Throws std::invalid_argument for a text that is not of that form.
std::vector<Attribute> parseAttributeText(std::string_view text);

// The value of the named attribute, empty when the text does not set it.
std::string_view attributeValue(const std::vector<Attribute>& attributes, std::string_view name);

}  // namespace soap
