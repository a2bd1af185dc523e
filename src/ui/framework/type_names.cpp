/*
 * Demangles the compiler's type name and strips it to the bare class name, which the UI manager
 * puts in its messages and compares in lookups by name.
 */
#include "ui/framework/type_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string ScreenClassName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string full =
        status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // Template arguments are cut first because they may contain "::" themselves: "game::A<eng::B>"
    // becomes "game::A" and then "A".
    const size_t angle = full.find('<');
    if (angle != std::string::npos) full.resize(angle);
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace game
