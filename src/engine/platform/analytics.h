#pragma once
// The analytics sink: after Initialize, each event is appended as one JSON
// line {"event":name,"time":unix seconds,...fields} to "analytics.jsonl" in
// the data folder. Events before Initialize, or while the data folder is
// unusable, are dropped (the first such drop is logged). Main thread only.

#include <nlohmann/json.hpp>
#include <string_view>

namespace eng {

class Analytics {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    /// At Initialize a file larger than this is moved to "analytics.jsonl.1".
    static constexpr std::size_t kRotateBytes = 8u << 20;  ///< bytes

    static void Initialize();
    static bool IsInitialized();
    /// Appends one event; `fields` is a JSON object of extra members, e.g.
    /// {{"level", "L_3"}}. Fields named "event" or "time" are not written.
    static void Event(std::string_view name,
                      const nlohmann::json& fields = nlohmann::json::object());
    /// Back to the state before Initialize (tests, shutdown).
    static void Shutdown();
};

}  // namespace eng
