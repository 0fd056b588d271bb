// The capture folder made ready before the first step: made if missing, known to be writable, and
// holding no frames or sound of an earlier capture unless they may be replaced.
#pragma once

#include <string>
#include <vector>

#include "common/folderLock.h"

// True for the names a capture writes: frame-NNNNN.png (five digits or more) and audio.wav.
bool IsCaptureFileName(const std::string& name);

// Makes folder if missing and checks that a file can be written there. When it holds capture files,
// refuses unless overwrite is set; then *earlier lists exactly those files. When lock is given, the folder
// is held through it first, and a folder another run writes is refused before anything is looked at.
// False with the reason.
bool PrepareCaptureFolder(const std::string& folder, bool overwrite, std::vector<std::string>* earlier,
                          std::string* error, lumivane::tools::WriteLock* lock = nullptr);
// Removes the files of an earlier capture, once the show has started. False with the reason.
bool RemoveCaptureFiles(const std::vector<std::string>& files, std::string* error);
