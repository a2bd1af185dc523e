#pragma once
// A per-type key for lookups that run every frame: the address of a variable
// that exists once per type in the program, so comparing two keys is one
// pointer comparison (no RTTI, no string).

namespace eng {

using TypeKey = const void*;

namespace detail {
template <class T>
inline const char kTypeKeyAnchor = 0;
}  // namespace detail

template <class T>
TypeKey TypeKeyOf() {
    return &detail::kTypeKeyAnchor<T>;
}

}  // namespace eng
