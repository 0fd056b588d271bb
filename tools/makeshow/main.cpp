// lumivane-make-show: photos and a music file into a show folder (s00.pcx, ..., bgm.wav and show.ini).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "common/cli.h"
#include "common/folderLock.h"
#include "common/outputFolder.h"
#include "common/progress.h"
#include "tools/makeshow/jobs.h"
#include "tools/makeshow/mediaReaders.h"
#include "tools/makeshow/makeShowOptions.h"
#include "tools/makeshow/musicConvert.h"
#include "tools/makeshow/pictureConvert.h"
#include "tools/makeshow/pictureList.h"
#include "tools/makeshow/pictureRead.h"
#include "tools/makeshow/showFolder.h"

namespace {

using makeshow::Converted;
using makeshow::Program;

// The longest silence written for a show without music.
constexpr double kLongestSilence = 600;

void Say(const std::string& message) { std::fprintf(stderr, "%s: %s\n", Program().name.c_str(), message.c_str()); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The format of a show of this many pictures.
lumivane::ShowFormat FormatFor(const makeshow::Options& options, std::size_t pictures)
{
    lumivane::ShowFormat format;
    if (!options.classic) {
        format.pictures = static_cast<int>(pictures);
        format.cycleSteps = options.cycleSteps;
    }
    return format;
}

// As long as the show takes to bring in each of its pictures once; of a longer show only the start, so
// that the file stays small: the show is just as silent once the music has ended.
double SilenceSeconds(const lumivane::ShowFormat& format) { return std::min(format.RepeatSeconds(), kLongestSilence); }

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < 4; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > 4)
        text += " and " + std::to_string(names.size() - 4) + " more";
    return text;
}

