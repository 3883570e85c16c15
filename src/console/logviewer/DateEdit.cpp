#include "console/logviewer/DateEdit.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QToolButton>

#include <cmath>

namespace console {
namespace {

// Day 0 of the host's calendar; shown as an empty edit.
// The edit works in UTC so that no daylight-saving gap can move a value the user did not touch.
const QDateTime kZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);

QDateTime toQt(db::DateTime value) {
  // Minutes are what the edit shows; round so that 10:00 read back from a day fraction stays 10:00.
  const qint64 minutes = qint64(std::llround(value.days() * 1440.0));
  const qint64 days = minutes / 1440;
  const int minuteOfDay = int(minutes % 1440);
  return QDateTime(kZero.date().addDays(days), QTime(minuteOfDay / 60, minuteOfDay % 60), Qt::UTC);
}

db::DateTime fromQt(const QDateTime& value) {
  const qint64 days = kZero.date().daysTo(value.date());
  const QTime t = value.time();
  return db::DateTime(double(days) + (t.hour() * 60 + t.minute()) / 1440.0);
}

}  // namespace

ConsoleIntegracaoDetalheLogDateEdit::ConsoleIntegracaoDetalheLogDateEdit(const QString& name, QWidget* parent)
    : QWidget(parent) {
  setObjectName(name);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);

  edit_ = new QDateTimeEdit(this);
  edit_->setObjectName(name + QStringLiteral("_Edit"));
  edit_->setTimeSpec(Qt::UTC);
  edit_->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
  edit_->setCalendarPopup(true);
  edit_->setMinimumDateTime(kZero);
  // The minimum stands for "no date": the edit shows nothing.
  edit_->setSpecialValueText(QStringLiteral(" "));
  edit_->setDateTime(kZero);
  edit_->setFixedWidth(130);
  row->addWidget(edit_);
  setFocusProxy(edit_);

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
  agora_ = button("_Agora", QStringLiteral("Agora"), QStringLiteral("Data e hora atuais"));
  hoje_ = button("_Hoje", QStringLiteral("Hoje"), QStringLiteral("Data de hoje"));
  connect(limpar_, &QToolButton::clicked, this, [this] { clear(); });
  connect(agora_, &QToolButton::clicked, this, [this] { setValue(db::DateTime::now()); });
  connect(hoje_, &QToolButton::clicked, this, [this] { setValue(db::DateTime::now().date()); });
}

db::DateTime ConsoleIntegracaoDetalheLogDateEdit::value() const {
  const QDateTime v = edit_->dateTime();
  return v <= kZero ? db::DateTime() : fromQt(v);
}

void ConsoleIntegracaoDetalheLogDateEdit::setValue(db::DateTime value) {
  edit_->setDateTime(value.days() <= 0.0 ? kZero : toQt(value));
}

void ConsoleIntegracaoDetalheLogDateEdit::clear() { edit_->setDateTime(kZero); }

}  // namespace console
