/*
 * Sits between one query and a set of links. The query calls notify(), and an event goes first to
 * the links and then to the data source's own handler, if that event has one. The two objects
 * point at each other, kept in step through attachDataSource and detachDataSource. Callbacks may
 * add or remove links, so the loops run over a list of their own.
 */
#include "db/DataSource.h"

#include "db/DataLink.h"
#include "db/Query.h"

#include <algorithm>

namespace db {

DataSource::DataSource(Query* dataSet) { setDataSet(dataSet); }

DataSource::~DataSource() {
  if (dataSet_) dataSet_->detachDataSource(this);
  // Controls may outlive their data source (a window's members go before its child widgets).
  const std::vector<DataLink*> links = std::move(links_);
  // Emptied before the callbacks run, so a removeLink() made from one of them finds nothing to
  // erase.
  links_.clear();
  for (DataLink* link : links) link->dataSourceDestroyed();
}

void DataSource::setDataSet(Query* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->detachDataSource(this);
  dataSet_ = dataSet;
  // Attached before the links are told, so a link that asks for dataSet() in activeChanged() gets
  // the new query.
  if (dataSet_) dataSet_->attachDataSource(this);
  for (DataLink* link : std::vector<DataLink*>(links_)) link->activeChanged();
}

void DataSource::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Called directly in both directions, because notify() would drop the event once enabled_ is
  // false.
  for (DataLink* link : std::vector<DataLink*>(links_)) link->activeChanged();
}

void DataSource::addLink(DataLink* link) {
  if (link && std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void DataSource::removeLink(DataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::notify(Event event, Field* field) {
  if (!enabled_) return;
  // A link may remove itself (or another) while being told.
  const std::vector<DataLink*> targets = links_;
  // A link removed by an earlier callback is skipped; one added meanwhile waits for the next
  // event.
  auto each = [&](auto&& call) {
    for (DataLink* link : targets)
      if (std::find(links_.begin(), links_.end(), link) != links_.end()) call(link);
  };
  switch (event) {
    case Event::ActiveChanged: each([](DataLink* l) { l->activeChanged(); }); break;
    case Event::DataSetChanged:
      each([](DataLink* l) { l->dataSetChanged(); });
      if (onDataChange) onDataChange(*this, nullptr);
      break;
    case Event::Scrolled:
      each([](DataLink* l) { l->dataSetScrolled(); });
      if (onDataChange) onDataChange(*this, nullptr);
      break;
    case Event::RecordChanged:
      each([field](DataLink* l) { l->recordChanged(field); });
      if (onDataChange) onDataChange(*this, field);
      break;
    case Event::StateChanged:
      each([](DataLink* l) { l->stateChanged(); });
      if (onStateChange) onStateChange(*this);
      break;
    case Event::UpdateData:
      each([](DataLink* l) { l->updateData(); });
      if (onUpdateData) onUpdateData(*this);
      break;
  }
}

void DataSource::dataSetDestroyed() {
  dataSet_ = nullptr;
  for (DataLink* link : std::vector<DataLink*>(links_)) link->activeChanged();
}

}  // namespace db
