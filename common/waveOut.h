// Writing 16-bit PCM sound through the library's WAVE writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFileReplacement;

namespace lumivane::tools {

// Writes interleaved 16-bit samples as a PCM WAVE file (beside the target, then renamed into place).
// False with a sentence in `error` when the file cannot be written.
bool WriteWave16(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate,
                 std::string& error);

// The same up to the rename: the file is begun on `path` in `staged`, written whole and finished; the
// caller renames it into place with staged.Commit(), or drops it.
bool StageWave16(CFileReplacement& staged, const std::string& path, const std::vector<std::int16_t>& samples,
                 int channels, int rate, std::string& error);

}  // namespace lumivane::tools
