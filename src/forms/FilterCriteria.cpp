/*
 * Keeps criteria rows in memory behind an open flag, so rows exist only while the table is open.
 */
#include "forms/FilterCriteria.h"

namespace forms {

void FilterCriteria::open() {
  if (active_) return;
  rows_.clear();
  active_ = true;
}

void FilterCriteria::close() {
  rows_.clear();
  active_ = false;
}

void FilterCriteria::append(CriterioRow row) {
  open();
  rows_.push_back(std::move(row));
}

void FilterCriteria::copyFrom(const FilterCriteria& source) {
  // Closing would empty the source too.
  if (&source == this) return;
  close();
  open();
  for (const CriterioRow& row : source.rows()) rows_.push_back(row);
}

}  // namespace forms
