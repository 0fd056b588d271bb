// Debug assertions and the trace macro of the framework stand-in: the framework's name for them.
#pragma once

#include "platform/win32/debugCheck.h"
