// The files of a show in its folder: which exist, and writing a new set of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/showFormat.h"
#include "tools/makeshow/musicConvert.h"

namespace makeshow {

constexpr int kPlaces = lumivane::kClassicPictures;

// "s00.pcx" to "s20.pcx".
inline std::string PictureName(int place) { return lumivane::ShowFormat().PictureName(place); }

// The show's files already in the folder (s00.pcx to s20.pcx and bgm.wav in any letter case, as the
// show takes them), sorted.
std::vector<std::string> ExistingShowFiles(const std::filesystem::path& folder);

// The pictures that go into the places: each frame once in order, repeated in order when `repeat`
// (so that every place is filled), at most kPlaces. Entries are indices into the frames.
std::vector<std::size_t> FillPlaces(std::size_t frames, bool repeat);

// Writes the frames (640 x 480 RGB) into their places and the music as bgm.wav, each beside its target,
// and renames them into place only once every one of them is whole; on a failure the folder is left as
// it was. Pictures of an earlier show in the places left empty are then removed, so that the show holds
// the last new picture. False with one sentence in `error` at the first failure.
bool WriteShow(const std::filesystem::path& folder, const std::vector<std::vector<std::uint8_t>>& frames,
               const std::vector<std::size_t>& places, const Music& music, std::vector<std::string>& removed,
               std::string& error);

}  // namespace makeshow
