#pragma once
// The coroutine handle and awaiters under one name, engine::coro, for every standard library
// the game is built with: the browser build's libc++ 13 has them only as
// <experimental/coroutine>, which its compiler accepts in C++20.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
