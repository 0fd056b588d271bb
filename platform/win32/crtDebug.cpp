// Debug heap check over glibc's allocator.
#include "platform/win32/crtDebug.h"

#include <malloc.h>

#include <cstdlib>

BOOL _CrtCheckMemory()
{
    // mallinfo2 walks every arena's bins; a probe allocation and free re-checks the chunk links
    // around the most recently freed memory. (WebAssembly's allocator has only mallinfo.)
#ifdef __EMSCRIPTEN__
    struct mallinfo info = mallinfo();
#else
    struct mallinfo2 info = mallinfo2();
#endif
    void* probe = std::malloc(64);
    if (!probe)
        return FALSE;
    std::free(probe);
    return info.arena >= info.fordblks ? TRUE : FALSE;
}
