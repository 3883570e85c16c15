#pragma once
// The questions the console's newer windows ask that the message boxes cannot: a file name to
// save to and a line of text (a reason). A test scripts the answers, as ui::Dialogs does for the
// message boxes; each answer is taken once. Without a scripted answer the real dialog is shown,
// or, in scripted mode, the question is cancelled.

#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace console {

class Prompts {
public:
  // The file to save to; nullopt when the user cancels.
  static std::optional<QString> saveFileName(QWidget* parent, const QString& title,
                                             const QString& suggested, const QString& filter);
  // A line of text; nullopt when the user cancels. An empty text is an answer too.
  static std::optional<QString> text(QWidget* parent, const QString& title, const QString& label);

  // The answer a test scripted for a question that a window asks with a dialog of its own:
  // nullopt when the dialog is to be shown; else the answer (itself nullopt for "cancelled").
  static std::optional<std::optional<QString>> scriptedAnswer(const QString& title);

  // --- Test seam -------------------------------------------------------------------------
  static void setScripted(bool on);
  static void queueAnswer(std::optional<QString> answer);
  static void clear();
  // The titles of the questions asked, in order.
  static const std::vector<QString>& asked();
};

}  // namespace console
