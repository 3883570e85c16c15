#pragma once
// A reference-counted XML document, as the route service's result datasets hold their schema.
// Holders share it; the document goes away with its last reference.

#include <memory>
#include <string>

namespace soap {

class IXMLDocument {
public:
  virtual ~IXMLDocument();
  virtual const std::string& xml() const = 0;
};

// A document over the given XML text.
std::shared_ptr<IXMLDocument> makeXMLDocument(std::string xml);

}  // namespace soap
