#pragma once
// A window's translation table (one per window, bound to the session's language dispatcher):
// captions in the three languages of the dispatcher (Portuguese, Spanish, English) and the texts
// that code uses, keyed "IDS_0", "IDS_1", ... The captions follow the active language live.
// An entry without a text for a language keeps its Portuguese text.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace session {
class LanguageDispatcher;
}

namespace ui {

class SiLang : public QObject {
  Q_OBJECT
public:
  // Subscribes to `dispatcher`; by default the library's (LibraryApplication::languageDispatcher).
  // Without a dispatcher the table stays in language 1 until setLanguage is called.
  SiLang(const QString& name, QObject* parent);
  SiLang(const QString& name, QObject* parent, session::LanguageDispatcher* dispatcher);
  ~SiLang() override;

  // A caption of a button, action, label, group box, check box or window (its title).
  void addCaption(QObject* target, const QString& pt, const QString& es, const QString& en);
  // Anything else that shows a translated text (a grid column's caption, ...).
  void addCustom(std::function<void(const QString&)> apply, const QString& pt, const QString& es,
                 const QString& en);
  void addText(const QString& key, const QString& pt, const QString& es, const QString& en);

  // A text in the active language; the key itself when it is not in the table.
  QString text(const QString& key) const;
  int language() const { return language_; }
  // 1 Portuguese, 2 Spanish, 3 English; another number shows Portuguese.
  void setLanguage(int language);

signals:
  void languageChanged(int language);

private:
  struct Entry {  // NOLINT(bugprone-reserved-identifier): clang-tidy 14 reports the implicit copy
                  // of texts
    std::function<void(const QString&)> apply;
    QString texts[3];
  };
  QString pick(const QString (&texts)[3]) const;
  void applyAll();

  int language_ = 1;
  std::vector<Entry> captions_;
  std::map<QString, Entry> texts_;
  struct Link;
  std::unique_ptr<Link> link_;
};

}  // namespace ui
