/*
 * Answers from one process-wide flag that starts as online; no network is probed.
 */
#include "engine/platform/reachability.h"

namespace eng {
namespace {
bool g_offline = false;
}  // namespace

bool Reachability::IsInternetReachable() {
    return !g_offline;
}

void Reachability::SetOffline(bool offline) {
    g_offline = offline;
}

}  // namespace eng
