#pragma once
// The unqualified name of a type, for log lines and singleton objects
// ("NativeAdManger", not "game::NativeAdManger").

#include <string>
#include <string_view>

namespace eng {

template <class T>
std::string TypeName() {
    std::string_view pretty = __PRETTY_FUNCTION__;
    // "std::string eng::TypeName() [with T = game::Foo; std::string = ...]"
    const std::string_view key = "T = ";
    size_t start = pretty.find(key);
    if (start == std::string_view::npos) return std::string(pretty);
    start += key.size();
    size_t end = pretty.find_first_of(";]", start);
    std::string_view full = pretty.substr(start, end - start);
    // Drop template arguments and namespaces.
    size_t angle = full.find('<');
    std::string_view base = angle == std::string_view::npos ? full : full.substr(0, angle);
    size_t colon = base.rfind("::");
    if (colon != std::string_view::npos) base = base.substr(colon + 2);
    return std::string(base);
}

}  // namespace eng
