#pragma once
// The base of the window tests' fixtures: the reset each test starts and ends with, so that no
// message box, exception handler or number format of one test reaches the next.

#include <gtest/gtest.h>

namespace uitest {

class WindowTest : public ::testing::Test {
protected:
  // The application with scripted message boxes, none recorded yet, failures that escape a
  // handler shown in the plain error box (recorded too), the default number and date formats.
  void SetUp() override;
  // Lets pending events run (deferred deletes of closed windows), then forgets the boxes shown
  // and the formats a test set. A fixture closes its windows before and frees its data after.
  void TearDown() override;
};

}  // namespace uitest
