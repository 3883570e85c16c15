#pragma once
// What a data-aware control implements to follow a DataSource. All callbacks default to nothing.

namespace db {

class DataSource;
class Field;

class DataLink {
public:
  virtual ~DataLink() = default;

  virtual void activeChanged() {}              // the query opened or closed
  virtual void dataSetChanged() {}             // rows changed as a whole: reread everything
  virtual void dataSetScrolled() {}            // the current row moved
  virtual void recordChanged(Field* field) {}  // a value of the current row changed (nullptr: all)
  virtual void stateChanged() {}               // browse / edit / insert changed
  // Before a row is posted: a control holding text not yet written writes it into its field now.
  virtual void updateData() {}
  // The data source is being destroyed: forget it (it has already dropped this link).
  virtual void dataSourceDestroyed() {}
};

}  // namespace db
