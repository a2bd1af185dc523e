#pragma once
// Internet reachability as the game sees it. The desktop build is online
// unless started with --offline (main calls SetOffline) or a test says so.

namespace eng {

class Reachability {
  public:
    static bool IsInternetReachable();
    static void SetOffline(bool offline);
};

}  // namespace eng
