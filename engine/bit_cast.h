#pragma once
// std::bit_cast for every standard library the game is built with (the browser build's libc++
// 13 has none); the compiler's builtin, which std::bit_cast itself is made of.
#include <type_traits>

namespace engine {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace engine
