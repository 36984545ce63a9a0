// Runs a harness over files given on the command line, or over every file of
// the folders given: how the corpora are replayed without libFuzzer.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {

void RunFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    // Printed before the harness runs, so that after a crash the last name on stderr is the input
    // that caused it.
    std::fprintf(stderr, "%s\n", p.string().c_str());
    // For an empty file the size is 0 and the pointer may be null.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path p(argv[i]);
        if (fs::is_directory(p)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
            // A directory iterator promises no order; sorting makes each replay run the same
            // sequence. Subfolders are not entered.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                RunFile(f);
                ++count;
            }
        } else if (fs::is_regular_file(p)) {
            RunFile(p);
            ++count;
        } else {
            // A bad argument ends the run at once, after the inputs of earlier arguments have
            // already run.
            std::fprintf(stderr, "No such file or folder: %s\n", argv[i]);
            return 2;
        }
    }
    // An empty folder must not pass for a successful replay, hence a failing exit code.
    if (count == 0) {
        std::fprintf(stderr, "No input to replay.\n");
        return 2;
    }
    std::fprintf(stderr, "%d inputs replayed.\n", count);
    return 0;
}
