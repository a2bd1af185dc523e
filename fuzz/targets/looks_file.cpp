// The environment looks (environment_looks.json) or the element looks
// (element_looks.json): any bytes either load or are refused with a message.

#include "level/element_templates.h"
#include "level/environment_looks.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
#if FUZZ_LOOKS_ENVIRONMENT
    const auto file = fuzz::ScratchFile("environment_looks.json", fuzz::Bytes(data, size));
    const game::LooksLoadResult result = game::ReadEnvironmentLooks(file);
#else
    const auto file = fuzz::ScratchFile("element_looks.json", fuzz::Bytes(data, size));
    const game::ElementLooksResult result = game::ReadElementLooks(file);
#endif
    fuzz::Expect(result.ok || !result.error.empty(), "a refused file says why");
    return 0;
}
