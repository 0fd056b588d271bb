// The folder a tool writes into: made when missing and proved writable before the long work starts.
#pragma once

#include <filesystem>
#include <string>

namespace lumivane::tools {

// False with a sentence in `error` when the folder cannot be made, is no folder or cannot be written.
// *created (when given) tells whether the folder was made here, so that a failed run can take it away.
bool PrepareOutputFolder(const std::filesystem::path& folder, std::string& error, bool* created = nullptr);

}  // namespace lumivane::tools
