#include "console/common/Prompts.h"

#include <QFileDialog>
#include <QInputDialog>

#include <deque>

namespace console {
namespace {

struct Script {
  bool on = false;
  std::deque<std::optional<QString>> answers;
  std::vector<QString> asked;
};

Script& script() {
  static Script s;
  return s;
}

// The next scripted answer; nullopt inside means "no script": ask for real.
std::optional<std::optional<QString>> scripted(const QString& title) {
  Script& s = script();
  s.asked.push_back(title);
  if (!s.answers.empty()) {
    std::optional<QString> answer = s.answers.front();
    s.answers.pop_front();
    return answer;
  }
  if (s.on) return std::optional<QString>();
  return std::nullopt;
}

}  // namespace

std::optional<QString> Prompts::saveFileName(QWidget* parent, const QString& title,
                                             const QString& suggested, const QString& filter) {
  if (auto answer = scripted(title)) return *answer;
  const QString chosen = QFileDialog::getSaveFileName(parent, title, suggested, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> Prompts::text(QWidget* parent, const QString& title, const QString& label) {
  if (auto answer = scripted(title)) return *answer;
  bool ok = false;
  const QString typed =
      QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  return typed;
}

void Prompts::setScripted(bool on) { script().on = on; }
void Prompts::queueAnswer(std::optional<QString> answer) {
  script().answers.push_back(std::move(answer));
}
void Prompts::clear() {
  script().answers.clear();
  script().asked.clear();
}
const std::vector<QString>& Prompts::asked() { return script().asked; }

}  // namespace console
