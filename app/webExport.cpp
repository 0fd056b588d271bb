// The show as a web page: the page's files and the show's files copied into one folder.
#include "app/webExport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

const std::vector<std::string> kWebPageFiles = {"index.html",         "page.js",
                                                "page.css",           "lumivane.js",
                                                "lumivane.wasm",      "lumivane-threads.js",
                                                "lumivane-threads.wasm", "lumivane-threads.worker.js"};

namespace {

const char* const kBuildCommand = "cmake --preset web && cmake --build --preset web";

bool HoldsPage(const fs::path& folder)
{
    std::error_code error;
    for (const std::string& name : kWebPageFiles) {
        if (!fs::is_regular_file(folder / name, error))
            return false;
    }
    return true;
}

// The show's own files: pictures, music and a format file; nothing else of the folder is served.
bool IsShowFile(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".pcx" || extension == ".wav" || extension == ".ini";
}

// A JSON string of a file name: quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool CopyInto(const fs::path& from, const fs::path& to, std::string* error)
{
    std::error_code code;
    const fs::path part = to.string() + ".part";
    fs::copy_file(from, part, fs::copy_options::overwrite_existing, code);
    if (!code)
        fs::rename(part, to, code);
    if (code) {
        fs::remove(part, code);
        *error = "cannot write " + to.string() + " (" + code.message() + ")";
        return false;
    }
    return true;
}

bool WriteText(const fs::path& to, const std::string& text, std::string* error)
{
    const fs::path part = to.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            *error = "cannot write " + to.string();
            return false;
        }
    }
    std::error_code code;
    fs::rename(part, to, code);
    if (code) {
        fs::remove(part, code);
        *error = "cannot write " + to.string() + " (" + code.message() + ")";
        return false;
    }
    return true;
}

}  // namespace

std::string FindWebPage(const std::string& programPath, std::vector<std::string>* tried)
{
    std::vector<fs::path> places;
    if (const char* named = std::getenv("LUMIVANE_WEB_PAGE"); named && *named)
        places.emplace_back(named);
    std::error_code error;
    const fs::path bin = fs::absolute(programPath, error).parent_path();
    places.push_back(bin.parent_path() / "share" / "lumivane" / "web");
    places.push_back(bin.parent_path().parent_path() / "web" / "page");
    for (const fs::path& place : places) {
        if (HoldsPage(place))
            return place.lexically_normal().string();
        if (tried)
            tried->push_back(place.lexically_normal().string());
    }
    return std::string();
}

bool ExportWebPage(const std::string& dir, const std::string& folder, const std::string& programPath,
                   std::string* report, std::string* error)
{
    std::vector<std::string> tried;
    const std::string page = FindWebPage(programPath, &tried);
    if (page.empty()) {
        std::string where;
        for (const std::string& place : tried)
            where += (where.empty() ? "" : ", ") + place;
        *error = "the web page's files (lumivane.js, lumivane.wasm) are not built (looked in " + where +
                 "); build them in the source tree with: " + kBuildCommand;
        return false;
    }
    const fs::path source = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code code;
    std::vector<fs::path> show;
    for (fs::directory_iterator it(source, code), end; !code && it != end; it.increment(code)) {
        if (it->is_regular_file(code) && IsShowFile(it->path()))
            show.push_back(it->path());
    }
    if (code) {
        *error = "cannot read the folder " + source.string() + " (" + code.message() + ")";
        return false;
    }
    std::sort(show.begin(), show.end());

    const fs::path target(dir);
    if (fs::equivalent(target, source, code)) {
        *error = "the page cannot be written into the show's own folder; name another folder";
        return false;
    }
    if (fs::exists(target, code)) {
        if (!fs::is_directory(target, code)) {
            *error = dir + " is not a folder; name a new or empty folder for the page";
            return false;
        }
        // Only an earlier export (it has show.json) may be written over.
        if (!fs::is_empty(target, code) && !fs::is_regular_file(target / "show.json", code)) {
            *error = dir + " holds other files; name a new or empty folder, or one an earlier --export-web wrote";
            return false;
        }
    } else if (!fs::create_directories(target, code) && code) {
        *error = "cannot make the folder " + dir + " (" + code.message() + ")";
        return false;
    }

    for (const std::string& name : kWebPageFiles) {
        if (!CopyInto(fs::path(page) / name, target / name, error))
            return false;
    }
    std::string list = "{\"files\": [";
    for (std::size_t i = 0; i < show.size(); ++i) {
        const std::string name = show[i].filename().string();
        if (!CopyInto(show[i], target / name, error))
            return false;
        const std::uintmax_t size = fs::file_size(show[i], code);
        list += (i ? ",\n  " : "\n  ") + std::string("{\"name\": ") + Quoted(name) +
                ", \"size\": " + std::to_string(code ? 0 : size) + "}";
    }
    list += "\n]}\n";
    // Written last: a folder with show.json is a whole export.
    if (!WriteText(target / "show.json", list, error))
        return false;
    *report = "wrote the page and " + std::to_string(show.size()) + " files of the show to " + dir +
              "; try it with: cd " + dir + " && python3 -m http.server, then open http://localhost:8000/";
    return true;
}
