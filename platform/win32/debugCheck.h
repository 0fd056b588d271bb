// Debug assertions and the trace macro: the basics every layer of the stand-ins may use.
#pragma once

#include "platform/win32/winTypes.h"

// Prints "Assertion failed: <expression>, file <file>, line <line>" to stderr and aborts.
[[noreturn]] void AfxAssertFailedLine(const char* expression, const char* file, int line);

// Formats printf-style into at most 512 characters and writes the text to the trace channel.
void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

#ifdef _DEBUG
#define ASSERT(f) ((f) ? static_cast<void>(0) : AfxAssertFailedLine(#f, __FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#else
// Not evaluated in release builds, yet still compiled so that names used only here stay "used".
#define ASSERT(f) static_cast<void>(sizeof(!(f)))
#define VERIFY(f) static_cast<void>(f)
#endif

#define TRACE(...) AfxTrace(__VA_ARGS__)
