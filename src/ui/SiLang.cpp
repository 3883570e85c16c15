/*
 * Holds a window's texts in three languages and shows the active one. A caption is stored as a
 * setter with its texts; the setter runs once when added and again on each language change. Texts
 * for code are looked up by key when asked for. The dispatcher's subscription leads into
 * setLanguage(), which updates the captions before it emits languageChanged, so listeners find
 * them already translated.
 */
#include "ui/SiLang.h"

#include "ui/Dialogs.h"

#include "ui/LibraryApplication.h"

#include "session/LanguageDispatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace ui {

struct SiLang::Link {
  session::LanguageDispatcher::Subscription subscription;
};

SiLang::SiLang(const QString& name, QObject* parent)
    : SiLang(name, parent,
             LibraryApplication::exists() ? LibraryApplication::instance().languageDispatcher()
                                          : nullptr) {}

SiLang::SiLang(const QString& name, QObject* parent, session::LanguageDispatcher* dispatcher)
    : QObject(parent), link_(std::make_unique<Link>()) {
  setObjectName(name);
  if (dispatcher) {
    language_ = dispatcher->activeLanguage();
    // The callback holds a guarded pointer, so a call that arrives after this object is gone does
    // nothing.
    QPointer<SiLang> self(this);
    link_->subscription = dispatcher->subscribe([self](int language) {
      if (self) self->setLanguage(language);
    });
  }
}

SiLang::~SiLang() = default;

void SiLang::addCaption(QObject* target, const QString& pt, const QString& es, const QString& en) {
  // The target may be deleted before the table; the guarded pointer then turns null and the setter
  // skips it.
  QPointer<QObject> t(target);
  addCustom(
      [t](const QString& text) {
        if (!t) return;
        if (auto* b = qobject_cast<QAbstractButton*>(t.data())) b->setText(text);
        else if (auto* a = qobject_cast<QAction*>(t.data())) a->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(t.data())) l->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(t.data())) g->setTitle(text);
        else if (auto* w = qobject_cast<QWidget*>(t.data()); w && w->isWindow())
          w->setWindowTitle(text);
      },
      pt, es, en);
}

void SiLang::addCustom(std::function<void(const QString&)> apply, const QString& pt,
                       const QString& es, const QString& en) {
  Entry entry{std::move(apply), {pt, es, en}};
  entry.apply(pick(entry.texts));
  captions_.push_back(std::move(entry));
}

void SiLang::addText(const QString& key, const QString& pt, const QString& es, const QString& en) {
  // A repeated key replaces the earlier entry. The setter stays empty because applyAll() walks
  // only the captions.
  texts_[key] = Entry{{}, {pt, es, en}};
  // Message boxes tell a translated text from a Portuguese one by these.
  if (!es.isEmpty() && es != pt) Dialogs::noteTranslation(2, es);
  if (!en.isEmpty() && en != pt) Dialogs::noteTranslation(3, en);
}

QString SiLang::text(const QString& key) const {
  auto it = texts_.find(key);
  return it == texts_.end() ? key : pick(it->second.texts);
}

void SiLang::setLanguage(int language) {
  if (language < 1 || language > 3) language = 1;
  if (language == language_) return;
  language_ = language;
  applyAll();
  emit languageChanged(language_);
}

QString SiLang::pick(const QString (&texts)[3]) const {
  // Languages count from 1 and the array from 0, so Spanish (2) reads texts[1].
  const QString& chosen = texts[language_ - 1];
  return chosen.isEmpty() ? texts[0] : chosen;
}

void SiLang::applyAll() {
  for (Entry& e : captions_) e.apply(pick(e.texts));
}

}  // namespace ui
