// The show's files written beside their names while the pictures are still converted: the music (its
// sync to the disk is the longest wait of a run) and each picture's file as it is packed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/showFormat.h"
#include "platform/afx/afxFileReplace.h"
#include "tools/makeshow/musicConvert.h"

namespace makeshow {

// Writes the bytes into a file begun beside `path` and finishes it, ready to be renamed; false with
// one sentence in `error`, the file abandoned.
bool StageBytes(CFileReplacement& staged, const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error);

// bgm.wav, written beside its name on a thread of its own while the pictures are converted; WriteShow
// gives it its name with the other files. A stage dropped or never begun leaves no file.
class MusicStage {
public:
    MusicStage() = default;
    MusicStage(const MusicStage&) = delete;
    MusicStage& operator=(const MusicStage&) = delete;
    ~MusicStage() { Drop(); }

    // Holds the music and begins writing it into the folder.
    void Begin(const std::filesystem::path& folder, Music music);
    // Converts the music file (as ConvertMusic) on the stage's thread, then begins writing it.
    void BeginConverting(const std::filesystem::path& folder, const std::string& path, double maxSeconds);
    // Waits until the music is converted (at once when it was given); false with the reason when it
    // could not be. The music is held from then on.
    bool WaitConverted(std::string& reason);
    // Whether the conversion has failed already, for work that would be in vain without it.
    bool ConversionFailed() const { return m_failed.load(); }
    // Holds the music to be written by WriteShow, after dropping any begun.
    void Hold(Music music);
    // Waits for the writing and removes what it wrote; the music stays held.
    void Drop();

    const Music& Held() const { return m_music; }  // once converted
    bool Begun() const { return m_file != nullptr; }
    // Waits for the writing; the file begun (null with the reason in `error` when writing failed).
    std::unique_ptr<CFileReplacement> Finish(std::string& error);

private:
    void Start(std::function<void()> work);  // on the writer thread, or here when none can start

    Music m_music;
    std::unique_ptr<CFileReplacement> m_file;
    std::string m_error;
    std::thread m_writer;
    std::mutex m_lock;
    std::condition_variable m_convertedSignal;
    bool m_converted = true;
    std::string m_convertError;
    std::atomic<bool> m_failed{false};
};

// The pictures' files written beside their names while the other pictures are still converted, on
// threads of their own (each file waits for its sync to the disk), under the names of a show of
// `places` pictures. Dropped, or given away by Finish, when the show turns out otherwise.
class PictureStage {
public:
    PictureStage(const std::filesystem::path& folder, const lumivane::ShowFormat& format, std::size_t places);
    PictureStage(const PictureStage&) = delete;
    PictureStage& operator=(const PictureStage&) = delete;
    ~PictureStage() { Drop(); }

    // Begins writing the picture of this place (from any thread).
    void Add(std::size_t place, std::vector<std::uint8_t> pcx);
    // Waits for the writing; one file a place, in order, when every place was written whole; none
    // (and nothing left behind) otherwise.
    std::vector<std::unique_ptr<CFileReplacement>> Finish();
    // Waits for the writing and removes what it wrote.
    void Drop();

private:
    void Write();
    void Join();

    std::vector<std::string> m_paths;
    std::vector<std::unique_ptr<CFileReplacement>> m_files;  // the files written whole, by place
    std::deque<std::pair<std::size_t, std::vector<std::uint8_t>>> m_waiting;
    bool m_closing = false;
    std::mutex m_lock;
    std::condition_variable m_added;
    std::vector<std::thread> m_writers;
};

}  // namespace makeshow
