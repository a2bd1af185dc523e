#pragma once
// The texts the advertising screens show, by key.

#include <string>
#include <string_view>

namespace game::ads {

/// The text of `key`; an unknown key gives the key itself (and one log line).
std::string Text(std::string_view key);

}  // namespace game::ads
