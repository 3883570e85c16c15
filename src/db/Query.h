#pragma once
// A dataset over one SQL statement, bound to a Database by name.
//
// The SQL is a list of lines. Parameters are written ":name" (names may be digits, as ":1"); "::"
// stands for a literal colon. They are recognised outside quoted literals, inside comments too, so
// a section of the statement switched off into a comment keeps its parameters out by doubling
// their colons. Changing the SQL closes the query and re-reads the parameters, keeping the values
// of those whose name remains.
//
// Opening reads every row into memory (stored compactly); navigation, editing and cached updates
// work on those rows. Editing needs cached updates: changes are kept in a cache with their old
// values until applyUpdates() runs the statements of the UpdateSql and commitUpdates() forgets
// them (cancelUpdates() undoes them).
//
// Events are std::function members. A "before" event that throws (db::Abort for a silent stop)
// stops its operation and leaves the dataset as it was; an "after" event that throws leaves the
// operation done and the exception passes to the caller.

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Field.h"
#include "db/Param.h"
#include "db/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Database;
class DataSource;
class UpdateSql;

enum class DatasetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions {
  bool caseInsensitive = false;
  bool partialKey = false;  // texts: the field starts with the value
};

// A remembered row: valid until the query is closed or the row is removed.
struct Bookmark {
  uint64_t generation = 0;
  uint32_t rowId = 0;
  int hint = -1;
  bool isNull() const { return generation == 0; }
};

class Query {
public:
  explicit Query(std::string databaseName = "Data_Base");
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // A name for error messages ("MainTable: Field 'X' not found").
  const std::string& name() const;
  void setName(std::string name);

  const std::string& databaseName() const;
  void setDatabaseName(std::string name);  // closes the query
  Database* database() const;              // the registered database of that name, or nullptr

  // --- SQL and parameters ------------------------------------------------------------------------
  const std::vector<std::string>& sql() const;
  void setSql(std::vector<std::string> lines);
  void addSql(std::string line);
  void clearSql();
  std::string sqlText() const;             // lines joined by CR LF
  void setSqlText(std::string_view text);  // split at CR LF, LF or CR

  int paramCount() const;
  Param& param(int index);                    // in order of first appearance
  Param& paramByName(std::string_view name);  // without regard to case; throws db::Error if unknown
  Param* findParam(std::string_view name);

  // The statement as the connection receives it: markers ":name", "::" turned into ":", values
  // of the parameters that occur outside comments. Throws if one of them has no value.
  Statement statement() const;

  // --- Open, close, execute
  // -----------------------------------------------------------------------
  void open();
  void close();
  bool active() const;
  int64_t execute();  // runs a statement without rows; rows affected
  int64_t rowsAffected() const;

  // --- Fields
  // -------------------------------------------------------------------------------------
  int fieldCount() const;
  Field& field(int index);
  Field& fieldByName(std::string_view name);  // without regard to case; throws db::Error if unknown
  Field* findField(std::string_view name);
  std::vector<std::string> fieldNames() const;

  // --- Navigation
  // --------------------------------------------------------------------------------- Moving first
  // posts a row being edited (or cancels it when nothing was changed).
  void first();
  void last();
  void next();           // at the last row: stays and sets eof()
  void prior();          // at the first row: stays and sets bof()
  void moveTo(int row);  // 0-based row index
  bool eof() const;
  bool bof() const;
  bool isEmpty() const;     // no rows, not even one being inserted
  int recordCount() const;  // posted rows (not the one being inserted)
  int currentRow() const;   // 0-based; -1 without rows
  bool locate(std::string_view fieldName, const Variant& value, LocateOptions options = {});
  // Several fields separated by ';' with one value each.
  bool locate(std::string_view fieldNames, const std::vector<Variant>& values,
              LocateOptions options = {});
  Bookmark bookmark() const;
  bool bookmarkValid(const Bookmark& b) const;
  void gotoBookmark(const Bookmark& b);  // throws db::Error if the row is gone

  // --- Reading rows without moving (for grids): no events, no scrolling --------------------------
  int rowCount() const;  // rows including one being inserted
  Variant valueAt(int row, int column) const;

  // --- Editing
  // ------------------------------------------------------------------------------------
  DatasetState state() const;
  bool modified() const;  // a field was written in the row being edited
  void edit();            // on an empty query: insert()
  void insert();          // a new row before the current one
  void append();          // a new row at the end
  void post();
  void cancel();
  void deleteRecord();
  // Posts a row being edited if something changed, cancels it otherwise.
  void checkBrowseMode();

  // --- Cached updates
  // -----------------------------------------------------------------------------
  bool cachedUpdates() const;
  void setCachedUpdates(bool on);  // only while closed
  UpdateSql* updateObject() const;
  void setUpdateObject(UpdateSql* updateSql);
  bool updatesPending() const;
  UpdateStatus updateStatus() const;  // of the current row
  // Posts a row being edited, then runs the UpdateSql statement of every cached change in the
  // order the changes were made. A failure passes on and keeps every change pending.
  void applyUpdates();
  void commitUpdates();  // forgets the applied changes
  void cancelUpdates();  // undoes every cached change (and a row being edited)

  // --- Data-aware controls
  // ------------------------------------------------------------------------
  void disableControls();
  void enableControls();
  bool controlsDisabled() const;

  // --- Events
  // -------------------------------------------------------------------------------------
  using Event = std::function<void(Query&)>;
  Event beforeOpen, afterOpen, beforeClose, afterClose;
  Event beforeEdit, afterEdit, beforeInsert, afterInsert, onNewRecord;
  Event beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
  Event beforeScroll, afterScroll;
  Event onStateChange;

private:
  friend class Field;
  friend class DataSource;
  friend class Database;
  struct Impl;

  Variant fieldValue(const Field& f) const;
  Variant fieldOldValue(const Field& f) const;
  void setFieldValue(Field& f, const Variant& v);
  void attachDataSource(DataSource* ds);
  void detachDataSource(DataSource* ds);
  // Closing by the database: with events from close(), silently from its destructor.
  void closeFromDatabase(bool withEvents);

  std::unique_ptr<Impl> d_;
};

}  // namespace db
