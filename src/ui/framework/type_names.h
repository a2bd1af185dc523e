#pragma once
// Class names of screen types for messages: the unqualified name of a
// concrete class ("GaragePanel", not "game::GaragePanel").

#include <string>
#include <typeindex>

namespace game {

/// The class name of `type` without namespaces or template arguments.
std::string ScreenClassName(std::type_index type);

}  // namespace game
