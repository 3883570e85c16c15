#pragma once
// Links a Query to data-aware controls. The query notifies its data sources of scrolling, state
// changes and data changes; each data source passes them to its own events and to its links.
// While the query's controls are disabled (Query::disableControls) nothing is passed on; when
// they are enabled again the links get one dataSetChanged (and stateChanged/activeChanged when
// those changed meanwhile).

#include <functional>
#include <vector>

namespace db {

class DataLink;
class Field;
class Query;

class DataSource {
public:
  explicit DataSource(Query* dataSet = nullptr);
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  Query* dataSet() const { return dataSet_; }
  void setDataSet(Query* dataSet);

  // A disabled data source passes nothing on.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // The query's state changed (also open and close).
  std::function<void(DataSource&)> onStateChange;
  // The data changed: scrolling, a field written (field given), the rows as a whole (nullptr).
  std::function<void(DataSource&, Field*)> onDataChange;
  // A row is about to be posted.
  std::function<void(DataSource&)> onUpdateData;

  void addLink(DataLink* link);
  void removeLink(DataLink* link);

private:
  friend class Query;
  enum class Event {
    ActiveChanged,
    DataSetChanged,
    Scrolled,
    RecordChanged,
    StateChanged,
    UpdateData
  };
  void notify(Event event, Field* field);
  void dataSetDestroyed();

  Query* dataSet_ = nullptr;
  bool enabled_ = true;
  std::vector<DataLink*> links_;
};

}  // namespace db
