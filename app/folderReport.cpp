// The show folder's report: the pictures read by the library's decoder, and the music's format as the
// library would read it.
#include "app/folderReport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/fxPcxDecoder.h"
#include "platform/afx/afxFile.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/fileSystem.h"
#include "sound/fxWave.h"

namespace fs = std::filesystem;

namespace {

std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The lines of the show's pages, which the pictures are decoded into.
constexpr INT kPageLines = 480;

// Why a file cannot be opened as a file, from the open's error number.
std::string OpenProblem(int error)
{
    switch (error) {
    case EISDIR:
        return "it is a folder, not a file";
    case EINVAL:
        return "it is not a regular file (a pipe, a device or a socket)";
    case EACCES:
    case EPERM:
        return "it cannot be read (permission denied)";
    default:
        return std::string("it cannot be read (") + std::strerror(error) + ")";
    }
}

std::string Bits(int bits) { return std::to_string(bits) + "-bit"; }

// The name of a format that is not PCM, from its tag.
std::string Encoding(WORD tag, int bits)
{
    switch (tag) {
    case WAVE_FORMAT_IEEE_FLOAT:
        return Bits(bits) + " float";
    case WAVE_FORMAT_ADPCM:
        return "Microsoft ADPCM";
    case WAVE_FORMAT_IMA_ADPCM:
        return "IMA ADPCM";
    case WAVE_FORMAT_ALAW:
        return "A-law";
    case WAVE_FORMAT_MULAW:
        return "mu-law";
    case WAVE_FORMAT_GSM610:
        return "GSM 6.10";
    case WAVE_FORMAT_MPEGLAYER3:
        return "MP3";
    default: {
        char text[48];
        std::snprintf(text, sizeof text, "an encoded format (tag 0x%04X)", tag);
        return text;
    }
    }
}

std::string FormatProblem(const WAVEFORMATEX& format)
{
    WORD tag = format.wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        if (format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX))
            return "its extensible format record is cut short";
        const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
        // The sub-formats of the extensible record carry the plain tag in their first field.
        tag = static_cast<WORD>(extensible.SubFormat.Data1);
        const int valid = extensible.Samples.wValidBitsPerSample;
        if (tag == WAVE_FORMAT_PCM && (valid == 0 || valid > format.wBitsPerSample))
            return "it gives " + std::to_string(valid) + " valid bits in " + Bits(format.wBitsPerSample) + " samples";
    }
    if (tag != WAVE_FORMAT_PCM)
        return "it is " + Encoding(tag, format.wBitsPerSample);
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return "it is " + Bits(format.wBitsPerSample) + " PCM";
    if (format.nChannels != 1 && format.nChannels != 2)
        return "it has " + std::to_string(format.nChannels) + " channels";
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX)
        return "its rate of " + std::to_string(format.nSamplesPerSec) + " Hz is outside " +
               std::to_string(DSBFREQUENCY_MIN) + " to " + std::to_string(DSBFREQUENCY_MAX) + " Hz";
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return "its block size of " + std::to_string(format.nBlockAlign) + " bytes does not fit its format";
    return {};
}

bool IsProgram(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FolderProblem(const std::string& folder)
{
    if (folder.empty())
        return {};
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    const std::string mend = "; name the folder that holds the show's " + lumivane::ShowFormat().PictureName(0) +
                             " and " + lumivane::kMusicFile;
    if (status.type() == fs::file_type::not_found)
        return "the folder " + Quoted(folder) + " does not exist" + mend;
    if (status.type() == fs::file_type::unknown || error)
        return "the folder " + Quoted(folder) + " cannot be looked at (" + error.message() + ")" + mend;
    if (status.type() != fs::file_type::directory)
        return Quoted(folder) + " is a file, not a folder" + mend;
    return {};
}

std::vector<std::string> PictureProblems(const std::string& folder, const lumivane::ShowFormat& format)
{
    std::vector<std::string> problems;
    for (int number = 0; number < format.pictures; ++number) {
        const std::string name = format.PictureName(number);
        const std::string path = PathIn(folder, name);
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary)) {
            if (file.GetErrorNumber() == ENOENT || file.GetErrorNumber() == ENOTDIR)
                problems.push_back(std::string(name) + " is missing; the picture before it stays up");
            else
                problems.push_back(std::string(name) + " cannot be shown: " + OpenProblem(file.GetErrorNumber()));
            continue;
        }
        file.Close();
        // The decoder reads it as the show will, and says why it would not draw all of it.
        FxPcxDecoder decoder;
        if (decoder.CheckFile(path.c_str(), kPageLines))
            continue;
        if (std::strcmp(decoder.GetReasonCode(), FxPcxDecoder::REASON_CUT) == 0)
            problems.push_back(std::string(name) + " is cut short: " + decoder.GetReason() +
                               "; below that the picture before it stays");
        else
            problems.push_back(std::string(name) + " cannot be shown: " + decoder.GetReason());
    }
    // A summary stands for two lines or more, never for one.
    if (problems.size() > kMaxPictureProblems + 1) {
        const std::size_t more = problems.size() - kMaxPictureProblems;
        problems.resize(kMaxPictureProblems);
        problems.push_back("and " + std::to_string(more) + " more pictures are missing or cannot be shown");
    }
    return problems;
}

std::string MusicProblem(const std::string& path)
{
    // The WAVE reader says why it refuses a file; the format's limits are the show's own.
    HMMIO file = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    if (WaveFileOpen(path.c_str(), &file, &format, &riff) != 0)
        return WaveFileFailureText();
    std::string problem = FormatProblem(*format);
    MMCKINFO data{};
    if (problem.empty()) {
        if (WaveFileSeekData(&file, &data, &riff) != 0)
            problem = WaveFileFailureText();
        else if (data.cksize < std::max<DWORD>(1, format->nBlockAlign))
            problem = "it holds no samples";
    }
    WaveFileClose(&file, &format);
    return problem;
}

std::string MusicConverterHint()
{
    const std::string tool = "lumivane-make-show";
    std::string name;
    if (const char* path = std::getenv("PATH")) {
        const std::string entries = path;
        for (std::size_t start = 0; name.empty() && start < entries.size();) {
            std::size_t end = std::min(entries.find(':', start), entries.size());
            if (end > start && IsProgram(fs::path(entries.substr(start, end - start)) / tool))
                name = tool;  // on PATH: the plain name is enough
            start = end + 1;
        }
    }
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Installed beside this program, or in the build tree beside app/.
    for (const fs::path& candidate : {self.parent_path() / tool, self.parent_path().parent_path() / "tools" / "makeshow" / tool})
        if (name.empty() && !error && IsProgram(candidate))
            name = candidate.string();
    if (name.empty())
        return {};
    return name + " --music converts it (see " + name + " --help)";
}
