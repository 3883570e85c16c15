#include "ui/Form.h"

#include "db/ScopeExit.h"
#include "ui/DBControls.h"
#include "ui/DataAwareControl.h"
#include "ui/HandlerGuard.h"
#include "ui/KeyRouter.h"
#include "ui/PopupMenu.h"
#include "ui/Style.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

#include <stdexcept>

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {
  KeyRouter::ensureInstalled();
  setFont(style::windowFont());
  setSizeGripEnabled(false);
  // Closing a library window must never end the host's event loop.
  setAttribute(Qt::WA_QuitOnClose, false);
  applyWindowFlags();
}

Form::~Form() = default;

void Form::create() {
  if (created_) return;
  created_ = true;
  FormCreate();
}

void Form::free() {
  if (!destroyed_) {
    destroyed_ = true;
    guard([this] { FormDestroy(); });
  }
  // The window's data sources may be members, destroyed before its child controls.
  unbindDataControls(this);
  delete this;
}

void Form::release() {
  QMetaObject::invokeMethod(
      this, [this] { free(); }, Qt::QueuedConnection);
}

ModalResult Form::showModal() {
  if (isVisible()) throw std::logic_error("Cannot make a visible window modal");
  modalResult_ = ModalResult::None;
  showingModal_ = true;
  db::ScopeExit reset([this] { showingModal_ = false; });
  // QDialog::exec starts its loop only once show() returns, and FormShow lets pending events run:
  // a close that came in meanwhile (Esc typed early, a queued close) would leave an invisible
  // window whose loop nothing ends. The loop here is entered only while the window is visible.
  const bool wasModal = testAttribute(Qt::WA_ShowModal);
  setAttribute(Qt::WA_ShowModal, true);
  show();
  if (isVisible()) {
    QEventLoop loop;
    modalLoop_ = &loop;
    db::ScopeExit leave([this] { modalLoop_ = nullptr; });
    loop.exec(QEventLoop::DialogExec);
  }
  setAttribute(Qt::WA_ShowModal, wasModal);
  if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
  return modalResult_;
}

void Form::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible && modalLoop_) modalLoop_->exit();
}

void Form::setModalResult(ModalResult result) {
  modalResult_ = result;
  if (showingModal_ && result != ModalResult::None && isVisible()) close();
}

bool Form::closeForm() { return close(); }

void Form::setPopupMenu(PopupMenu* menu) {
  popupMenu_ = menu;
  if (menu) menu->attachTo(this);
}

QWidget* Form::activeControl() const { return focusWidget(); }

void Form::setActiveControl(QWidget* control) {
  if (control) {
    control->setFocus(Qt::OtherFocusReason);
    return;
  }
  QWidget* focused = focusWidget();
  if (!focused) return;
  // The control writes what the user typed and runs its exit handler before it loses the focus;
  // a failure keeps the focus where it is.
  if (DataAwareControl* dataControl = DataAwareControl::of(focused)) {
    dataControl->leave();
    dataControl->setFocusOutHandled(true);
    focused->clearFocus();
    dataControl->setFocusOutHandled(false);
  } else {
    focused->clearFocus();
  }
}

void Form::selectNextControl(bool forward) { focusNextPrevChild(forward); }

void Form::setClientSize(int width, int height) {
  if (border_ == BorderStyle::Sizeable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width, height);
  } else {
    setFixedSize(width, height);
  }
}

void Form::setBorder(BorderStyle style, bool minimizeButton, bool maximizeButton) {
  const QSize size = this->size();
  border_ = style;
  minimizeButton_ = minimizeButton;
  maximizeButton_ = maximizeButton;
  applyWindowFlags();
  setClientSize(size.width(), size.height());
}

bool Form::hasMaximizeButton() const {
  return windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

void Form::applyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (border_ == BorderStyle::None) {
    flags = Qt::Dialog | Qt::FramelessWindowHint;
  } else {
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimizeButton_) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton_ && border_ == BorderStyle::Sizeable) flags |= Qt::WindowMaximizeButtonHint;
  }
  setWindowFlags(flags);
}

void Form::runKeyPress(QKeyEvent* event, bool& swallow) {
  guard([&] { FormKeyPress(event, swallow); });
}

void Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (!placed_) {
    placed_ = true;
    if (centred_) {
      if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
      }
    }
    if (opensMaximized_) setWindowState(windowState() | Qt::WindowMaximized);
  }
  guard([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  CloseAction action = CloseAction::Hide;
  const bool ran = guard([&] {
    FormCloseQuery(canClose);
    if (canClose) FormClose(action);
  });
  if (!ran || !canClose || action == CloseAction::None) {
    event->ignore();
    modalResult_ = ModalResult::None;
    return;
  }
  if (showingModal_) {
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    setResult(int(modalResult_));
    event->accept();
    return;
  }
  switch (action) {
    case CloseAction::Minimize:
      event->ignore();
      showMinimized();
      break;
    case CloseAction::Free:
      event->accept();
      release();
      break;
    default: event->accept(); break;
  }
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Without key preview the key handler sees only keys that no control took.
  if (!keyPreview_) {
    bool swallow = false;
    runKeyPress(event, swallow);
    if (swallow) {
      event->accept();
      return;
    }
  }
  // Not QDialog's: the host's windows neither close on Esc nor press a default button on Enter.
  QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
}

bool Form::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    bool result = QDialog::event(event);
    guard([this] { FormActivate(); });
    return result;
  }
  return QDialog::event(event);
}

void Form::reject() { close(); }

void Form::accept() { setModalResult(ModalResult::Ok); }

}  // namespace ui
