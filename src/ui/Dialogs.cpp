#include "ui/Dialogs.h"

#include "ui/LibraryApplication.h"
#include "ui/WaitCursor.h"

#include "session/LanguageDispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

namespace ui {
namespace {

struct Script {
  bool on = false;
  std::deque<ModalResult> answers;
  std::vector<ShownMessage> shown;
};

Script& script() {
  static Script s;
  return s;
}

int activeLanguage() {
  if (!LibraryApplication::exists()) return 1;
  auto* dispatcher = LibraryApplication::instance().languageDispatcher();
  return dispatcher ? dispatcher->activeLanguage() : 1;
}

// Box captions and button texts in the user's language (Portuguese, Spanish, English).
struct BoxTexts {
  const char* warning;
  const char* information;
  const char* error;
  const char* confirm;
  const char* yes;
  const char* no;
  const char* cancel;
};

const BoxTexts& boxTexts() {
  static const BoxTexts texts[3] = {
      {"Aviso", "Informação", "Erro", "Confirmação", "&Sim", "&Não", "Cancelar"},
      {"Aviso", "Información", "Error", "Confirmación", "&Sí", "&No", "Cancelar"},
      {"Warning", "Information", "Error", "Confirm", "&Yes", "&No", "Cancel"},
  };
  int language = activeLanguage();
  return texts[(language >= 1 && language <= 3) ? language - 1 : 0];
}

ModalResult closingAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return ModalResult::Ok;
    case MessageButtons::YesNo: return ModalResult::No;
    case MessageButtons::YesNoCancel: return ModalResult::Cancel;
  }
  return ModalResult::Cancel;
}

ModalResult showBox(const QString& text, MessageIcon icon, MessageButtons buttons) {
  const BoxTexts& t = boxTexts();
  QMessageBox box;
  QString caption;
  switch (icon) {
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); caption = t.warning; break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); caption = t.information; break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); caption = t.error; break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); caption = t.confirm; break;
    case MessageIcon::None: caption = QGuiApplication::applicationDisplayName(); break;
  }
  box.setWindowTitle(caption);
  box.setText(text);
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* ok = nullptr;
  if (buttons == MessageButtons::Ok) {
    ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  } else {
    yes = box.addButton(QString::fromUtf8(t.yes), QMessageBox::YesRole);
    no = box.addButton(QString::fromUtf8(t.no), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    if (buttons == MessageButtons::YesNoCancel) {
      cancel = box.addButton(QString::fromUtf8(t.cancel), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
    } else {
      box.setEscapeButton(no);
    }
  }
  // A box is a question to the user: never show it under a leftover hourglass.
  QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  QApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked && clicked == ok) return ModalResult::Ok;
  if (clicked && clicked == yes) return ModalResult::Yes;
  if (clicked && clicked == no) return ModalResult::No;
  if (clicked && clicked == cancel) return ModalResult::Cancel;
  return closingAnswer(buttons);
}

}  // namespace

ModalResult Dialogs::message(const QString& text, MessageIcon icon, MessageButtons buttons) {
  Script& s = script();
  ShownMessage shown{text, icon, buttons, ModalResult::None, false};
  if (s.on) {
    if (buttons == MessageButtons::Ok && (s.answers.empty() || s.answers.front() != ModalResult::Ok)) {
      shown.answer = ModalResult::Ok;
      shown.scriptedAnswer = true;
    } else if (!s.answers.empty()) {
      shown.answer = s.answers.front();
      s.answers.pop_front();
      shown.scriptedAnswer = true;
    } else {
      shown.answer = closingAnswer(buttons);
    }
    s.shown.push_back(shown);
    return shown.answer;
  }
  shown.answer = showBox(text, icon, buttons);
  shown.scriptedAnswer = false;
  return shown.answer;
}

void Dialogs::warning(const QString& text) { message(text, MessageIcon::Warning, MessageButtons::Ok); }
void Dialogs::information(const QString& text) {
  message(text, MessageIcon::Information, MessageButtons::Ok);
}
void Dialogs::error(const QString& text) { message(text, MessageIcon::Error, MessageButtons::Ok); }
bool Dialogs::confirm(const QString& text) {
  return message(text, MessageIcon::Question, MessageButtons::YesNo) == ModalResult::Yes;
}
ModalResult Dialogs::confirmYesNoCancel(const QString& text) {
  return message(text, MessageIcon::Question, MessageButtons::YesNoCancel);
}

void Dialogs::setScripted(bool on) {
  script().on = on;
  if (!on) script().answers.clear();
}
bool Dialogs::scripted() { return script().on; }
void Dialogs::setNextAnswer(ModalResult answer) { script().answers.push_back(answer); }
int Dialogs::pendingAnswers() { return int(script().answers.size()); }
const std::vector<ShownMessage>& Dialogs::shown() { return script().shown; }
void Dialogs::clearShown() {
  script().shown.clear();
  script().answers.clear();
}

}  // namespace ui
