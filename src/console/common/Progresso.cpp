#include "console/common/Progresso.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace console {

Progresso::Progresso(QWidget& janela, int total) : janela_(janela), total_(total) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  linha_ = new QLabel(&janela);
  linha_->setObjectName(QStringLiteral("lblProgresso"));
  linha_->setAutoFillBackground(true);
  linha_->setFrameShape(QFrame::Panel);
  linha_->setMargin(4);
  QPalette cores = linha_->palette();
  cores.setColor(QPalette::Window, QColor(255, 255, 225));
  cores.setColor(QPalette::WindowText, Qt::black);
  linha_->setPalette(cores);
  linha_->setText(QStringLiteral("Executando..."));
  mostrar();
}

Progresso::~Progresso() {
  delete linha_;
  QApplication::restoreOverrideCursor();
}

void Progresso::passo(const QString& oQue) {
  ++atual_;
  linha_->setText(total_ > 1
                      ? QStringLiteral("Executando %1 de %2: %3").arg(atual_).arg(total_).arg(oQue)
                      : QStringLiteral("Executando: ") + oQue);
  mostrar();
}

void Progresso::mostrar() {
  linha_->adjustSize();
  // The bottom right corner: the windows keep their legends at the bottom left.
  linha_->move(std::max(0, janela_.width() - linha_->width() - 4),
               janela_.height() - linha_->height() - 4);
  linha_->show();
  linha_->raise();
  // The window repaints now, before the next call blocks the event loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace console
