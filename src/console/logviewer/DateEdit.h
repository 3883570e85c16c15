#pragma once
// The date-and-time edit of the log viewer's period ("dd/mm/yyyy hh:mm"), with buttons to clear
// it, to take the current time and to take today. An empty edit holds the value zero (day 0 of
// the host's calendar, 30/12/1899 00:00), which is how the search tells that no date was given.

#include "db/DateTime.h"

#include <QWidget>

class QDateTimeEdit;
class QToolButton;

namespace console {

class ConsoleIntegracaoDetalheLogDateEdit : public QWidget {
  Q_OBJECT
public:
  ConsoleIntegracaoDetalheLogDateEdit(const QString& name, QWidget* parent);

  db::DateTime value() const;
  void setValue(db::DateTime value);
  bool isEmpty() const { return value().days() == 0.0; }
  void clear();

  QDateTimeEdit* editor() const { return edit_; }
  QToolButton* botaoLimpar() const { return limpar_; }
  QToolButton* botaoAgora() const { return agora_; }
  QToolButton* botaoHoje() const { return hoje_; }

private:
  QDateTimeEdit* edit_ = nullptr;
  QToolButton* limpar_ = nullptr;
  QToolButton* agora_ = nullptr;
  QToolButton* hoje_ = nullptr;
};

}  // namespace console
