// Reading exported videos back through ffprobe and ffmpeg, for the export tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fennic::test {

// Where ffprobe and ffmpeg are, or empty strings.
const std::string& FfprobeProgram();
const std::string& FfmpegProgram();

// The first stream of a kind ("v" or "a") as ffprobe tells it: codec_name, r_frame_rate, width, height,
// sample_rate, channels. Empty when there is none.
std::map<std::string, std::string> ProbeStream(const std::string& path, const std::string& kind);
// The container's duration in seconds, or a negative number.
double ProbeDuration(const std::string& path);

// Every frame decoded as width x height x 3 bytes.
std::vector<std::vector<std::uint8_t>> DecodeFrames(const std::string& path, int width, int height,
                                                    const std::string& scratch);
// One frame, number `index`, decoded as width x height x 3 bytes (empty when the video has fewer), and in
// `count` how many frames the video has: the frames of a large video need not all be held at once.
std::vector<std::uint8_t> DecodeFrame(const std::string& path, int width, int height, std::size_t index,
                                      const std::string& scratch, std::size_t* count);
// The sound decoded as 44100 Hz 16-bit stereo, interleaved.
std::vector<std::int16_t> DecodeSound(const std::string& path, const std::string& scratch);

// Peak signal to noise ratio of two pictures of the same size, in dB (a large number when equal).
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// The first sound frame at or after `from` whose left or right sample reaches `level` in size, or -1.
long long FirstLoud(const std::vector<std::int16_t>& samples, long long from, int level);

}  // namespace fennic::test
