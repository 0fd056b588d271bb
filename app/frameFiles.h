// The capture's frame files: frames encoded as PNG on several threads and written in their order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/framePixels.h"

// Writes a frame file's bytes beside path and renames it into place, without waiting for the disk:
// a capture has many frames and is quick to make again. False with the system's reason.
bool WriteFrameFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason);

// Writes frame k as FOLDER/frame-NNNNN.png (k counted from 0), each file complete under its name or not
// there at all. The bytes of every file depend only on its frame, never on the number of threads.
class FrameFiles {
public:
    // Turns a frame into width x height x 3 bytes (red, green, blue).
    using ToRgb = std::function<std::vector<std::uint8_t>(const FramePixels&)>;
    // Told once, on the writing thread, of the first frame that could not be written.
    using OnFirstFailure = std::function<void(const std::string& message)>;

    FrameFiles(std::string folder, int threads, ToRgb toRgb, OnFirstFailure onFirstFailure = {});
    ~FrameFiles();
    FrameFiles(const FrameFiles&) = delete;
    FrameFiles& operator=(const FrameFiles&) = delete;

    // Queues the next frame. A frame equal to the one before is not encoded again: its file gets the
    // same bytes. Waits only while many frames are still on their way.
    void Add(FramePixels frame);
    // Waits until every queued frame is written or has failed, and stops the threads.
    void Finish();

    std::uint32_t Failures() const;
    std::uint32_t Encoded() const;  // frames encoded, not counting repeats
    std::uint32_t Written() const;

    // Encoding threads for a capture: the machine's cores, at most 8.
    static int DefaultThreads();

private:
    struct Encoding;
    struct Job {
        std::uint32_t index;
        std::shared_ptr<Encoding> encoding;
    };

    void Encode();
    void Write();
    std::string PathOf(std::uint32_t index) const;

    const std::string m_folder;
    const ToRgb m_toRgb;
    const OnFirstFailure m_onFirstFailure;
    const std::size_t m_limit;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Encoding>> m_toEncode;
    std::deque<Job> m_toWrite;
    std::shared_ptr<Encoding> m_last;
    std::uint32_t m_next = 0;
    std::uint32_t m_failures = 0;
    std::uint32_t m_encoded = 0;
    std::uint32_t m_written = 0;
    bool m_closing = false;
    bool m_finished = false;
    std::vector<std::thread> m_encoders;
    std::thread m_writer;
};
