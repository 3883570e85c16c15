/*
 * Provides a document that just stores the XML text it is given, without parsing or checking it,
 * and hands it out through the abstract interface.
 */
#include "soap/IXMLDocument.h"

namespace soap {

namespace {

class TextXMLDocument final : public IXMLDocument {
public:
  explicit TextXMLDocument(std::string xml) : xml_(std::move(xml)) {}
  const std::string& xml() const override { return xml_; }

private:
  std::string xml_;
};

}  // namespace

IXMLDocument::~IXMLDocument() = default;

std::shared_ptr<IXMLDocument> makeXMLDocument(std::string xml) {
  return std::make_shared<TextXMLDocument>(std::move(xml));
}

}  // namespace soap
