#pragma once
// The date-and-time edit of the log viewer's and the search window's periods ("dd/mm/aaaa hh:nn"),
// with buttons to clear it, to pick a day on a calendar, to take the current time and to take
// today. An empty edit holds the value zero (day 0 of the host's calendar, 30/12/1899 00:00), which
// is how the search tells that no date was given.
//
// The edit takes a whole typed or pasted "dd/mm/aaaa hh:nn" ("dd/mm/aaaa" alone is midnight). A
// text that is no date (31/02/2026, 25/13/2026, 24:00) is kept as typed and refused with a message
// on the edit: it never turns silently into another date.

#include "db/DateTime.h"

#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace console {

class ConsoleIntegracaoDetalheLogDateEdit : public QWidget {
  Q_OBJECT
public:
  ConsoleIntegracaoDetalheLogDateEdit(const QString& name, QWidget* parent);

  // The date of the text; zero when the edit is empty or its text is no date (see problem()).
  db::DateTime value() const;
  void setValue(db::DateTime value);
  bool isEmpty() const { return value().days() == 0.0; }
  void clear();
  // Why the text is no date, in the words shown on the edit; empty when the text is a date or
  // the edit is empty.
  QString problem() const;

  // A text as the edit reads it: the date, or nothing with the reason in `problem`.
  static std::optional<db::DateTime> parse(const QString& text, QString* problem = nullptr);

  QLineEdit* editor() const { return edit_; }
  QToolButton* botaoLimpar() const { return limpar_; }
  QToolButton* botaoCalendario() const { return calendario_; }
  QToolButton* botaoAgora() const { return agora_; }
  QToolButton* botaoHoje() const { return hoje_; }

private:
  void showProblem();
  QCalendarWidget* criarCalendario(QMenu& menu);

  QLineEdit* edit_ = nullptr;
  QToolButton* limpar_ = nullptr;
  QToolButton* calendario_ = nullptr;
  QToolButton* agora_ = nullptr;
  QToolButton* hoje_ = nullptr;
};

}  // namespace console
