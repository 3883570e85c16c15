#pragma once
// What every data-aware control shares: writing what the user typed into its field, and the exit
// handler that runs when the focus leaves it (after the value was written). The record editor
// takes the exit handler off, clears the active control, and calls the handler itself once.

#include <functional>

class QWidget;

namespace ui {

class DataAwareControl {
public:
  using ExitHandler = std::function<void(QWidget* sender)>;

  virtual ~DataAwareControl() = default;
  virtual QWidget* widget() = 0;

  // Writes the control's pending text or choice into its field (putting the dataset into edit).
  // Throws db::Error when the text does not convert to the field's type.
  virtual void updateRecord() = 0;

  void setOnExit(ExitHandler handler) { onExit_ = std::move(handler); }
  const ExitHandler& onExit() const { return onExit_; }

  // Leaving the control: updateRecord, then the exit handler. Exceptions propagate.
  void leave();
  // Called by the control when its focus goes out: leave() behind the handler guard; when it
  // fails the focus goes back to the control. Skipped while the form clears the active control
  // (it has called leave() itself).
  void focusLeft();
  void setFocusOutHandled(bool handled) { focusOutHandled_ = handled; }

  static DataAwareControl* of(QWidget* widget);

private:
  ExitHandler onExit_;
  bool focusOutHandled_ = false;
};

}  // namespace ui