int Run(const makeshow::Options& options)
{
    const std::filesystem::path folder = options.out;
    std::error_code ec;
    lumivane::tools::WriteLock lock;
    std::string error;
    const bool existed = std::filesystem::is_directory(folder, ec);
    // Held before the folder is looked at, so that a second run is refused before it reads or writes.
    if (existed && !lock.HoldFolder(options.out, &error))
        return cli::Fail(Program(), error);
    if (existed && !options.force) {
        const std::vector<std::string> existing = makeshow::ExistingShowFiles(folder);
        if (!existing.empty())
            return cli::Fail(Program(), Quoted(options.out) + " already holds a show (" + Listed(existing) +
                                            "); --force replaces its files");
    }
    // The outermost folder this run makes, so that a failed run can take away all it made.
    std::filesystem::path made = existed ? std::filesystem::path() : std::filesystem::absolute(folder, ec);
    while (!made.empty() && made.has_relative_path() && !std::filesystem::exists(made.parent_path(), ec))
        made = made.parent_path();
    bool created = false;
    if (!lumivane::tools::PrepareOutputFolder(folder, error, &created))
        return cli::Fail(Program(), error);
    // bgm.wav, and the pictures of a show that takes every one, are written while they are converted.
    makeshow::MusicStage musicStage;
    std::unique_ptr<makeshow::PictureStage> pictureStage;
    // A run that writes nothing takes away the folders it made, when they are empty (not one another
    // run has taken since).
    const auto fail = [&](const std::string& message) {
        musicStage.Drop();
        if (pictureStage)
            pictureStage->Drop();
        lock.Release();
        for (std::filesystem::path gone = std::filesystem::absolute(folder, ec); created && !gone.empty();
             gone = gone.parent_path()) {
            if (!std::filesystem::remove(gone, ec) || gone == made || !gone.has_relative_path())
                break;
        }
        return cli::Fail(Program(), message);
    };
    if (!lock.Held() && !lock.HoldFolder(options.out, &error))
        return fail(error);

    // The music is converted while the pictures are, begun once their threads are: loading FFmpeg
    // holds up the making of threads.
    bool musicBegun = options.music.empty();
    const auto beginMusic = [&] {
        if (!musicBegun)
            musicStage.BeginConverting(folder, options.music, options.musicSeconds);
        musicBegun = true;
    };

    const makeshow::PictureList list = makeshow::ListPictures(options.pictures);
    for (const std::string& problem : list.problems)
        Say(problem);

    // Pictures are converted in batches until the show is full, so that of a folder of more than it takes
    // only the first readable ones are worked on.
    const std::size_t wanted = static_cast<std::size_t>(options.classic ? makeshow::kPlaces : options.maxPictures);
    // Every converted picture stays in memory until the show is written: more than half of the machine's
    // memory is refused at once, with the number that fits, rather than run until the system stops it.
    const std::size_t toConvert = std::min(list.files.size(), wanted);
    const double physical = static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
    const double frameBytes = static_cast<double>(makeshow::kShowWidth) * makeshow::kShowHeight * 3;
    if (physical > 0 && static_cast<double>(toConvert) * frameBytes > physical / 2) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%zu pictures take %.1f GB of memory while the show is made, more than half of this "
                      "machine's %.1f GB; give --max-pictures %lld or fewer",
                      toConvert, static_cast<double>(toConvert) * frameBytes / 1e9, physical / 1e9,
                      static_cast<long long>(physical / 2 / frameBytes));
        return fail(text);
    }
    // The silence of a show of every picture converted, written now; remade should some be skipped.
    const double silence = SilenceSeconds(FormatFor(options, toConvert));
    if (options.music.empty()) {
        makeshow::Music given;
        makeshow::MakeSilence(silence, given);
        if (toConvert > 0)
            musicStage.Begin(folder, std::move(given));
        else
            musicStage.Hold(std::move(given));
    }
    // Their names are those of a show of every picture given: a classic show's places are not.
    if (!options.classic && toConvert > 0)
        pictureStage = std::make_unique<makeshow::PictureStage>(folder, FormatFor(options, toConvert), toConvert);
    const int jobs = options.jobs > 0 ? options.jobs : makeshow::DefaultJobs(toConvert);
    // Under an address-space limit the readers' libraries take part of the room: loaded first, they are
    // counted before the budget is taken from what is left.
    if (options.memory == 0 && makeshow::AddressSpaceLimited())
        makeshow::LoadMediaReaders();
    makeshow::MemoryBudget budget(options.memory > 0 ? options.memory : makeshow::MachineMemoryBudget());
    std::vector<std::vector<std::uint8_t>> frames;  // the pictures' PCX files
    std::vector<std::string> skipped;
    std::string outOfMemory;  // the first picture that did not fit even alone
    std::size_t next = 0, skippedCount = 0;
    {
        std::mutex lock;
        const long long total = static_cast<long long>(std::min(list.files.size(), wanted));
        progress::Line line(stderr, Program().name + ": pictures", total);
        long long converted = 0;
        const auto done = [&](std::size_t index, const Converted& result) {
            const bool ok = result.ok;
            if (ok && next == 0 && pictureStage)
                pictureStage->Add(index, result.pcx);
            std::lock_guard<std::mutex> guard(lock);
            converted += ok ? 1 : 0;
            skippedCount += ok ? 0 : 1;
            line.Update(std::min(converted + static_cast<long long>(skippedCount), total),
                        skippedCount ? std::to_string(skippedCount) + " skipped" : std::string());
        };
        while (frames.size() < wanted && next < list.files.size()) {
            const std::size_t last = std::min(list.files.size(), next + (wanted - frames.size()));
            const makeshow::BatchHooks hooks{done, [&] { return musicStage.ConversionFailed(); }, beginMusic};
            std::vector<Converted> batch =
                makeshow::ConvertBatch(list.files, next, last, options.convert, jobs, budget, hooks);
            for (std::size_t i = 0; i < batch.size(); ++i) {
                if (batch[i].outOfMemory && outOfMemory.empty())
                    outOfMemory = Quoted(list.files[next + i]) + " cannot be converted: " + batch[i].reason +
                                  ", even with no other picture beside it (a budget of " +
                                  makeshow::MemoryText(budget.Total()) +
                                  "); free some memory or make the picture smaller";
                if (batch[i].ok)
                    frames.push_back(std::move(batch[i].pcx));
                else
                    skipped.push_back("skipped " + Quoted(list.files[next + i]) + ": " + batch[i].reason);
            }
            next = last;
            if (!outOfMemory.empty() || musicStage.ConversionFailed())
                break;
        }
        line.Finish();
    }
    // Music that cannot be used fails the run, as it would have before any picture was converted.
    std::string musicReason;
    beginMusic();
    if (!musicStage.WaitConverted(musicReason))
        return fail("the music " + Quoted(options.music) + " cannot be used: " + musicReason);
    std::vector<std::unique_ptr<CFileReplacement>> pictureFiles;
    if (pictureStage && frames.size() == toConvert)
        pictureFiles = pictureStage->Finish();
    else if (pictureStage)
        pictureStage->Drop();
    // A picture that memory cannot hold fails the run: a show silently shorter than asked for is no show.
    if (!outOfMemory.empty())
        return fail(outOfMemory);
    for (const std::string& message : skipped)
        Say(message);
    if (frames.empty())
        return fail(list.files.empty() ? "no pictures given" : "no picture could be read");
    if (next < list.files.size()) {
        const std::string given = std::to_string(frames.size() + skipped.size() + (list.files.size() - next));
        const std::string first = std::to_string(wanted);
        const std::string why = options.classic ? "the classic show has " + first + " places"
                                : wanted < static_cast<std::size_t>(lumivane::kMaxPictures)
                                    ? "--max-pictures is " + first
                                    : "a show holds at most " + first;
        Say(given + " pictures given; " + why + ", so the first " + first + " are used (" +
            std::to_string(list.files.size() - next) + " left out)");
    }

    const lumivane::ShowFormat format = FormatFor(options, frames.size());
    std::vector<std::size_t> places;
    if (options.classic) {
        places = makeshow::FillPlaces(frames.size(), options.repeat);
    } else {
        for (std::size_t i = 0; i < frames.size(); ++i)
            places.push_back(i);
    }
    const makeshow::Music& music = musicStage.Held();
    if (options.music.empty()) {
        const bool capped = format.RepeatSeconds() > kLongestSilence;
        if (SilenceSeconds(format) != silence) {
            makeshow::Music shorter;
            makeshow::MakeSilence(SilenceSeconds(format), shorter);
            musicStage.Hold(std::move(shorter));
        }
        Say("no --music given: bgm.wav is " + progress::FormatDuration(music.Seconds()) + " of silence" +
            (capped ? " (the longest silence written; the show stays silent after it)"
                    : " (as long as the show takes to bring in each of its " + std::to_string(format.pictures) +
                          " pictures once)"));
    }
    if (makeshow::OnlyStreams(music))
        Say("bgm.wav will hold " + progress::FormatDuration(music.Seconds()) +
            " of music, more than the show loads whole (about 25 min): the show streams it, as --stream-music does");

    std::vector<std::string> removed;
    if (!makeshow::WriteShow(folder, format, frames, places, musicStage, std::move(pictureFiles), jobs, removed, error))
        return fail(error);
    if (!removed.empty())
        Say("removed " + Listed(removed) + " of the earlier show, which the new one does not use");

    const int lastPlace = static_cast<int>(places.size()) - 1;
    std::string pictures = format.PictureName(0) + (lastPlace > 0 ? " to " + format.PictureName(lastPlace) : "") +
                           " from " +
                           std::to_string(frames.size()) + (frames.size() == 1 ? " picture" : " pictures");
    if (places.size() > frames.size())
        pictures += " (repeated in order to fill the " + std::to_string(places.size()) + " places)";
    if (!format.IsClassic()) {
        char pace[64];
        std::snprintf(pace, sizeof pace, "%g", format.CycleSeconds());
        pictures += ", show.ini (" + std::string(pace) + " s a picture)";
    }
    std::string sound = options.music.empty() ? "silence" : music.kind;
    if (music.trimmed)
        sound += ", trimmed with a fade-out";
    std::printf("%s: wrote %s and bgm.wav (%s of %s) into %s\n", Program().name.c_str(), pictures.c_str(),
                progress::FormatDuration(music.Seconds()).c_str(), sound.c_str(), options.out.c_str());
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    makeshow::Options options;
    if (auto code = makeshow::ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), options))
        return *code;
    return Run(options);
}
