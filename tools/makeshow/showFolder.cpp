// The show's files: found in any letter case, written through the library's PCX and WAVE writers, all of
// them whole before any takes its name.
#include "tools/makeshow/showFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/waveOut.h"
#include "tools/makeshow/jobs.h"

namespace makeshow {

namespace {

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// Whether a name in any letter case is one of a show's pictures: s, two to five digits, .pcx.
bool IsPictureName(const std::string& name)
{
    const std::string lower = Lowered(name);
    const std::size_t digits = lower.size() < 6 ? 0 : lower.size() - 5;
    if (digits < 2 || digits > 5 || lower.front() != 's' || lower.compare(1 + digits, 4, ".pcx") != 0)
        return false;
    return std::all_of(lower.begin() + 1, lower.begin() + 1 + static_cast<long>(digits),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> ExistingShowFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = Lowered(name);
        if (IsPictureName(name) || lower == lumivane::kMusicFile || lower == lumivane::kFormatFile)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::size_t> FillPlaces(std::size_t frames, bool repeat)
{
    std::vector<std::size_t> places;
    if (frames == 0)
        return places;
    const std::size_t count = repeat ? kPlaces : std::min<std::size_t>(frames, kPlaces);
    for (std::size_t place = 0; place < count; ++place)
        places.push_back(place % frames);
    return places;
}

bool WriteShow(const std::filesystem::path& folder, const lumivane::ShowFormat& format,
               const std::vector<std::vector<std::uint8_t>>& pictures, const std::vector<std::size_t>& places,
               MusicStage& music, std::vector<std::unique_ptr<CFileReplacement>> pictureFiles, int jobs,
               std::vector<std::string>& removed, std::string& error)
{
    // Every file is written whole beside its name first; the folder changes only once all of them are.
    // Those not renamed are removed when the list goes. The files are staged side by side, so that
    // their syncs overlap; the music, the largest, is begun first unless its stage began it earlier.
    std::vector<std::string> written;
    for (std::size_t place = 0; place < places.size(); ++place)
        written.push_back(format.PictureName(static_cast<int>(place)));
    const std::string text = format.IsClassic() ? std::string() : lumivane::ShowFormatText(format);
    const std::size_t files = 1 + places.size() + (format.IsClassic() ? 0 : 1);
    std::vector<std::unique_ptr<CFileReplacement>> staged(files);
    std::vector<std::string> errors(files);
    const bool begun = music.Begun();
    if (begun)
        staged[0] = music.Finish(errors[0]);
    // Pictures written while they were converted, when there is one for each place.
    const bool prestaged = pictureFiles.size() == places.size() && !places.empty();
    for (std::size_t i = 0; prestaged && i < places.size(); ++i)
        staged[1 + i] = std::move(pictureFiles[i]);
    std::atomic<std::size_t> next{begun ? 1u : 0u};
    const auto stage = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < files;) {
            if (prestaged && i >= 1 && i <= places.size())
                continue;
            staged[i] = std::make_unique<CFileReplacement>();
            if (i == 0) {
                lumivane::tools::StageWave16(*staged[i], (folder / lumivane::kMusicFile).string(),
                                             music.Held().samples, kMusicChannels, kMusicRate, errors[i]);
            } else if (i <= places.size()) {
                const std::vector<std::uint8_t>& picture = pictures[places[i - 1]];
                StageBytes(*staged[i], (folder / written[i - 1]).string(), picture, errors[i]);
            } else {
                StageBytes(*staged[i], (folder / lumivane::kFormatFile).string(),
                           std::vector<BYTE>(text.begin(), text.end()), errors[i]);
            }
        }
    };
    RunOnThreads(std::min<int>(jobs, static_cast<int>(files - next.load())), stage);
    // The order the files were once written one by one in: pictures, music, show.ini.
    std::vector<std::size_t> order;
    for (std::size_t i = 1; i <= places.size(); ++i)
        order.push_back(i);
    order.push_back(0);
    if (files > places.size() + 1)
        order.push_back(files - 1);
    for (std::size_t i : order) {
        if (!errors[i].empty()) {
            error = errors[i];
            return false;
        }
    }
    for (std::size_t i : order) {
        if (!staged[i]->Commit()) {
            error = "cannot put a file of the show in place in '" + folder.string() +
                    "': " + std::strerror(staged[i]->GetErrorNumber());
            return false;
        }
    }
    for (const std::string& name : ExistingShowFiles(folder)) {
        const std::string lower = Lowered(name);
        const bool stale = IsPictureName(name) ? std::find(written.begin(), written.end(), lower) == written.end()
                                               : lower == lumivane::kFormatFile && format.IsClassic();
        if (!stale)
            continue;
        std::error_code ec;
        if (!std::filesystem::remove(folder / name, ec) || ec) {
            error = "cannot remove '" + (folder / name).string() + "' of the earlier show: " + ec.message();
            return false;
        }
        removed.push_back(name);
    }
    return true;
}

}  // namespace makeshow
