#include "console/common/Prompts.h"

#include <QFileDialog>
#include <QInputDialog>

#include <deque>

namespace console {
namespace {

struct Script {
  // Counts only once the queue is empty: queued answers are used even while this is off.
  bool on = false;
  // A nullopt element is a queued cancellation, which is not the same as an empty queue.
  std::deque<std::optional<QString>> answers;
  std::vector<QString> asked;
};

Script& script() {
  static Script s;
  return s;
}

// Whether the question is answered by the script (`answer` then holds the answer, nullopt for
// "cancelled") or is to be asked for real.
bool scripted(const QString& title, std::optional<QString>& answer) {
  Script& s = script();
  s.asked.push_back(title);
  if (!s.answers.empty()) {
    answer = std::move(s.answers.front());
    s.answers.pop_front();
    return true;
  }
  answer.reset();
  return s.on;
}

}  // namespace

std::optional<QString> Prompts::saveFileName(QWidget* parent, const QString& title,
                                             const QString& suggested, const QString& filter) {
  if (std::optional<QString> answer; scripted(title, answer)) return answer;
  const QString chosen = QFileDialog::getSaveFileName(parent, title, suggested, filter);
  // Qt reports a cancelled file dialog as an empty name.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QString> Prompts::text(QWidget* parent, const QString& title, const QString& label) {
  if (std::optional<QString> answer; scripted(title, answer)) return answer;
  bool ok = false;
  const QString typed =
      QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
  // Tells Cancel from an empty text confirmed with OK.
  if (!ok) return std::nullopt;
  return typed;
}

std::optional<std::optional<QString>> Prompts::scriptedAnswer(const QString& title) {
  if (std::optional<QString> answer; scripted(title, answer)) return std::make_optional(answer);
  return std::nullopt;
}

void Prompts::setScripted(bool on) { script().on = on; }
void Prompts::queueAnswer(std::optional<QString> answer) {
  script().answers.push_back(std::move(answer));
}
// The mode set by setScripted stays as it is.
void Prompts::clear() {
  script().answers.clear();
  script().asked.clear();
}
const std::vector<QString>& Prompts::asked() { return script().asked; }

}  // namespace console
