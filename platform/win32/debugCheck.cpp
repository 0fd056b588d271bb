// Assertion failure report and trace formatting.
#include "platform/win32/debugCheck.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/win32/debugOutput.h"

void AfxAssertFailedLine(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

void AfxTrace(const char* format, ...)
{
    if (!fennic::trace::Heard())
        return;  // the stream worker writes several lines a block; silent, they cost nothing
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    OutputDebugStringA(line);
}
