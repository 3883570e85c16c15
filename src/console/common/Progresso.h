#pragma once
// A sign of life while a window runs integrations on the user-interface thread: a wait cursor and,
// at the bottom right of the window, a line saying what runs now ("Executando 3 de 18: Pedidos").
// Each step lets the event loop repaint the window (without user input, so no button can be clicked
// in the middle of the run) before the next call blocks it again; the closing of a question box
// answered just before is repainted too. Everything is undone when the object goes, by any way
// out.
//
//   Progresso progresso(*this, int(ids.size()));
//   for (...) { progresso.passo(QStringLiteral("log 12 (EscalaAbate)")); ... }

#include <QString>

class QLabel;
class QWidget;

namespace console {

class Progresso {
public:
  // `total`: the number of steps; 1 for a single run (the line then names it without "N de M").
  Progresso(QWidget& janela, int total);
  ~Progresso();
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

  // The next step begins: shows it and lets the window repaint.
  void passo(const QString& oQue);

  // The line at the foot of the window (its text is what the person reads).
  const QLabel* linha() const { return linha_; }

private:
  void mostrar();

  QWidget& janela_;
  QLabel* linha_ = nullptr;
  int total_;
  int atual_ = 0;
};

}  // namespace console
