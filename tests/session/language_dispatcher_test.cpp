/*
 * Checks how one active language, numbered from 1, is kept and how its changes reach listeners.
 * subscribe returns a handle that owns the subscription: the listener is called while the handle
 * lives, and destroying or resetting it ends the calls. setActiveLanguage turns a number outside 1
 * to 3 into 1 and tells the listeners when the language really changes. The later tests cover
 * handles that end while a notice is under way or after the dispatcher itself is gone.
 */
#include "session/LanguageDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using session::LanguageDispatcher;

TEST(LanguageDispatcher, StartsInPortugueseWithTheThreeLanguages) {
  LanguageDispatcher d;
  EXPECT_EQ(d.languages(), (std::vector<std::string>{"Portuguese", "Spanish", "English"}));
  EXPECT_EQ(d.activeLanguage(), 1);
  EXPECT_EQ(d.activeLanguageName(), "Portuguese");
}

TEST(LanguageDispatcher, TellsSubscribersOfEachChangeOnlyOnce) {
  LanguageDispatcher d;
  std::vector<int> first, second;
  auto s1 = d.subscribe([&](int l) { first.push_back(l); });
  auto s2 = d.subscribe([&](int l) { second.push_back(l); });
  d.setActiveLanguage(3);
  d.setActiveLanguage(3);  // no change, nothing told
  d.setActiveLanguage(2);
  EXPECT_EQ(first, (std::vector<int>{3, 2}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(d.activeLanguageName(), "Spanish");
}

TEST(LanguageDispatcher, ALanguageOutOfRangeSelectsTheDefault) {
  LanguageDispatcher d;
  for (int wrong : {0, -1, 4, 99}) {
    // Language 3 is selected first in each round, so that falling back to 1 is a visible change.
    d.setActiveLanguage(3);
    d.setActiveLanguage(wrong);
    EXPECT_EQ(d.activeLanguage(), 1) << wrong;
  }
}

TEST(LanguageDispatcher, EndedSubscriptionsAreNotTold) {
  LanguageDispatcher d;
  // Each listener adds a different amount, so the total of 1 proves that just the kept one was
  // called.
  int told = 0;
  auto kept = d.subscribe([&](int) { ++told; });
  {
    auto scoped = d.subscribe([&](int) { told += 100; });
    LanguageDispatcher::Subscription moved = std::move(scoped);
    EXPECT_TRUE(moved.active());
    // The moved-from state is what is tested.
    EXPECT_FALSE(scoped.active());  // NOLINT(bugprone-use-after-move)
  }
  auto reset = d.subscribe([&](int) { told += 1000; });
  reset.reset();
  d.setActiveLanguage(2);
  EXPECT_EQ(told, 1);
}

TEST(LanguageDispatcher, ListenersMayUnsubscribeOthersWhileBeingTold) {
  LanguageDispatcher d;
  std::vector<std::string> calls;
  LanguageDispatcher::Subscription second;
  auto first = d.subscribe([&](int) {
    calls.push_back("first");
    // The second listener is ended after the notice has begun but before its turn. It must be
    // skipped, and the third must still be reached.
    second.reset();  // a window closed by the first listener
  });
  second = d.subscribe([&](int) { calls.push_back("second"); });
  auto third = d.subscribe([&](int) { calls.push_back("third"); });
  d.setActiveLanguage(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}

TEST(LanguageDispatcher, ASubscriptionMayOutliveTheDispatcher) {
  auto d = std::make_unique<LanguageDispatcher>();
  auto s = d->subscribe([](int) {});
  d.reset();  // the data module goes at exit while a non-modal window still lives
  // The handle has to notice that its dispatcher is gone, because resetting it must not reach into
  // the freed object.
  EXPECT_FALSE(s.active());
  s.reset();
}
