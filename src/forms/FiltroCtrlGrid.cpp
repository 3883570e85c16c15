#include "forms/FiltroCtrlGrid.h"

#include "ui/Style.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {
namespace {

constexpr int kRowHeight = 27;

void setText(QComboBox* box, const std::string& value) {
  box->setCurrentText(QString::fromStdString(value).trimmed());
}

std::string textOf(const QComboBox* box) { return box->currentText().trimmed().toStdString(); }

// Chooses the field named `name` (in any letter case) on a CAMPO box; a remembered name the
// query no longer has is still shown and kept, under its own name.
void chooseField(QComboBox* box, const QString& name) {
  const QString wanted = name.trimmed();
  if (wanted.isEmpty()) {
    box->setCurrentIndex(-1);
    return;
  }
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemData(i).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
      box->setCurrentIndex(i);
      return;
    }
  }
  box->addItem(wanted, wanted);
  box->setCurrentIndex(box->count() - 1);
}

}  // namespace

FiltroCtrlGrid::FiltroCtrlGrid(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("DBCtrlGrid1"));
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  body_ = new QWidget(this);
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(0);
  bodyLayout_->addStretch(1);
  setWidget(body_);
  setFocusPolicy(Qt::NoFocus);  // the rows' controls take the focus, not their frame
  setFixedHeight(kVisibleRows * kRowHeight + 2 * frameWidth());
}

FiltroCtrlGrid::~FiltroCtrlGrid() = default;

void FiltroCtrlGrid::setFields(const std::vector<FieldChoice>& fields) {
  fields_ = fields;
  for (int i = 0; i < rowCount(); ++i) {
    QComboBox* box = rows_[size_t(i)].DBComboBox1;
    const QString kept = fieldOf(i);
    box->clear();
    for (const FieldChoice& f : fields_) box->addItem(f.title, f.name);
    chooseField(box, kept);
  }
}

QString FiltroCtrlGrid::fieldOf(int row) const {
  return rows_.at(size_t(row)).DBComboBox1->currentData().toString();
}

void FiltroCtrlGrid::setField(int row, const QString& name) {
  chooseField(rows_.at(size_t(row)).DBComboBox1, name);
}

// Reaches only rows made afterwards; makeRow copies the list into each box.
void FiltroCtrlGrid::setOperators(const QStringList& operators) { operators_ = operators; }

FiltroCtrlGrid::RowControls FiltroCtrlGrid::makeRow() {
  RowControls r;
  r.panel = new QFrame(body_);
  r.panel->setFrameShape(QFrame::StyledPanel);
  r.panel->setFixedHeight(kRowHeight);
  auto* line = new QHBoxLayout(r.panel);
  line->setContentsMargins(3, 1, 3, 1);
  line->setSpacing(4);
  auto combo = [&](const QString& name, const QStringList& items, int width) {
    auto* box = new QComboBox(r.panel);
    box->setObjectName(name);
    box->setEditable(true);  // a remembered value outside the list still shows
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setFixedWidth(width);
    box->installEventFilter(this);
    return box;
  };
  r.DBComboBox3 =
      combo(QStringLiteral("DBComboBox3"), {QStringLiteral("E"), QStringLiteral("OU")}, 48);
  r.DBComboBox1 = combo(QStringLiteral("DBComboBox1"), {}, 150);
  // Chosen from the list only: typing picks a title instead of writing into the field's name.
  r.DBComboBox1->setEditable(false);
  for (const FieldChoice& f : fields_) r.DBComboBox1->addItem(f.title, f.name);
  r.DBComboBox1->setCurrentIndex(-1);
  r.DBComboBox2 = combo(QStringLiteral("DBComboBox2"), operators_, 112);
  r.DBEdit1 = new QLineEdit(r.panel);
  r.DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  r.DBEdit1->setMaxLength(40);
  r.DBEdit2 = new QLineEdit(r.panel);
  r.DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  r.DBEdit2->setMaxLength(40);
  for (QWidget* w : {static_cast<QWidget*>(r.DBEdit1), static_cast<QWidget*>(r.DBEdit2)})
    w->installEventFilter(this);
  line->addWidget(r.DBComboBox3);
  line->addWidget(r.DBComboBox1);
  line->addWidget(r.DBComboBox2);
  line->addWidget(r.DBEdit1, 1);
  line->addWidget(r.DBEdit2, 1);

  QComboBox* operatorBox = r.DBComboBox2;
  connect(operatorBox, &QComboBox::currentTextChanged, this, [this, operatorBox] {
    if (loading_) return;
    const int index = rowOf(operatorBox);
    if (index >= 0) emit operatorChanged(index);
  });
  return r;
}

