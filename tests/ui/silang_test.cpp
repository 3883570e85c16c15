// Translation tables follow the session's language dispatcher live.

#include "ui/SiLang.h"
#include "ui/support/UiTest.h"

#include "session/LanguageDispatcher.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(SiLangTest, CaptionsAndTextsFollowTheDispatcher) {
  uitest::ensureApp();
  session::LanguageDispatcher dispatcher;
  QWidget window;
  auto* button = new QToolButton(&window);
  auto* action = new QAction(&window);
  ui::SiLang lang("siLang_F_EntryGrid5", &window, &dispatcher);
  lang.addCaption(button, "&Novo", "&Nuevo", "&New");
  lang.addCaption(action, "&Pesquisa", "", "");  // no translation: keeps the Portuguese text
  lang.addCaption(&window, "Janela", "Ventana", "Window");
  lang.addText("IDS_0", "Listagem ", "Listado", "Report");

  // Before a language is chosen the table is in Portuguese, and addCaption has already applied the
  // text. The numbers are 1 Portuguese, 2 Spanish and 3 English.
  EXPECT_EQ(button->text(), "&Novo");
  EXPECT_EQ(lang.text("IDS_0"), "Listagem ");

  dispatcher.setActiveLanguage(3);
  EXPECT_EQ(button->text(), "&New");
  EXPECT_EQ(action->text(), "&Pesquisa");
  EXPECT_EQ(window.windowTitle(), "Window");
  EXPECT_EQ(lang.text("IDS_0"), "Report");

  dispatcher.setActiveLanguage(2);
  EXPECT_EQ(button->text(), "&Nuevo");
  // A key that was never added comes back as its own text.
  EXPECT_EQ(lang.text("IDS_9"), "IDS_9");

  // A table created while another language is active starts in it.
  ui::SiLang later("later", &window, &dispatcher);
  // The dispatcher is still at 2, so the caption is set in Spanish at once, with no language
  // change to trigger it.
  later.addCaption(button, "&Sair", "&Salir", "E&xit");
  EXPECT_EQ(button->text(), "&Salir");

  lang.setLanguage(7);  // out of range: Portuguese
  EXPECT_EQ(lang.language(), 1);
}

TEST(SiLangTest, TableOutlivingItsDispatcherStaysQuiet) {
  uitest::ensureApp();
  QLabel label;
  auto dispatcher = std::make_unique<session::LanguageDispatcher>();
  ui::SiLang lang("lang", &label, dispatcher.get());
  lang.addCaption(&label, "Sim", "Sí", "Yes");
  dispatcher->setActiveLanguage(3);
  // The table is declared after the dispatcher's pointer but outlives the dispatcher itself: its
  // destructor runs at the end of the test with the dispatcher already gone. The label keeps its
  // last text.
  dispatcher.reset();
  EXPECT_EQ(label.text(), "Yes");
}
