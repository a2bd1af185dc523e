#pragma once
// Shared by the fuzz targets: the libFuzzer entry's signature, a check that
// aborts (so the fuzzer and the corpus replay both report it) and a scratch
// file for readers that only take a path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

/// Aborts with `what` when `condition` is false: a broken promise of a reader.
void Expect(bool condition, const char* what);

/// The bytes as a view.
inline std::string_view Bytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A file of this process's scratch folder holding exactly `bytes` (the same
/// path each call; the folder goes when the process ends normally).
std::filesystem::path ScratchFile(std::string_view name, std::string_view bytes);

/// Keeps the readers' info lines off the output.
void QuietLog();

}  // namespace fuzz
