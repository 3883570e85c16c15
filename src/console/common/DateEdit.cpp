#include "console/common/DateEdit.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

#include <cmath>

namespace console {
namespace {

// Day 0 of the host's calendar: an empty edit.
const QDate kZero(1899, 12, 30);

QString textOf(db::DateTime value) {
  if (value.days() <= 0.0) return {};
  return QString::fromStdString(value.format("dd/mm/yyyy hh:nn"));
}

db::DateTime fromParts(const QDate& date, int hour, int minute) {
  return db::DateTime(double(kZero.daysTo(date)) + (hour * 60 + minute) / 1440.0);
}

}  // namespace

ConsoleIntegracaoDetalheLogDateEdit::ConsoleIntegracaoDetalheLogDateEdit(const QString& name,
                                                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);

  edit_ = new QLineEdit(this);
  edit_->setObjectName(name + QStringLiteral("_Edit"));
  edit_->setPlaceholderText(QStringLiteral("dd/mm/aaaa hh:nn"));
  edit_->setMaxLength(40);  // a pasted text is read whole, spaces around it included
  edit_->setFixedWidth(130);
  row->addWidget(edit_);
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::editingFinished, this, [this] {
    // A date typed in another accepted form is shown the usual way.
    if (const auto v = parse(edit_->text())) edit_->setText(textOf(*v));
    showProblem();
  });
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    if (problem().isEmpty()) showProblem();  // the mark goes as soon as the text is a date
  });

  auto button = [this, row, &name](const char* suffix, const QString& text, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(name + QString::fromUtf8(suffix));
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
  };
  limpar_ = button("_Limpar", QStringLiteral("×"), QStringLiteral("Limpar"));
  calendario_ =
      button("_Calendario", QStringLiteral("▾"), QStringLiteral("Escolher no calendário"));
  agora_ = button("_Agora", QStringLiteral("Agora"), QStringLiteral("Data e hora atuais"));
  hoje_ = button("_Hoje", QStringLiteral("Hoje"), QStringLiteral("Data de hoje"));
  connect(limpar_, &QToolButton::clicked, this, [this] { clear(); });
  connect(agora_, &QToolButton::clicked, this, [this] { setValue(db::DateTime::now()); });
  connect(hoje_, &QToolButton::clicked, this, [this] { setValue(db::DateTime::now().date()); });

  // The calendar keeps the time of the edit (midnight when it has none). It is built when the
  // menu first opens: a calendar widget costs more than the whole rest of the edit, and most
  // searches never open it.
  auto* menu = new QMenu(calendario_);
  calendario_->setMenu(menu);
  calendario_->setPopupMode(QToolButton::InstantPopup);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    auto* calendar = menu->findChild<QCalendarWidget*>();
    if (!calendar) calendar = criarCalendario(*menu);
    const db::DateTime v = value();
    const QDate shown = v.days() > 0 ? kZero.addDays(qint64(v.days())) : QDate::currentDate();
    calendar->setSelectedDate(shown);
  });
}

QCalendarWidget* ConsoleIntegracaoDetalheLogDateEdit::criarCalendario(QMenu& menu) {
  auto* calendar = new QCalendarWidget(&menu);
  auto* holder = new QWidgetAction(&menu);
  holder->setDefaultWidget(calendar);
  menu.addAction(holder);
  connect(calendar, &QCalendarWidget::clicked, this, [this, &menu](const QDate& day) {
    const double fraction =
        value().days() > 0 ? value().days() - double(qint64(value().days())) : 0.0;
    const int minutes = int(std::lround(fraction * 1440.0));
    setValue(fromParts(day, minutes / 60, minutes % 60));
    menu.close();
  });
  return calendar;
}

std::optional<db::DateTime> ConsoleIntegracaoDetalheLogDateEdit::parse(const QString& text,
                                                                       QString* problem) {
  static const QRegularExpression pattern(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2}))?$"));
  const QString trimmed = text.simplified();
  auto refuse = [&](const QString& why) -> std::optional<db::DateTime> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  if (problem) problem->clear();
  if (trimmed.isEmpty()) return db::DateTime();
  const QRegularExpressionMatch m = pattern.match(trimmed);
  if (!m.hasMatch())
    return refuse(QStringLiteral("Data inválida. Digite no formato dd/mm/aaaa hh:nn."));
  const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!date.isValid() || date <= kZero)
    return refuse(QStringLiteral("Data inválida: %1 não existe.")
                      .arg(trimmed.section(QLatin1Char(' '), 0, 0)));
  const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  if (hour > 23 || minute > 59)
    return refuse(
        QStringLiteral("Hora inválida: %1 não existe.").arg(trimmed.section(QLatin1Char(' '), 1)));
  return fromParts(date, hour, minute);
}

QString ConsoleIntegracaoDetalheLogDateEdit::problem() const {
  QString why;
  parse(edit_->text(), &why);
  return why;
}

void ConsoleIntegracaoDetalheLogDateEdit::showProblem() {
  const QString why = problem();
  edit_->setToolTip(why);
  edit_->setStyleSheet(
      why.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid rgb(200,0,0); }"));
  if (!why.isEmpty() && edit_->isVisible())
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), why, edit_);
}

db::DateTime ConsoleIntegracaoDetalheLogDateEdit::value() const {
  return parse(edit_->text()).value_or(db::DateTime());
}

void ConsoleIntegracaoDetalheLogDateEdit::setValue(db::DateTime value) {
  // Minutes are what the edit shows: 10:00 read back from a day fraction stays 10:00.
  const double minutes = std::round(value.days() * 1440.0);
  edit_->setText(textOf(db::DateTime(minutes / 1440.0)));
  showProblem();
}

void ConsoleIntegracaoDetalheLogDateEdit::clear() {
  edit_->clear();
  showProblem();
}

}  // namespace console
