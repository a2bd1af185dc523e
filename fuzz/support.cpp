/*
 * Gives the fuzz targets an aborting check, a scratch folder for the process and a one-time log
 * switch. The first ScratchFile call makes the folder and a static destructor removes it, so an
 * abort leaves it behind.
 */
#include "support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"

namespace fuzz {
namespace {

struct Scratch {
    std::filesystem::path folder;
    Scratch() {
        // The process id keeps fuzz processes running side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("crestline-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

void Expect(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::filesystem::path ScratchFile(std::string_view name, std::string_view bytes) {
    static Scratch scratch;
    const std::filesystem::path file = scratch.folder / std::string(name);
    // Truncating drops the tail of a longer earlier input; the stream closes on return, so the
    // caller finds the bytes flushed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

void QuietLog() {
    static const bool once = [] {
        eng::SetLogQuiet(true);
        return true;
    }();
    (void)once;
}

}  // namespace fuzz
