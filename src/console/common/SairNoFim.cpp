#include "console/common/SairNoFim.h"

#include <QHBoxLayout>
#include <QWidget>

namespace console {

void sairNoFim(QWidget* toolBar, QWidget* sair) {
  auto* row = qobject_cast<QHBoxLayout*>(toolBar->layout());
  if (!row || !sair) return;
  row->removeWidget(sair);
  // The row ends with a stretch; the button goes just before it.
  row->insertWidget(row->count() - 1, sair);
}

}  // namespace console
