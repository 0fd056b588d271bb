// Files written beside their target and renamed into place, so a name never holds a partial file.
#pragma once

#include <cstddef>
#include <string>

// The hidden name beside path that a file is written under before it takes path's name.
std::string TemporaryNameBeside(const std::string& path);

// Writes size bytes as the file path: beside it first, every write and the close checked, then renamed
// over it. False with the system's reason (and nothing left behind) when any of it fails.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string* reason);

// Renames temporary over path; on failure removes temporary. False with the system's reason.
bool MoveIntoPlace(const std::string& temporary, const std::string& path, std::string* reason);
