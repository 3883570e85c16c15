/*
 * Keeps the call record and the text storage behind it. Texts are packed one after another into
 * large blocks, and the views handed out point into those blocks. Clearing drops calls and texts
 * together, which ends every such view.
 */
#include "soap/RegistrationLog.h"

#include <cstring>

namespace soap {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
}

const char* operationName(RegistryOperation op) {
  switch (op) {
    case RegistryOperation::RegisterInterface: return "RegisterInterface";
    case RegistryOperation::RegisterDefaultSOAPAction: return "RegisterDefaultSOAPAction";
    case RegistryOperation::RegisterInvokeOptions: return "RegisterInvokeOptions";
    case RegistryOperation::RegisterMethodInfo: return "RegisterMethodInfo";
    case RegistryOperation::RegisterParamInfo: return "RegisterParamInfo";
    case RegistryOperation::RegisterXSClass: return "RegisterXSClass";
    case RegistryOperation::RegisterXSInfo: return "RegisterXSInfo";
    case RegistryOperation::RegisterExternalPropName: return "RegisterExternalPropName";
  }
  return "?";
}

RegistrationLog& RegistrationLog::instance() {
  static RegistrationLog log;
  return log;
}

std::string_view RegistrationLog::keep(std::string_view text) {
  if (text.empty()) return {};
  // A text is never split. With 65000 of 65536 bytes used, a text of 1000 bytes opens a new block
  // and the remaining 536 bytes stay unused. A text larger than the standard size gets a block of
  // exactly its own length.
  if (blocks_.empty() || blockSize_ - blockUsed_ < text.size()) {
    blockSize_ = text.size() > kBlockSize ? text.size() : kBlockSize;
    blocks_.push_back(std::make_unique<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  char* at = blocks_.back().get() + blockUsed_;
  std::memcpy(at, text.data(), text.size());
  blockUsed_ += text.size();
  return {at, text.size()};
}

void RegistrationLog::clear() {
  calls_.clear();
  blocks_.clear();
  blockUsed_ = blockSize_ = 0;
}

}  // namespace soap
