#pragma once
// The C++20 coroutine types under one name. Some standard libraries (Emscripten's libc++ of the
// browser build) still ship them only as the Coroutines TS, in <experimental/coroutine>; the
// compiler accepts either, so the engine's routines spell them `engine::co::...` and build on both.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace engine::co
#endif
