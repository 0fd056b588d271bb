// The show's files written while the pictures are converted: the music on a thread of its own, the
// pictures' files on a few writers fed as the pictures are packed.
#include "tools/makeshow/showStage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/waveOut.h"

namespace makeshow {

bool StageBytes(CFileReplacement& staged, const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error)
{
    int why = 0;
    if (!staged.Begin(path.c_str()))
        why = staged.GetErrorNumber();
    else if (!staged.File().Write(bytes.data(), static_cast<UINT>(bytes.size())))
        why = staged.File().GetErrorNumber();
    else if (!staged.Finish())
        why = staged.GetErrorNumber();
    else
        return true;
    staged.Abandon();
    error = "cannot write '" + path + "': " + std::strerror(why ? why : EIO);
    return false;
}


void MusicStage::Begin(const std::filesystem::path& folder, Music music)
{
    Drop();
    m_music = std::move(music);
    m_error.clear();
    m_converted = true;
    m_failed = false;
    m_file = std::make_unique<CFileReplacement>();
    Start([this, path = (folder / lumivane::kMusicFile).string()] {
        lumivane::tools::StageWave16(*m_file, path, m_music.samples, kMusicChannels, kMusicRate, m_error);
    });
}

void MusicStage::Start(std::function<void()> work)
{
    // Without room for a thread (an address-space limit) the work is done now.
    try {
        m_writer = std::thread(work);
    } catch (const std::system_error&) {
        work();
    }
}

void MusicStage::BeginConverting(const std::filesystem::path& folder, const std::string& path, double maxSeconds)
{
    Drop();
    m_error.clear();
    m_convertError.clear();
    m_converted = false;
    m_failed = false;
    m_file = std::make_unique<CFileReplacement>();
    Start([this, path, maxSeconds, target = (folder / lumivane::kMusicFile).string()] {
        Music music;
        std::string reason;
        const bool ok = ConvertMusic(path, maxSeconds, music, reason);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_music = std::move(music);
            m_convertError = ok ? std::string() : reason;
            m_converted = true;
            m_failed = !ok;
        }
        m_convertedSignal.notify_all();
        if (ok)
            lumivane::tools::StageWave16(*m_file, target, m_music.samples, kMusicChannels, kMusicRate, m_error);
    });
}

bool MusicStage::WaitConverted(std::string& reason)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_convertedSignal.wait(guard, [&] { return m_converted; });
    reason = m_convertError;
    return m_convertError.empty();
}

void MusicStage::Hold(Music music)
{
    Drop();
    m_music = std::move(music);
}

void MusicStage::Drop()
{
    if (m_writer.joinable())
        m_writer.join();
    if (m_file)
        m_file->Abandon();
    m_file.reset();
}

std::unique_ptr<CFileReplacement> MusicStage::Finish(std::string& error)
{
    if (m_writer.joinable())
        m_writer.join();
    if (!m_error.empty()) {
        error = m_error;
        Drop();
        return nullptr;
    }
    return std::move(m_file);
}

namespace {

// Writers of the pictures' files: their syncs wait on the disk, not on a processor.
constexpr int kPictureWriters = 4;

}  // namespace

PictureStage::PictureStage(const std::filesystem::path& folder, const lumivane::ShowFormat& format, std::size_t places)
    : m_files(places)
{
    for (std::size_t place = 0; place < places; ++place)
        m_paths.push_back((folder / format.PictureName(static_cast<int>(place))).string());
    // Without room for a thread (an address-space limit) fewer or none write early; Finish then finds the
    // files not all written, and the show is written as without the stage.
    for (int t = 0; t < kPictureWriters && places > 0; ++t) {
        try {
            m_writers.emplace_back([this] { Write(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

void PictureStage::Add(std::size_t place, std::vector<std::uint8_t> pcx)
{
    if (place >= m_paths.size())
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_waiting.emplace_back(place, std::move(pcx));
    }
    m_added.notify_one();
}

void PictureStage::Write()
{
    for (;;) {
        std::pair<std::size_t, std::vector<std::uint8_t>> next;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_added.wait(guard, [&] { return m_closing || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        auto file = std::make_unique<CFileReplacement>();
        std::string error;  // a file that cannot be written here is written, or its failure told, by WriteShow
        if (StageBytes(*file, m_paths[next.first], next.second, error)) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_files[next.first] = std::move(file);
        }
    }
}

void PictureStage::Join()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
    }
    m_added.notify_all();
    for (std::thread& writer : m_writers)
        writer.join();
    m_writers.clear();
}

std::vector<std::unique_ptr<CFileReplacement>> PictureStage::Finish()
{
    Join();
    const bool whole = std::all_of(m_files.begin(), m_files.end(), [](const auto& file) { return file != nullptr; });
    if (!whole) {
        Drop();
        return {};
    }
    return std::move(m_files);
}

void PictureStage::Drop()
{
    Join();
    for (auto& file : m_files) {
        if (file)
            file->Abandon();
    }
    m_files.clear();
}

}  // namespace makeshow
