#pragma once
// The one seam for message and confirmation boxes. In production a QMessageBox is shown; tests
// switch to a scripted mode in which no box appears: answers come from a queue and every box is
// recorded (text, icon, buttons) so a test can check what the user would have read.

#include <QString>

#include <vector>

namespace ui {

// The host platform's modal results, with their numbers (a caller may pass them as integers).
enum class ModalResult : int {
  None = 0,
  Ok = 1,
  Cancel = 2,
  Abort = 3,
  Retry = 4,
  Ignore = 5,
  Yes = 6,
  No = 7
};

enum class MessageIcon { None, Warning, Information, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };

struct ShownMessage {
  QString text;
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  ModalResult answer = ModalResult::None;
  bool scriptedAnswer = false;  // false when the queue was empty and the default answer was taken
  QString title;                // the box's caption, in the language of its text
  QString details;              // the text behind the box's details button, to read and copy
};

class Dialogs {
public:
  // Shows a box and returns the button the user chose. Closing a question box without choosing
  // answers No (Yes/No) or Cancel (Yes/No/Cancel).
  static ModalResult message(const QString& text, MessageIcon icon, MessageButtons buttons);

  static void warning(const QString& text);      // warning icon, OK
  static void information(const QString& text);  // information icon, OK
  static void error(const QString& text);        // error icon, OK
  static bool confirm(const QString& text);      // question, Yes/No: true for Yes
  static ModalResult confirmYesNoCancel(const QString& text);
  // An information box with a details section holding `details` (technical text to copy).
  static void information(const QString& text, const QString& details);

  // A text that a translation table holds in Spanish (2) or English (3). A box shows its caption
  // and buttons in the active language only for a text in that language (or one that begins with
  // such a text); any other text is the Portuguese original, and its box stays Portuguese too.
  static void noteTranslation(int language, const QString& text);

  // --- Test seam -------------------------------------------------------------------------
  // In scripted mode no box is shown. A box with only OK answers OK by itself; a question takes
  // the next queued answer, or, with an empty queue, the answer of closing the box (No/Cancel),
  // recorded with scriptedAnswer = false so a test can notice the missing answer.
  static void setScripted(bool on);
  static bool scripted();
  static void setNextAnswer(ModalResult answer);
  static int pendingAnswers();
  static const std::vector<ShownMessage>& shown();
  static void clearShown();  // also empties the answer queue
};

}  // namespace ui
