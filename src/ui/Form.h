#pragma once
// The base of every window of the library (the host platform's form): modal and non-modal
// showing with a modal result, the close sequence with its close action, key preview, the
// window's popup menu, the active control, and the handlers bound to the window's events.
//
// Handlers are virtual functions named as the host names them (FormCreate, FormShow, ...). Each
// runs behind the handler guard. A descendant overrides one and calls the base first.
// Creation is two-phase: construct the components, then create() runs FormCreate; use
// ui::createForm<T>(...) or LibraryApplication::createForm, which do both. Destroy a window with
// free() (runs FormDestroy, unbinds its data-aware controls, deletes) or release() (the same,
// once the current handler has returned). A window deleted otherwise must unbind its controls
// itself (ui::unbindDataControls) before its data sources go.

#include "ui/Dialogs.h"

#include <QDialog>

#include <utility>

class QEventLoop;
class QKeyEvent;

namespace ui {

class PopupMenu;

enum class CloseAction { None, Hide, Free, Minimize };
enum class BorderStyle { Sizeable, Single, None };

class Form : public QDialog {
  Q_OBJECT
public:
  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // Runs FormCreate (once). An exception from it propagates.
  void create();
  void free();
  void release();

  // Shows the window modally and returns when it is closed, with its modal result (Cancel when
  // the window was closed without one).
  ModalResult showModal();
  bool isShowingModal() const { return showingModal_; }
  // True once the window waits in its modal loop (its FormShow has run to the end).
  bool isInModalLoop() const { return modalLoop_ != nullptr; }
  ModalResult modalResult() const { return modalResult_; }
  // On a window shown modally, any result other than None closes it through the ordinary close
  // sequence (FormCloseQuery and FormClose run; a refused close resets the result to None).
  void setModalResult(ModalResult result);

  // The ordinary close: FormCloseQuery, FormClose, then the close action. True when it closed.
  bool closeForm();

  void setKeyPreview(bool on) { keyPreview_ = on; }
  bool keyPreview() const { return keyPreview_; }
  void setPopupMenu(PopupMenu* menu);
  PopupMenu* popupMenu() const { return popupMenu_; }

  // The control that has (or will get) the focus in this window.
  QWidget* activeControl() const;
  // Focuses a control; nullptr clears the active control: a data-aware control first writes
  // what the user typed into its field and runs its exit handler (exceptions propagate).
  void setActiveControl(QWidget* control);
  // Moves the focus to the next control in tab order (the host's "next dialog control").
  void selectNextControl(bool forward = true);

  void setClientSize(int width, int height);
  // Border and title-bar buttons. Single and None borders keep the client size fixed.
  void setBorder(BorderStyle style, bool minimizeButton = true, bool maximizeButton = true);
  BorderStyle border() const { return border_; }
  bool hasMaximizeButton() const;
  // Opens centred on the screen (the default) or where it was placed.
  void setCentredOnScreen(bool on) { centred_ = on; }
  void setOpensMaximized(bool on) { opensMaximized_ = on; }

  // Lets the key routing call the key handler (key preview).
  void runKeyPress(QKeyEvent* event, bool& swallow);

protected:
  virtual void FormCreate() {}
  virtual void FormShow() {}
  virtual void FormActivate() {}
  virtual void FormCloseQuery(bool& canClose) {}
  virtual void FormClose(CloseAction& action) {}
  virtual void FormDestroy() {}
  // A key typed in the window. Set `swallow` to keep it from the focused control.
  virtual void FormKeyPress(QKeyEvent* event, bool& swallow) {}

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

public slots:
  void setVisible(bool visible) override;  // hiding ends the modal loop
  void reject() override;  // the platform's "close" gestures go through the close sequence
  void accept() override;  // sets the modal result OK

private:
  void applyWindowFlags();

  ModalResult modalResult_ = ModalResult::None;
  bool showingModal_ = false;
  QEventLoop* modalLoop_ = nullptr;
  bool created_ = false;
  bool destroyed_ = false;
  bool keyPreview_ = false;
  bool centred_ = true;
  bool placed_ = false;
  bool opensMaximized_ = false;
  bool minimizeButton_ = true;
  bool maximizeButton_ = true;
  BorderStyle border_ = BorderStyle::Sizeable;
  PopupMenu* popupMenu_ = nullptr;
};

// Constructs a window and runs its creation handler; a failing FormCreate frees the window and
// propagates.
template <class T, class... Args>
T* createForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  try {
    form->create();
  } catch (...) {
    form->free();
    throw;
  }
  return form;
}

}  // namespace ui
