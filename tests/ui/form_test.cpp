// The base form: creation and destruction handlers, the close sequence with its close action,
// modal results, key preview and the routing of popup-menu shortcuts.

#include "ui/Form.h"
#include "ui/LibraryApplication.h"
#include "ui/PopupMenu.h"
#include "ui/support/UiTest.h"

#include "db/Error.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives ui::Form through creation, showing, closing and destruction with a probe that logs each
// handler call, then checks how keys travel through menus, key preview and the focused control.
// ProbeForm's public flags let a test choose what its handlers do: fail, refuse a close, swallow
// keys or run pending events. The log lives outside the forms because "destroy" is read after the
// form is gone, and SetUp empties it before each test.
std::vector<std::string> events;

class ProbeForm : public ui::Form {
public:
  explicit ProbeForm(QWidget* parent = nullptr) : ui::Form(parent) {
    auto* lay = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    lay->addWidget(edit);
    setClientSize(200, 100);
  }
  QLineEdit* edit;
  ui::CloseAction closeAction = ui::CloseAction::Hide;
  bool failCreate = false;
  bool swallowKeys = false;
  bool runPendingEventsOnShow = false;  // as windows that open their data while showing do
  std::vector<int> keys;

protected:
  void FormCreate() override {
    events.push_back("create");
    if (failCreate) throw db::Error("create failed");
  }
  void FormShow() override {
    events.push_back("show");
    if (runPendingEventsOnShow) QCoreApplication::processEvents();
  }
  void FormClose(ui::CloseAction& action) override {
    events.push_back("close");
    // The action is an in-out argument: the value left here decides whether the close hides, frees
    // or refuses.
    action = closeAction;
  }
  void FormDestroy() override { events.push_back("destroy"); }
  void FormKeyPress(QKeyEvent* e, bool& swallow) override {
    // The key is recorded before the swallow decision, so swallowed keys are listed too.
    keys.push_back(e->key());
    swallow = swallowKeys;
  }
};

class FailingCreate : public ProbeForm {
public:
  // Setting the flag here is early enough because FormCreate runs after the constructors have
  // finished. A virtual call made from the base constructor would not reach ProbeForm's override
  // at all.
  explicit FailingCreate(QWidget* parent = nullptr) : ProbeForm(parent) { failCreate = true; }
};

}  // namespace

class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    ui::Dialogs::clearShown();
    events.clear();
  }
};

TEST_F(FormTest, CreateShowCloseAndFreeRunTheirHandlersInOrder) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  form->show();
  // Closing only hides the form here; "destroy" is logged by the free call that follows.
  EXPECT_TRUE(form->closeForm());
  EXPECT_FALSE(form->isVisible());
  form->free();
  EXPECT_EQ(events, (std::vector<std::string>{"create", "show", "close", "destroy"}));
}

TEST_F(FormTest, FailingCreationFreesTheWindowAndPropagates) {
  FailingCreate* ref = nullptr;
  EXPECT_THROW(ui::LibraryApplication::instance().createForm(ref), db::Error);
  EXPECT_EQ(ref, nullptr);
  // FormDestroy runs even though FormCreate threw, so a destroy handler has to cope with a
  // half-finished creation.
  EXPECT_EQ(events, (std::vector<std::string>{"create", "destroy"}));
}

TEST_F(FormTest, ModalResultEndsTheModalShowingThroughTheCloseSequence) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  // This has to be arranged before showModal, which does not return until the modal showing ends.
  uitest::whenModal([form](QWidget* modal) {
    EXPECT_EQ(modal, form);
    form->setModalResult(ui::ModalResult::Ok);
  });
  EXPECT_EQ(form->showModal(), ui::ModalResult::Ok);
  EXPECT_FALSE(form->isVisible());
  // No "destroy" appears: a form hidden after its modal showing still exists, and the caller has
  // to free it.
  EXPECT_EQ(events, (std::vector<std::string>{"create", "show", "close"}));
  form->free();
}

