// Trace channel: optional stderr or file destination, CP949 shown as UTF-8 on UTF-8 terminals, test captures.
#include "platform/win32/debugOutput.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <mutex>

namespace fennic::trace {
namespace {

struct Channel {
    std::mutex lock;
    bool configured = false;
    FILE* file = nullptr;  // stderr, an opened file, or null for silence
    bool ownsFile = false;
    bool convertToUtf8 = false;
    std::vector<Capture*> captures;
    std::atomic<int> heard{-1};  // -1 until configured, then whether anything receives the text
};

Channel& TheChannel()
{
    static Channel channel;
    return channel;
}

bool LocaleIsUtf8()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string text(value);
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
        }
    }
    return false;
}

void CloseDestination(Channel& channel)
{
    if (channel.ownsFile && channel.file)
        std::fclose(channel.file);
    channel.file = nullptr;
    channel.ownsFile = false;
    channel.convertToUtf8 = false;
}

bool OpenDestination(Channel& channel, const std::string& destination)
{
    CloseDestination(channel);
    channel.configured = true;
    if (destination.empty())
        return true;
    if (destination == "stderr") {
        channel.file = stderr;
        channel.convertToUtf8 = isatty(STDERR_FILENO) && LocaleIsUtf8();
        return true;
    }
    channel.file = std::fopen(destination.c_str(), "ab");
    channel.ownsFile = channel.file != nullptr;
    return channel.file != nullptr;
}

void ConfigureFromEnvironment(Channel& channel)
{
    if (channel.configured)
        return;
    const char* value = std::getenv("FENNIC_TRACE");
    if (!OpenDestination(channel, value ? value : ""))
        std::fprintf(stderr, "fennic: cannot open the trace file \"%s\" named by FENNIC_TRACE\n", value);
}

// Under the channel's lock, after every change of the destination or the captures.
void UpdateHeard(Channel& channel)
{
    channel.heard.store(channel.configured ? (channel.file || !channel.captures.empty() ? 1 : 0) : -1);
}

}  // namespace

bool Heard()
{
    Channel& channel = TheChannel();
    const int heard = channel.heard.load();
    if (heard >= 0)
        return heard == 1;
    std::lock_guard<std::mutex> guard(channel.lock);
    ConfigureFromEnvironment(channel);
    UpdateHeard(channel);
    return channel.heard.load() == 1;
}

void Deliver(const char* text, std::size_t length)
{
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> guard(channel.lock);
    ConfigureFromEnvironment(channel);
    for (Capture* capture : channel.captures)
        capture->m_text.append(text, length);
    if (!channel.file)
        return;
    if (channel.convertToUtf8) {
        std::string shown = Cp949ToUtf8(std::string(text, length));
        std::fwrite(shown.data(), 1, shown.size(), channel.file);
    } else {
        std::fwrite(text, 1, length, channel.file);
    }
    std::fflush(channel.file);
}

bool SetDestination(const std::string& destination)
{
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> guard(channel.lock);
    const bool opened = OpenDestination(channel, destination);
    UpdateHeard(channel);
    return opened;
}

std::string Cp949ToUtf8(const std::string& text)
{
    bool ascii = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
    if (ascii)
        return text;
    iconv_t converter = iconv_open("UTF-8", "CP949");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not CP949 here: keep the byte as it is and go on after it.
            out.push_back(*in);
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return out;
}

Capture::Capture()
{
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> guard(channel.lock);
    channel.captures.push_back(this);
    UpdateHeard(channel);
}

Capture::~Capture()
{
    Channel& channel = TheChannel();
    std::lock_guard<std::mutex> guard(channel.lock);
    channel.captures.erase(std::remove(channel.captures.begin(), channel.captures.end(), this),
                           channel.captures.end());
    UpdateHeard(channel);
}

std::string Capture::Text() const
{
    std::lock_guard<std::mutex> guard(TheChannel().lock);
    return m_text;
}

std::vector<std::string> Capture::Lines() const
{
    std::string text = Text();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

void Capture::Clear()
{
    std::lock_guard<std::mutex> guard(TheChannel().lock);
    m_text.clear();
}

}  // namespace fennic::trace

void OutputDebugStringA(LPCSTR text)
{
    if (text)
        fennic::trace::Deliver(text, std::strlen(text));
}
