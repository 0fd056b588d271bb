// The files of a show in its folder: which exist, and writing a new set of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/showFormat.h"
#include "platform/afx/afxFileReplace.h"
#include "tools/makeshow/showStage.h"

namespace makeshow {

constexpr int kPlaces = lumivane::kClassicPictures;

// The show's files already in the folder (pictures s00.pcx, s000.pcx, ... of any show, bgm.wav and
// show.ini, in any letter case as the show takes them), sorted.
std::vector<std::string> ExistingShowFiles(const std::filesystem::path& folder);

// The pictures that go into the places: each frame once in order, repeated in order when `repeat`
// (so that every place is filled), at most kPlaces. Entries are indices into the frames.
std::vector<std::size_t> FillPlaces(std::size_t frames, bool repeat);

// Writes the pictures (PCX files of the show's frames) into their places under the format's names,
// show.ini when the format is not the classic one, and the music as bgm.wav (unless its stage has begun
// it) and the pictures (unless `staged` holds a file for each place), each beside its target, on
// up to `jobs` threads (each file waits for its own sync to the disk), and renames them into place
// only once every one of them is whole; on a failure the folder is left as it was. Pictures of an
// earlier show not among the new names are then removed (so that a classic show with places left empty
// holds its last new picture), and so is an earlier show.ini when the new show is the classic one.
// False with one sentence in `error` at the first failure (in the order of the files).
bool WriteShow(const std::filesystem::path& folder, const lumivane::ShowFormat& format,
               const std::vector<std::vector<std::uint8_t>>& pictures, const std::vector<std::size_t>& places,
               MusicStage& music, std::vector<std::unique_ptr<CFileReplacement>> staged, int jobs,
               std::vector<std::string>& removed, std::string& error);

}  // namespace makeshow
