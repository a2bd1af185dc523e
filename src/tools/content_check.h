#pragma once
// The content checker behind `crestline --check-content [DIR]`: reads every
// content file of a folder the way start-up does (configuration, catalogue,
// level lists and level files, environments and their looks, element looks,
// nations, flags, obstacle patterns, sounds) and checks the references
// between them, but goes on after a problem so that one run lists them all.
// Each message names the file, the JSON pointer and what was expected.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

/// Every problem of the content folder `dir`, in reading order; empty when
/// the game can start on it. A folder that is missing, unreadable or holds a
/// file larger than the readers accept gives one message and nothing else.
std::vector<std::string> CheckContentFolder(const std::filesystem::path& dir);

/// Runs the check and prints each problem on its own line of `out`, then a
/// summary; returns the exit status (0 clean, 1 with problems).
int RunContentCheck(const std::filesystem::path& dir, std::ostream& out);

}  // namespace game