TEST_F(FormTest, AResultGivenWhileTheWindowShowsEndsTheModalShowing) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  form->runPendingEventsOnShow = true;
  // Queued before the window shows; its show handler lets it run before the modal loop starts.
  QMetaObject::invokeMethod(
      form, [form] { form->setModalResult(ui::ModalResult::Ok); }, Qt::QueuedConnection);
  // Were the close lost, the hidden window's loop would never end: fail instead of hanging.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the modal showing did not end";
    // Leaving the event loop lets showModal return, so the run goes on with a reported failure.
    QCoreApplication::exit();
  });
  guard.start(5000);
  EXPECT_EQ(form->showModal(), ui::ModalResult::Ok);
  EXPECT_FALSE(form->isVisible());
  form->free();
}

TEST_F(FormTest, RefusedCloseKeepsTheWindowAndResetsTheResult) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  form->closeAction = ui::CloseAction::None;
  uitest::whenModal([form](QWidget*) {
    // FormClose refuses this close, so the result must fall back to None. A leftover Ok would
    // otherwise be reported by the later close, which gives no result and has to come out as
    // Cancel.
    form->setModalResult(ui::ModalResult::Ok);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->modalResult(), ui::ModalResult::None);
    form->closeAction = ui::CloseAction::Hide;
    form->closeForm();  // closed without a result
  });
  EXPECT_EQ(form->showModal(), ui::ModalResult::Cancel);
  form->free();
}

TEST_F(FormTest, CloseActionFreeReleasesTheWindowAfterTheHandler) {
  // QPointer turns null when the form is deleted, so the test can look at it afterwards without
  // touching freed memory.
  QPointer<ProbeForm> form = ui::createForm<ProbeForm>();
  form->closeAction = ui::CloseAction::Free;
  form->show();
  form->closeForm();
  ASSERT_FALSE(form.isNull());  // not inside its own handler
  // Deletion is deferred by closeForm; letting the pending events run carries it out.
  uitest::settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(events.back(), "destroy");
}

TEST_F(FormTest, FocusedControlsMenuShortcutWinsOverTheWindowsAndKeyPreviewComesLast) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  auto* windowMenu = new ui::PopupMenu("PopupMenu1", form);
  auto* editMenu = new ui::PopupMenu("PopupMenu2", form);
  int windowHits = 0, editHits = 0;
  QAction* windowItem = windowMenu->addItem("OK1", "OK", QKeySequence(Qt::Key_Return));
  QObject::connect(windowItem, &QAction::triggered, [&] { ++windowHits; });
  QObject::connect(editMenu->addItem("Localizar1", "Localizar", QKeySequence(Qt::Key_Return)),
                   &QAction::triggered, [&] { ++editHits; });
  // Both menus claim Return: this one serves the whole window, the other only the edit. One key
  // press may trigger just one of them.
  form->setPopupMenu(windowMenu);
  editMenu->attachTo(form->edit);
  form->setKeyPreview(true);

  uitest::showActive(form);
  form->edit->setFocus();
  uitest::pressKey(Qt::Key_Return, Qt::NoModifier, form->edit);
  EXPECT_EQ(editHits, 1);
  EXPECT_EQ(windowHits, 0);

  // Keypad Enter is the same key; a disabled item lets the key go on to the window's menu.
  editMenu->item("Localizar1")->setEnabled(false);
  uitest::pressKey(Qt::Key_Enter, Qt::KeypadModifier, form->edit);
  EXPECT_EQ(windowHits, 1);

  // A key no menu takes reaches the key preview; swallowed keys never reach the control.
  form->swallowKeys = true;
  uitest::pressKey(Qt::Key_A, Qt::NoModifier, form->edit);
  // Only A is listed: the Return and Enter presses above were taken by menus and did not get as
  // far as the preview.
  EXPECT_EQ(form->keys, std::vector<int>{Qt::Key_A});
  EXPECT_EQ(form->edit->text(), "");
  form->swallowKeys = false;
  uitest::pressKey(Qt::Key_B, Qt::NoModifier, form->edit);
  EXPECT_EQ(form->edit->text(), "b");
  form->free();
}

