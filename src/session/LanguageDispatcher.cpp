/*
 * Keeps a list of languages with one active, numbered from 1, and calls the subscribed listeners
 * when that number changes. The list, the active number and the listeners live in a State owned
 * through a shared pointer. A Subscription locks its reference to that State only for the moment
 * it needs it, so it may outlive the dispatcher and then simply reports inactive. Ids start at 1,
 * which leaves 0 to mean no subscription.
 */
#include "session/LanguageDispatcher.h"

#include <algorithm>
#include <stdexcept>

namespace session {

struct LanguageDispatcher::Subscription::State {
  std::vector<std::string> languages;
  int active = 1;
  int nextId = 1;
  std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners;

  void remove(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
  }
  bool contains(int id) const {
    return std::any_of(listeners.begin(), listeners.end(),
                       [id](const auto& entry) { return entry.first == id; });
  }
};

LanguageDispatcher::Subscription::Subscription(Subscription&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
  // The moved-from object no longer refers to a listener, so its destructor removes nothing.
  other.id_ = 0;
}

LanguageDispatcher::Subscription& LanguageDispatcher::Subscription::operator=(
    Subscription&& other) noexcept {
  if (this != &other) {
    // The listener held so far is unsubscribed before the other one is taken over.
    reset();
    state_ = std::move(other.state_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

LanguageDispatcher::Subscription::~Subscription() { reset(); }

void LanguageDispatcher::Subscription::reset() {
  // If the dispatcher is already gone, the lock fails and there is nothing to remove.
  if (auto state = state_.lock()) state->remove(id_);
  state_.reset();
  id_ = 0;
}

bool LanguageDispatcher::Subscription::active() const {
  auto state = state_.lock();
  return state && state->contains(id_);
}

LanguageDispatcher::LanguageDispatcher(std::vector<std::string> languages, int activeLanguage)
    : state_(std::make_shared<Subscription::State>()) {
  if (languages.empty()) throw std::invalid_argument("LanguageDispatcher needs a language");
  state_->languages = std::move(languages);
  // The count is taken after the list has been moved in. With three languages, a requested 5 or 0
  // becomes 1.
  state_->active = activeLanguage >= 1 && activeLanguage <= languageCount() ? activeLanguage : 1;
}

LanguageDispatcher::~LanguageDispatcher() = default;

const std::vector<std::string>& LanguageDispatcher::languages() const { return state_->languages; }

int LanguageDispatcher::languageCount() const { return int(state_->languages.size()); }

int LanguageDispatcher::activeLanguage() const { return state_->active; }

const std::string& LanguageDispatcher::activeLanguageName() const {
  return state_->languages[size_t(state_->active - 1)];
}

// An unknown number is turned into 1 before the comparison, so asking for 9 while 1 is active
// tells no one.
void LanguageDispatcher::setActiveLanguage(int language) {
  if (language < 1 || language > languageCount()) language = 1;
  auto state = state_;  // stays alive even if a listener destroys the dispatcher
  if (language == state->active) return;
  // Set before the listeners run, so they read the new language from activeLanguage(). If one of
  // them throws, the change stays and those after it are not told.
  state->active = language;
  // Tell a snapshot, so listeners can (un)subscribe meanwhile; skip one removed on the way, and
  // stop once a listener has made a newer change (that change has been told to everyone).
  auto snapshot = state->listeners;
  // If a listener called for 2 selects 3, the nested call tells the listeners 3 and this loop then
  // stops. The snapshot shares ownership of each function, so a listener that unsubscribes itself
  // is not destroyed while it is running.
  for (const auto& [id, listener] : snapshot) {
    if (state->active != language) break;
    if (state->contains(id)) (*listener)(language);
  }
}

// The new listener is not called with the current language; it hears only later changes, and only
// while the returned Subscription is kept.
LanguageDispatcher::Subscription LanguageDispatcher::subscribe(Listener listener) {
  if (!listener) throw std::invalid_argument("LanguageDispatcher::subscribe needs a listener");
  int id = state_->nextId++;
  state_->listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return Subscription(state_, id);
}

}  // namespace session
