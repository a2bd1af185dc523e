#pragma once
// What the audio system shares with clips and sources: the generation of the
// open OpenAL device (0 when none) and the release of device objects. Names
// made by an older generation died with their device and are never reused.

#include <cstdint>

namespace eng::internal {

/// Generation of the device that is open now, 0 when there is none.
uint64_t CurrentAudioGeneration();
/// Deletes an OpenAL buffer if it belongs to the open device.
void ReleaseAlBuffer(unsigned buffer, uint64_t generation);
/// Hands an OpenAL source back to the system: it is stopped at the next
/// sync (or at once when the system is gone, then it is simply forgotten).
void QueueAlSourceRelease(unsigned source, uint64_t generation);
/// Stops and pools every queued source now.
void FlushPendingReleases();

}  // namespace eng::internal