TEST_F(FormTest, MenuItemThatClicksADisabledButtonDoesNothing) {
  ProbeForm* form = ui::createForm<ProbeForm>();
  auto* button = new QToolButton(form);
  int clicks = 0;
  QObject::connect(button, &QToolButton::clicked, [&] { ++clicks; });
  auto* menu = new ui::PopupMenu("PopupMenu1", form);
  // The button passed last is the item's target: triggering the item clicks it, which is how the
  // shortcut below reaches the counter.
  QAction* item = menu->addItem("Novo1", "&Novo", QKeySequence(Qt::Key_Insert), button);
  form->setPopupMenu(menu);
  uitest::showActive(form);
  form->edit->setFocus();
  uitest::pressKey(Qt::Key_Insert, Qt::NoModifier, form);
  EXPECT_EQ(clicks, 1);
  button->setEnabled(false);
  // Triggering the item directly leaves the keyboard out of it, so the disabled button alone has
  // to keep the count at 1.
  item->trigger();
  EXPECT_EQ(clicks, 1);
  form->free();
}

TEST_F(FormTest, EveryShortcutOfTheFrameworkReachesItsMenuItem) {
  struct Case {
    QKeySequence shortcut;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  // Shortcut and pressed key are separate columns because they can differ: Alt+Return must also
  // answer to Enter on the keypad, which Qt reports as another key with an extra modifier.
  const Case cases[] = {
      {QKeySequence(Qt::Key_Insert), Qt::Key_Insert, Qt::NoModifier},
      {QKeySequence(Qt::ALT | Qt::Key_Return), Qt::Key_Return, Qt::AltModifier},
      {QKeySequence(Qt::ALT | Qt::Key_Return), Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier},
      {QKeySequence(Qt::CTRL | Qt::Key_Delete), Qt::Key_Delete, Qt::ControlModifier},
      {QKeySequence(Qt::CTRL | Qt::Key_F), Qt::Key_F, Qt::ControlModifier},
      {QKeySequence(Qt::CTRL | Qt::Key_P), Qt::Key_P, Qt::ControlModifier},
      {QKeySequence(Qt::ALT | Qt::Key_F4), Qt::Key_F4, Qt::AltModifier},
      {QKeySequence(Qt::Key_Escape), Qt::Key_Escape, Qt::NoModifier},
      {QKeySequence(Qt::CTRL | Qt::Key_S), Qt::Key_S, Qt::ControlModifier},
      {QKeySequence(Qt::Key_F3), Qt::Key_F3, Qt::NoModifier},
      {QKeySequence(Qt::Key_Return), Qt::Key_Return, Qt::NoModifier},
  };
  ProbeForm* form = ui::createForm<ProbeForm>();
  auto* menu = new ui::PopupMenu("PopupMenu1", form);
  form->setPopupMenu(menu);
  uitest::showActive(form);
  form->edit->setFocus();
  for (const Case& c : cases) {
    // The previous item has to go first. Two cases in a row use Alt+Return, and two items would
    // then claim one key; the old item's lambda also refers to a hits variable that no longer
    // exists.
    menu->clear();
    int hits = 0;
    QObject::connect(menu->addItem("Item1", "Item", c.shortcut), &QAction::triggered,
                     [&] { ++hits; });
    uitest::pressKey(c.key, c.modifiers, form);
    // The key is printed too, since the shortcut alone does not tell the two Alt+Return cases
    // apart.
    EXPECT_EQ(hits, 1) << c.shortcut.toString().toStdString() << " key " << c.key;
  }
  EXPECT_EQ(form->edit->text(), "");  // no key reached the edit
  form->free();
}
