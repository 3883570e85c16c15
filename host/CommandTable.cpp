/*
 * Keeps commands in the order added and looks one up by exact name.
 */
#include "CommandTable.h"

namespace host {

void CommandTable::add(Command c) { commands_.push_back(std::move(c)); }

const Command* CommandTable::find(const std::string& name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace host
