// A scratch folder for fuzz targets that must hand their input to a reader as a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fennic::fuzz {

// One folder per process with the input file and one output file, removed at exit.
class Scratch {
public:
    Scratch(const char* inputName, const char* outputName)
    {
        char name[] = "/tmp/fennic-fuzz-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        m_folder = name;
        input = m_folder + "/" + inputName;
        output = m_folder + "/" + outputName;
    }
    ~Scratch()
    {
        std::remove(input.c_str());
        std::remove(output.c_str());
        rmdir(m_folder.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Replaces the input file's contents with the fuzzer's bytes.
    void WriteInput(const std::uint8_t* data, std::size_t size) const { Write(input, data, size); }
    // The same for the output file, for targets that read two files.
    void WriteOutput(const std::uint8_t* data, std::size_t size) const { Write(output, data, size); }

    std::string input;
    std::string output;

private:
    static void Write(const std::string& path, const std::uint8_t* data, std::size_t size)
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
            std::abort();
    }

    std::string m_folder;
};

}  // namespace fennic::fuzz
