#include "ui/Dialogs.h"

#include "ui/LibraryApplication.h"
#include "ui/WaitCursor.h"

#include "session/LanguageDispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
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

// Falls back to 1 while there is no application or no dispatcher, so a box can still be worded
// then.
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

// Slot 0 holds language 2 and slot 1 takes every other value, so callers let only 2 and 3 through
// first.
std::vector<QString>& translations(int language) {
  static std::vector<QString> known[2];
  return known[language == 2 ? 0 : 1];
}

// The language a box's text is written in: the active one when the text is a known translation
// into it, Portuguese otherwise.
int languageOf(const QString& text) {
  const int language = activeLanguage();
  if (language != 2 && language != 3) return 1;
  // A prefix match lets a translated text carry appended details: with "Record not found" noted,
  // "Record not found: 12" still counts. An empty entry is skipped because every text starts with
  // it.
  for (const QString& known : translations(language))
    if (!known.isEmpty() && text.startsWith(known)) return language;
  return 1;
}

const BoxTexts& boxTexts(const QString& text) {
  static const BoxTexts texts[3] = {
      {"Aviso", "Informação", "Erro", "Confirmação", "&Sim", "&Não", "Cancelar"},
      {"Aviso", "Información", "Error", "Confirmación", "&Sí", "&No", "Cancelar"},
      {"Warning", "Information", "Error", "Confirm", "&Yes", "&No", "Cancel"},
  };
  // languageOf() yields 1, 2 or 3, so the index stays within 0 to 2.
  return texts[languageOf(text) - 1];
}

QString boxTitle(const QString& text, MessageIcon icon) {
  const BoxTexts& t = boxTexts(text);
  switch (icon) {
    case MessageIcon::Warning: return QString::fromUtf8(t.warning);
    case MessageIcon::Information: return QString::fromUtf8(t.information);
    case MessageIcon::Error: return QString::fromUtf8(t.error);
    case MessageIcon::Question: return QString::fromUtf8(t.confirm);
    case MessageIcon::None: break;
  }
  return QGuiApplication::applicationDisplayName();
}

ModalResult closingAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return ModalResult::Ok;
    case MessageButtons::YesNo: return ModalResult::No;
    case MessageButtons::YesNoCancel: return ModalResult::Cancel;
  }
  return ModalResult::Cancel;
}

ModalResult showBox(const QString& text, MessageIcon icon, MessageButtons buttons,
                    const QString& details) {
  const BoxTexts& t = boxTexts(text);
  QMessageBox box;
  switch (icon) {
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
  }
  box.setWindowTitle(boxTitle(text, icon));
  box.setText(text);
  if (!details.isEmpty()) box.setDetailedText(details);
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

ModalResult showMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                        const QString& details) {
  Script& s = script();
  ShownMessage shown{text, icon, buttons, ModalResult::None, false, boxTitle(text, icon), details};
  if (s.on) {
    if (buttons == MessageButtons::Ok &&
        (s.answers.empty() || s.answers.front() != ModalResult::Ok)) {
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
  shown.answer = showBox(text, icon, buttons, details);
  shown.scriptedAnswer = false;
  return shown.answer;
}

}  // namespace

ModalResult Dialogs::message(const QString& text, MessageIcon icon, MessageButtons buttons) {
  return showMessage(text, icon, buttons, QString());
}

void Dialogs::warning(const QString& text) {
  message(text, MessageIcon::Warning, MessageButtons::Ok);
}
void Dialogs::information(const QString& text) {
  message(text, MessageIcon::Information, MessageButtons::Ok);
}
void Dialogs::information(const QString& text, const QString& details) {
  showMessage(text, MessageIcon::Information, MessageButtons::Ok, details);
}
void Dialogs::error(const QString& text) { message(text, MessageIcon::Error, MessageButtons::Ok); }
bool Dialogs::confirm(const QString& text) {
  return message(text, MessageIcon::Question, MessageButtons::YesNo) == ModalResult::Yes;
}
ModalResult Dialogs::confirmYesNoCancel(const QString& text) {
  return message(text, MessageIcon::Question, MessageButtons::YesNoCancel);
}

void Dialogs::noteTranslation(int language, const QString& text) {
  if (language != 2 && language != 3) return;
  std::vector<QString>& known = translations(language);
  // A text noted repeatedly is kept once, which keeps the scan in languageOf() short.
  if (std::find(known.begin(), known.end(), text) == known.end()) known.push_back(text);
}

void Dialogs::setScripted(bool on) {
  script().on = on;
  // Leftover answers must not reach a later scripted run; the recorded boxes stay readable until
  // clearShown().
  if (!on) script().answers.clear();
}
bool Dialogs::scripted() { return script().on; }
void Dialogs::setNextAnswer(ModalResult answer) { script().answers.push_back(answer); }
int Dialogs::pendingAnswers() { return int(script().answers.size()); }
// Refers to the live record, so later scripted boxes and clearShown() change what the caller sees.
const std::vector<ShownMessage>& Dialogs::shown() { return script().shown; }
void Dialogs::clearShown() {
  script().shown.clear();
  script().answers.clear();
}

}  // namespace ui
