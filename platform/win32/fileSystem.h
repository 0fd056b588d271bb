// File names and opens as the library's platform has them: names found whatever their letter case, and
// opens that never wait (a FIFO or a device is refused, not waited on).
#pragma once

#include <string>

namespace fennic::win32 {

// The name to open for reading. The name itself when an entry of that name exists (exact names always win);
// otherwise the first entry of its folder, in byte order, whose name differs from it only in the case of
// ASCII letters ("S00.PCX" for "s00.pcx"); otherwise the name itself. Only the last part of the path is
// matched this way.
std::string ResolveNameCase(const std::string& path);

// Opens `path` with the open flags `flags` (O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, ...) and returns the
// descriptor, or -1 with *error set to the system's error number. It never blocks: only a regular file
// opens; a folder gives EISDIR, a FIFO, device or socket gives EINVAL. The descriptor is close-on-exec and
// blocking as usual.
int OpenRegularFile(const char* path, int flags, int* error);

// What an error of OpenRegularFile means, said of the file for a message: "it is a folder", "it is not a
// regular file" or "it cannot be opened (the system's words)".
std::string OpenErrorText(int error);

}  // namespace fennic::win32
