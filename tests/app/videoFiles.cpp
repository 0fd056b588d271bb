// ffprobe and ffmpeg as readers of the exported videos.
#include "tests/app/videoFiles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/support/testFiles.h"

namespace fennic::test {

const std::string& FfprobeProgram()
{
    static const std::string path = FindProgram("ffprobe");
    return path;
}

const std::string& FfmpegProgram()
{
    static const std::string path = FindProgram("ffmpeg");
    return path;
}

std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& kind)
{
    std::string output;
    RunProgram({FfprobeProgram(), "-v", "error", "-select_streams", kind + ":0", "-show_entries",
                "stream=codec_name,r_frame_rate,width,height,sample_rate,channels", "-of", "default=nw=1", path},
               &output);
    std::map<std::string, std::string> fields;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

double ProbeDuration(const std::string& path)
{
    std::string output;
    RunProgram({FfprobeProgram(), "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path},
               &output);
    char* end = nullptr;
    const double seconds = std::strtod(output.c_str(), &end);
    return end == output.c_str() ? -1.0 : seconds;
}

namespace {

// The video's frames decoded as RGB into a file in scratch; its path.
std::string DecodeToRaw(const std::string& path, const std::string& scratch)
{
    const std::string raw = scratch + "/frames.rgb";
    RunProgram({FfmpegProgram(), "-v", "error", "-y", "-i", path, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt",
                "rgb24", raw});
    return raw;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> DecodeFrames(const std::string& path, int width, int height,
                                                    const std::string& scratch)
{
    const std::string raw = DecodeToRaw(path, scratch);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(raw);
    std::remove(raw.c_str());
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
    return frames;
}

std::vector<std::uint8_t> DecodeFrame(const std::string& path, int width, int height, std::size_t index,
                                      const std::string& scratch, std::size_t* count)
{
    const std::string raw = DecodeToRaw(path, scratch);
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    std::ifstream in(raw, std::ios::binary | std::ios::ate);
    const std::streamoff bytes = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    *count = bytes > 0 ? static_cast<std::size_t>(bytes) / size : 0;
    std::vector<std::uint8_t> frame;
    if (index < *count) {
        frame.resize(size);
        in.seekg(static_cast<std::streamoff>(index * size));
        in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(size));
    }
    in.close();
    std::remove(raw.c_str());
    return frame;
}

std::vector<std::int16_t> DecodeSound(const std::string& path, const std::string& scratch)
{
    const std::string raw = scratch + "/sound.raw";
    RunProgram({FfmpegProgram(), "-v", "error", "-y", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", "2", "-ar",
                "44100", raw});
    const std::vector<std::uint8_t> bytes = ReadFileBytes(raw);
    std::remove(raw.c_str());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double difference = static_cast<double>(a[i]) - b[i];
        squares += difference * difference;
    }
    if (squares == 0.0)
        return 999.0;
    return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

long long FirstLoud(const std::vector<std::int16_t>& samples, long long from, int level)
{
    for (std::size_t frame = static_cast<std::size_t>(std::max(from, 0LL)); 2 * frame + 1 < samples.size(); ++frame)
        if (std::abs(samples[2 * frame]) >= level || std::abs(samples[2 * frame + 1]) >= level)
            return static_cast<long long>(frame);
    return -1;
}

}  // namespace fennic::test
