// The picture files named on the command line, with folders opened into their pictures.
#pragma once

#include <string>
#include <vector>

namespace makeshow {

struct PictureList {
    std::vector<std::string> files;     // in show order
    std::vector<std::string> problems;  // sentences about arguments that gave no files
};

// Files are taken as given (whatever their name); a folder gives its pictures (by extension, hidden
// files left out, not descending into sub-folders) in natural name order.
PictureList ListPictures(const std::vector<std::string>& arguments);

}  // namespace makeshow
