#include "console/common/OuRecusa.h"

#include "console/common/Recusa.h"

#include "db/Error.h"
#include "ui/Dialogs.h"

namespace console {

void ouRecusa(const std::function<void()>& chamada) {
  try {
    chamada();
  } catch (const Recusa& r) {
    ui::Dialogs::warning(QString::fromStdString(r.what()));
    throw db::Abort();
  }
}

}  // namespace console
