// Data sources tell data-aware controls about scrolling, states and data, and respect the
// disable/enable controls counter.

#include "QueryFixture.h"

#include "db/DataLink.h"
#include "db/DataSource.h"

#include <algorithm>

namespace {

struct RecordingLink : db::DataLink {
  std::vector<std::string> events;
  std::function<void()> onUpdateData;
  void activeChanged() override { events.push_back("active"); }
  void dataSetChanged() override { events.push_back("dataSet"); }
  void dataSetScrolled() override { events.push_back("scrolled"); }
  void recordChanged(db::Field* f) override {
    events.push_back("record:" + (f ? f->name() : std::string("*")));
  }
  void stateChanged() override { events.push_back("state"); }
  void dataSourceDestroyed() override { events.push_back("sourceGone"); }
  void updateData() override {
    events.push_back("updateData");
    if (onUpdateData) onUpdateData();
  }
};

class DataSourceTest : public dbtest::QueryFixture {
protected:
  void SetUp() override {
    QueryFixture::SetUp();
    query.setCachedUpdates(true);
    source.setDataSet(&query);
    source.addLink(&link);
    source.onStateChange = [this](db::DataSource&) { states.push_back(query.state()); };
  }
  RecordingLink link;  // declared first so the source goes first, as a window's controls outlive it
  db::DataSource source;
  std::vector<db::DatasetState> states;
};

TEST_F(DataSourceTest, PassesOpeningScrollingAndEditingToItsLinks) {
  query.open();
  query.next();
  link.events.clear();
  query.edit();
  query.fieldByName("NOME").setAsString("Outro");
  query.post();
  EXPECT_EQ(link.events,
            (std::vector<std::string>{"state", "record:NOME", "updateData", "state", "dataSet"}));
  EXPECT_EQ(states, (std::vector<db::DatasetState>{db::DatasetState::Browse, db::DatasetState::Edit,
                                                   db::DatasetState::Browse}));
  link.events.clear();
  query.close();
  EXPECT_EQ(link.events, (std::vector<std::string>{"active", "state"}));
}

TEST_F(DataSourceTest, AControlWritesItsPendingTextBeforeThePost) {
  query.open();
  query.edit();
  link.onUpdateData = [this] { query.fieldByName("NOME").setAsString("Digitado"); };
  query.post();
  EXPECT_EQ(query.fieldByName("NOME").asString(), "Digitado");
  EXPECT_TRUE(query.updatesPending());

  // Moving away asks the controls once: text typed but not yet written is posted, not lost.
  query.next();
  query.edit();
  link.events.clear();
  link.onUpdateData = [this] { query.fieldByName("NOME").setAsString("Digitado 2"); };
  query.next();
  EXPECT_EQ(std::count(link.events.begin(), link.events.end(), "updateData"), 1);
  EXPECT_EQ(query.valueAt(1, 1), db::Variant("Digitado 2"));
}

TEST_F(DataSourceTest, DisabledControlsHearNothingUntilEnabledAgain) {
  query.open();
  link.events.clear();
  query.disableControls();
  query.disableControls();
  int scrolls = 0;
  query.afterScroll = [&](db::Query&) { ++scrolls; };  // dataset events still fire
  for (query.first(); !query.eof(); query.next()) {
    query.edit();
    query.fieldByName("VALOR").setAsFloat(1);
    query.post();
  }
  EXPECT_TRUE(query.controlsDisabled());
  query.enableControls();
  EXPECT_TRUE(link.events.empty());
  query.enableControls();
  EXPECT_FALSE(query.controlsDisabled());
  EXPECT_EQ(link.events, (std::vector<std::string>{"state", "dataSet"}));
  EXPECT_EQ(scrolls, 2);
  query.enableControls();  // one enable too many changes nothing
  EXPECT_FALSE(query.controlsDisabled());
}

TEST_F(DataSourceTest, ADisabledSourceOrADestroyedQueryStopsTheNews) {
  query.open();
  source.setEnabled(false);
  link.events.clear();
  query.next();
  EXPECT_TRUE(link.events.empty());
  source.setEnabled(true);
  auto temporary = std::make_unique<db::Query>();
  db::DataSource other(temporary.get());
  EXPECT_EQ(other.dataSet(), temporary.get());
  temporary.reset();
  EXPECT_EQ(other.dataSet(), nullptr);  // the source learnt that its query went away
}

TEST_F(DataSourceTest, ALinkThatOutlivesItsSourceIsToldAndNotCalledAgain) {
  RecordingLink survivor;
  {
    db::DataSource shortLived(&query);
    shortLived.addLink(&survivor);
  }
  ASSERT_EQ(survivor.events.back(), "sourceGone");
  survivor.events.clear();
  query.open();  // the dead source was detached from the query: no call reaches the link
  EXPECT_TRUE(survivor.events.empty());
}

}  // namespace
