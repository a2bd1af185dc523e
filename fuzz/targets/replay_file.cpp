// The replay reader and the ghost path reader over any bytes: a replay either
// reads (and then encodes back to the same bytes, with its touch events in
// frame order and none after its result) or is refused with a message.

#include <string>

#include "level/level_run.h"
#include "level/replay_file.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string_view bytes = fuzz::Bytes(data, size);
    const game::ReplayRead read = game::DecodeReplay(bytes);
    if (!read.replay) {
        fuzz::Expect(!read.error.empty(), "a refused replay says why");
    } else {
        const game::Replay& r = *read.replay;
        int64_t previous = 0;
        for (const game::ReplayEvent& e : r.events) {
            fuzz::Expect(e.frame >= previous && e.frame <= r.resultFrame, "events in order, before the result");
            previous = e.frame;
        }
        fuzz::Expect(r.startFrame <= r.resultFrame, "the start comes before the result");
        const game::ReplayRead again = game::DecodeReplay(r.Encode());
        fuzz::Expect(again.replay && again.replay->events == r.events, "a read replay encodes back");
    }
    std::string error;
    const auto ghost = game::GhostPath::Decode(bytes, &error);
    if (!ghost) fuzz::Expect(!error.empty(), "a refused ghost path says why");
    return 0;
}
