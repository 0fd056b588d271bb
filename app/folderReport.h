// What the show finds in its folder, in plain words: a folder that is not there, pictures it cannot show,
// and why bgm.wav cannot be played.
#pragma once

#include <string>
#include <vector>

#include "common/showFormat.h"

// Empty when `folder` (empty: the working folder) is a folder; otherwise what is wrong and how to mend it.
std::string FolderProblem(const std::string& folder);

// One line per picture of the show (s00.pcx to s20.pcx in the classic one) that is missing, cannot be shown
// or is cut short, in picture order, without the program's name ("s05.pcx is missing; the picture before it
// stays up"), with the decoder's reason. Past kMaxPictureProblems + 1 lines, the first kMaxPictureProblems are
// kept and one more line says how many others there are.
constexpr std::size_t kMaxPictureProblems = 20;
std::vector<std::string> PictureProblems(const std::string& folder,
                                         const lumivane::ShowFormat& format = lumivane::ShowFormat());

// Why the file at `path` (an existing regular file) cannot be played as the show's music, as a phrase
// ("it is 24-bit PCM"); empty when its format and data look playable.
std::string MusicProblem(const std::string& path);

// The way to turn other music into a bgm.wav the show plays: the photo-show tool when it is found beside
// this program, in its build tree or on PATH; empty when it is not there.
std::string MusicConverterHint();
