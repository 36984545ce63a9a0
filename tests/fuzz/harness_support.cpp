/*
 * Gives a fuzz harness one scratch folder per process, whole-file reads and writes, and a way to
 * stop the run. PathOf goes through Folder, so the first path asked for creates the directory.
 */
#include "fuzz/harness_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

struct ScratchFolder
{
    ScratchFolder()
    {
        path = (fs::temp_directory_path() / ("vantrel-fuzz-" + std::to_string(getpid()))).string();
        fs::create_directories(path);
    }
    ~ScratchFolder()
    {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

} // namespace

const std::string& Folder()
{
    static ScratchFolder folder;
    return folder.path;
}

std::string PathOf(const char* name)
{
    return (fs::path(Folder()) / name).string();
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Fail(const char* what)
{
    std::fprintf(stderr, "Harness check failed: %s\n", what);
    // abort runs no static destructors, so the folder and the failing input stay on disk.
    std::abort();
}

} // namespace fuzz
