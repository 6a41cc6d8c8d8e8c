// Runs a libFuzzer entry point without libFuzzer: every file named on the command
// line (or found in a named folder), then a fixed number of pseudo-random inputs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void runFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        if (stat(argv[i], &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (DIR* dir = opendir(argv[i])) {
                while (dirent* e = readdir(dir)) {
                    if (e->d_name[0] != '.')
                        runFile(std::string(argv[i]) + "/" + e->d_name);
                }
                closedir(dir);
            }
        } else {
            runFile(argv[i]);
        }
    }
    std::mt19937 rng(12345);
    for (int n = 0; n < 20000; ++n) {
        std::vector<uint8_t> buf(rng() % 512);
        for (auto& b : buf)
            b = static_cast<uint8_t>(rng());
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("standalone fuzz driver: done\n");
    return 0;
}
