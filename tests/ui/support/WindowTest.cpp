/*
 * Brackets each window test with a reset of process-wide state: scripted dialogs and their record,
 * the application's exception handler, and format settings.
 */
#include "ui/support/WindowTest.h"

#include "ui/support/UiTest.h"

#include "db/FormatSettings.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

namespace uitest {

void WindowTest::SetUp() {
  ensureApp();
  ui::Dialogs::clearShown();
  ui::LibraryApplication::instance().setExceptionHandler({});
  db::FormatSettings::reset();
}

void WindowTest::TearDown() {
  settle();
  ui::Dialogs::clearShown();
  db::FormatSettings::reset();
}

}  // namespace uitest
