// The C runtime's debug heap check.
#pragma once

#include "platform/win32/winTypes.h"

// Walks the allocator's bookkeeping; TRUE while it is consistent. glibc aborts on its own when it
// meets a damaged chunk during the walk, and the sanitizer builds catch an overrun at the write.
BOOL _CrtCheckMemory();
