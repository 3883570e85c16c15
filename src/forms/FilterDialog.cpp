/*
 * Holds the one registered factory in a function-local static, so it is constructed before its
 * first use.
 */
#include "forms/FilterDialog.h"

namespace forms {
namespace {
FilterDialog::Factory& registered() {
  static FilterDialog::Factory factory;
  return factory;
}
}  // namespace

void FilterDialog::setFactory(Factory factory) { registered() = std::move(factory); }
const FilterDialog::Factory& FilterDialog::factory() { return registered(); }

}  // namespace forms