void FiltroCtrlGrid::setRows(const std::vector<CriterioRow>& rows) {
  for (RowControls& r : rows_) delete r.panel;
  rows_.clear();
  current_ = -1;
  marked_ = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows_.push_back(makeRow());
    setRow(int(i), rows[i]);
  }
  relayout();
  if (!rows_.empty()) setCurrentRow(0);
}

void FiltroCtrlGrid::setRow(int index, const CriterioRow& values) {
  const RowControls& r = rows_.at(size_t(index));
  loading_ = true;
  setText(r.DBComboBox3, values.CONECTOR);
  chooseField(r.DBComboBox1, QString::fromStdString(values.CAMPO));
  setText(r.DBComboBox2, values.OPERADOR);
  r.DBEdit1->setText(QString::fromStdString(values.VALOR1));
  r.DBEdit2->setText(QString::fromStdString(values.VALOR2));
  loading_ = false;
}

std::vector<CriterioRow> FiltroCtrlGrid::rows() const {
  std::vector<CriterioRow> out;
  for (const RowControls& r : rows_)
    out.push_back({textOf(r.DBComboBox3), r.DBComboBox1->currentData().toString().toStdString(),
                   textOf(r.DBComboBox2), r.DBEdit1->text().toStdString(),
                   r.DBEdit2->text().toStdString()});
  return out;
}

void FiltroCtrlGrid::setCurrentRow(int index) {
  if (index < 0 || index >= rowCount()) return;
  current_ = index;
  paintRows();
  ensureWidgetVisible(rows_[size_t(index)].panel, 0, 0);
}

void FiltroCtrlGrid::paintRows() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    QPalette pal = rows_[i].panel->palette();
    QColor colour = palette().color(QPalette::Window);
    if (int(i) == marked_) colour = ui::style::errorRow;
    else if (int(i) == current_) colour = QColor(255, 255, 225);
    pal.setColor(QPalette::Window, colour);
    rows_[i].panel->setAutoFillBackground(true);
    rows_[i].panel->setPalette(pal);
    rows_[i].panel->setToolTip(int(i) == marked_ ? markReason_ : QString());
  }
}

void FiltroCtrlGrid::markRow(int index, const QString& why) {
  marked_ = index >= 0 && index < rowCount() ? index : -1;
  markReason_ = marked_ >= 0 ? why : QString();
  if (marked_ >= 0) setCurrentRow(marked_);
  else paintRows();
}

int FiltroCtrlGrid::insertRow() {
  const int at = current_ < 0 ? 0 : current_;
  marked_ = -1;
  rows_.insert(rows_.begin() + at, makeRow());
  relayout();
  setCurrentRow(at);
  emit rowInserted(at);
  rows_[size_t(at)].DBComboBox1->setFocus(Qt::OtherFocusReason);
  return at;
}

void FiltroCtrlGrid::deleteRow() {
  if (current_ < 0 || current_ >= rowCount()) return;
  marked_ = -1;
  delete rows_[size_t(current_)].panel;
  rows_.erase(rows_.begin() + current_);
  relayout();
  const int next = std::min(current_, rowCount() - 1);
  current_ = -1;
  if (next >= 0) setCurrentRow(next);
}

void FiltroCtrlGrid::relayout() {
  for (int i = 0; i < rowCount(); ++i) {
    bodyLayout_->removeWidget(rows_[size_t(i)].panel);
    bodyLayout_->insertWidget(i, rows_[size_t(i)].panel);
    rows_[size_t(i)].panel->show();
  }
  // Tab and Enter go through the rows as they are seen, whatever order they were added in.
  QWidget* previous = this;
  for (const RowControls& r : rows_) {
    for (QWidget* w : {static_cast<QWidget*>(r.DBComboBox3), static_cast<QWidget*>(r.DBComboBox1),
                       static_cast<QWidget*>(r.DBComboBox2), static_cast<QWidget*>(r.DBEdit1),
                       static_cast<QWidget*>(r.DBEdit2)}) {
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
}

int FiltroCtrlGrid::rowOf(const QObject* control) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const RowControls& r = rows_[i];
    if (control == r.panel || control == r.DBComboBox1 || control == r.DBComboBox2 ||
        control == r.DBComboBox3 || control == r.DBEdit1 || control == r.DBEdit2)
      return int(i);
  }
  return -1;
}

bool FiltroCtrlGrid::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress ||
      type == QEvent::MouseButtonDblClick) {
    const int index = rowOf(watched);
    if (index >= 0) {
      if (index != current_) setCurrentRow(index);
      const RowControls& r = rows_[size_t(index)];
      // The first value reacts to the mouse only, the second also to focus. A click that brings
      // focus can thus emit value2Entered twice, so its handler has to bear repeats.
      if (watched == r.DBEdit1 && type != QEvent::FocusIn) emit value1Clicked(index);
      if (watched == r.DBEdit2) emit value2Entered(index);
    }
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace forms
