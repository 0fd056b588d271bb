// lumivane --export-web DIR [FOLDER]: the show as a folder that any static web server can serve.
#pragma once

#include <string>
#include <vector>

// The page's files, built by the web preset: the page itself and the program's .js and .wasm.
extern const std::vector<std::string> kWebPageFiles;

// The folder holding the page's files: LUMIVANE_WEB_PAGE, else where they are installed beside the
// program at programPath (../share/lumivane/web), else the web preset's build beside the program's
// build tree (build/web/page beside build/default/app). Empty when none holds them all; *tried then
// lists where it looked.
std::string FindWebPage(const std::string& programPath, std::vector<std::string>* tried);

// Writes the page, the show's files of folder (pictures, music, format file) and show.json (their
// list, for the page's progress bar) into dir, each file beside its name and renamed into place. A
// dir that holds anything but an earlier export is refused. False with a one-line reason.
bool ExportWebPage(const std::string& dir, const std::string& folder, const std::string& programPath,
                   std::string* report, std::string* error);
