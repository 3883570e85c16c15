/*
 * Holds the one report factory in a function-local static, created on first use and empty until
 * setFactory is called.
 */
#include "forms/ListingReport.h"

namespace forms {
namespace {
ListingReport::Factory& registered() {
  static ListingReport::Factory factory;
  return factory;
}
}  // namespace

void ListingReport::setFactory(Factory factory) { registered() = std::move(factory); }
const ListingReport::Factory& ListingReport::factory() { return registered(); }

}  // namespace forms
