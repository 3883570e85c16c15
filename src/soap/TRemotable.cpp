#include "soap/TRemotable.h"

namespace soap {

TRemotable::~TRemotable() = default;

}  // namespace soap
