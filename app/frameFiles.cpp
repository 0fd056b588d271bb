// Encoding threads and one writing thread for the capture's frame files.
#include "app/frameFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/framePng.h"
#include "platform/afx/afxFileReplace.h"

bool WriteFrameFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    CFileReplacement file;
    // A full disk may show at the write or only at the close: both are checked.
    if (file.Begin(path.c_str()) && file.File().Write(bytes.data(), static_cast<UINT>(bytes.size())) &&
        file.Commit(FALSE))
        return true;
    const int code = file.GetErrorNumber() ? file.GetErrorNumber() : file.File().GetErrorNumber();
    *reason = code ? std::strerror(code) : "unknown error";
    return false;
}

struct FrameFiles::Encoding {
    FramePixels frame;
    bool done = false;
    bool ok = false;
    std::vector<std::uint8_t> png;
    std::string error;
};

FrameFiles::FrameFiles(std::string folder, int threads, ToRgb toRgb, OnFirstFailure onFirstFailure)
    : m_folder(std::move(folder)),
      m_toRgb(std::move(toRgb)),
      m_onFirstFailure(std::move(onFirstFailure)),
      m_limit(static_cast<std::size_t>(std::max(threads, 1)) * 3 + 2)
{
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_encoders.emplace_back([this] { Encode(); });
    m_writer = std::thread([this] { Write(); });
}

FrameFiles::~FrameFiles() { Finish(); }

int FrameFiles::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 2 : static_cast<int>(std::min(cores, 8u));
}

void FrameFiles::Add(FramePixels frame)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [this] { return m_toWrite.size() < m_limit; });
    const std::uint32_t index = m_next++;
    // The show holds each picture for many steps: those frames share one encoding.
    if (m_last && m_last->frame.width == frame.width && m_last->frame.height == frame.height &&
        m_last->frame.masks.red == frame.masks.red && m_last->frame.masks.green == frame.masks.green &&
        m_last->frame.masks.blue == frame.masks.blue && m_last->frame.pixels == frame.pixels) {
        m_toWrite.push_back({index, m_last});
    } else {
        auto encoding = std::make_shared<Encoding>();
        encoding->frame = std::move(frame);
        m_toEncode.push_back(encoding);
        m_toWrite.push_back({index, encoding});
        m_last = std::move(encoding);
    }
    m_changed.notify_all();
}

void FrameFiles::Encode()
{
    for (;;) {
        std::shared_ptr<Encoding> encoding;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [this] { return m_closing || !m_toEncode.empty(); });
            if (m_toEncode.empty())
                return;
            encoding = std::move(m_toEncode.front());
            m_toEncode.pop_front();
        }
        // Only this thread touches the encoding until done is set under the lock.
        const std::vector<std::uint8_t> rgb = m_toRgb(encoding->frame);
        std::vector<std::uint8_t> png;
        std::string error;
        const bool ok = EncodeRgbPng(rgb.data(), encoding->frame.width, encoding->frame.height, &png, &error);
        std::lock_guard<std::mutex> guard(m_lock);
        encoding->ok = ok;
        encoding->png = std::move(png);
        encoding->error = std::move(error);
        encoding->done = true;
        ++m_encoded;
        m_changed.notify_all();
    }
}

void FrameFiles::Write()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [this] {
                return (m_closing && m_toWrite.empty()) || (!m_toWrite.empty() && m_toWrite.front().encoding->done);
            });
            if (m_toWrite.empty())
                return;
            job = m_toWrite.front();
        }
        // Once done, an encoding is only read: the encoders are finished with it.
        const std::string path = PathOf(job.index);
        std::string error = job.encoding->error;
        bool ok = job.encoding->ok;
        if (ok)
            ok = WriteFrameFile(path, job.encoding->png, &error);
        bool first = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (ok)
                ++m_written;
            else
                first = m_failures++ == 0;
            m_toWrite.pop_front();
            // The last frame's pixels are kept for the next comparison; no other needs them once written.
            if (job.encoding != m_last)
                job.encoding->frame.pixels = {};
            m_changed.notify_all();
        }
        // One line is enough: a full disk would otherwise give one for every frame that follows.
        if (first && m_onFirstFailure)
            m_onFirstFailure("cannot write the captured frame " + path + (error.empty() ? "" : ": " + error));
    }
}

void FrameFiles::Finish()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_finished)
            return;
        m_finished = true;
        m_closing = true;
        m_changed.notify_all();
    }
    for (std::thread& encoder : m_encoders)
        encoder.join();
    m_writer.join();
}

std::string FrameFiles::PathOf(std::uint32_t index) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", static_cast<unsigned>(index));
    return (std::filesystem::path(m_folder) / name).string();
}

std::uint32_t FrameFiles::Failures() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_failures;
}

std::uint32_t FrameFiles::Encoded() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_encoded;
}

std::uint32_t FrameFiles::Written() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_written;
}
