// Expanding picture arguments: folders into their pictures in natural name order.
#include "tools/makeshow/pictureList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/naturalOrder.h"
#include "tools/makeshow/pictureRead.h"

namespace makeshow {

PictureList ListPictures(const std::vector<std::string>& arguments)
{
    PictureList list;
    for (const std::string& argument : arguments) {
        std::error_code ec;
        if (!std::filesystem::is_directory(argument, ec)) {
            list.files.push_back(argument);
            continue;
        }
        std::vector<std::string> names;
        std::filesystem::directory_iterator it(argument, ec);
        for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (name.empty() || name[0] == '.' || it->is_directory(typeError) || !HasPictureExtension(name))
                continue;
            names.push_back(name);
        }
        if (ec) {
            list.problems.push_back("the folder '" + argument + "' cannot be read (" + ec.message() + ")");
            continue;
        }
        if (names.empty()) {
            list.problems.push_back("the folder '" + argument + "' holds no pictures");
            continue;
        }
        std::sort(names.begin(), names.end(), lumivane::tools::NaturalLess);
        for (const std::string& name : names)
            list.files.push_back((std::filesystem::path(argument) / name).string());
    }
    return list;
}

}  // namespace makeshow
