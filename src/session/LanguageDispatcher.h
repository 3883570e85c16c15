#pragma once
// The session's language dispatcher: the one place that knows the active user-interface
// language. Every window's translation table subscribes to it and re-translates itself when it
// is told that the language changed. Languages are numbered from 1 in the order given.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace session {

class LanguageDispatcher {
public:
  using Listener = std::function<void(int language)>;

  // Keeps a listener subscribed for as long as it lives. It may outlive the dispatcher (a
  // window left open after the library's data module is gone): it then does nothing.
  class Subscription {
  public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void reset();  // unsubscribes now
    bool active() const;

  private:
    friend class LanguageDispatcher;
    struct State;
    Subscription(std::weak_ptr<State> state, int id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<State> state_;
    int id_ = 0;
  };

  explicit LanguageDispatcher(std::vector<std::string> languages = {"Portuguese", "Spanish",
                                                                    "English"},
                              int activeLanguage = 1);
  ~LanguageDispatcher();
  LanguageDispatcher(const LanguageDispatcher&) = delete;
  LanguageDispatcher& operator=(const LanguageDispatcher&) = delete;

  const std::vector<std::string>& languages() const;
  int languageCount() const;
  int activeLanguage() const;
  const std::string& activeLanguageName() const;

  // Makes a language active and tells every subscriber, in the order they subscribed, when it
  // differs from the active one. A number outside 1..languageCount() selects language 1, the
  // library's default. Listeners may subscribe or unsubscribe while being told.
  void setActiveLanguage(int language);

  [[nodiscard]] Subscription subscribe(Listener listener);

private:
  std::shared_ptr<Subscription::State> state_;
};

}  // namespace session
