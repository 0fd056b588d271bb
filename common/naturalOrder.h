// Natural name order: runs of digits compare as numbers, so "img2" comes before "img10".
#pragma once

#include <string_view>

namespace lumivane::tools {

// True when a sorts before b. Letters compare without regard to case first; names equal that way
// fall back to their bytes, so the order is total and the same on every run.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace lumivane::tools
