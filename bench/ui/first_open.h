#pragma once
// The first opening of a page as a player meets it, in a fresh game: the
// pictures a page shows are drawn once per process, so each first opening
// is measured in a process of its own. The benchmark program runs itself
// with `--first-open [--cold]`: the child starts the game from its first
// scene in a real window, settles on the home page, times frames of the
// home page, then the frame that opens the page and the longest frame of
// the opening's slide-in, and prints one line. `--cold` turns drawing ahead
// off (the renderer's budget and the shop's icon warmer), so every picture
// the page shows is drawn in the frame that first shows it: the worst case.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/core.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace bench {

struct Opening {
    double homeMs = 0.0;         ///< a frame of the home page, on average
    double longestHomeMs = 0.0;  ///< the longest of as many frames of the home page
    double openMs = 0.0;         ///< the frame that opens the page
    double longestMs = 0.0;      ///< the longest frame of the opening, the first included
    int waiting = 0;             ///< pictures not drawn yet when the page opened
};

inline constexpr int kOpeningFrames = 40;  ///< frames of an opening (its slide-in and more)

inline double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

/// Times `homeFrames` frames of the home page, then `open` with the frame
/// after it and the kOpeningFrames frames of the opening.
inline Opening TimeOpening(const std::function<void()>& frame, const std::function<void()>& open,
                           int homeFrames = kOpeningFrames) {
    Opening o;
    for (int i = 0; i < homeFrames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double ms = MsSince(t0);
        o.homeMs += ms / homeFrames;
        o.longestHomeMs = std::max(o.longestHomeMs, ms);
    }
    o.waiting = eng::Texture::PendingCount();
    const auto t0 = std::chrono::steady_clock::now();
    open();
    frame();
    o.openMs = o.longestMs = MsSince(t0);
    for (int i = 1; i < kOpeningFrames; ++i) {
        const auto t1 = std::chrono::steady_clock::now();
        frame();
        o.longestMs = std::max(o.longestMs, MsSince(t1));
    }
    return o;
}

/// True when the program was asked to measure one first opening (and with
/// `cold`, whether drawing ahead is off).
inline bool FirstOpenChild(int argc, char** argv, bool& cold) {
    bool child = false;
    cold = false;
    for (int i = 1; i < argc; ++i) {
        child = child || std::strcmp(argv[i], "--first-open") == 0;
        cold = cold || std::strcmp(argv[i], "--cold") == 0;
    }
    return child;
}

/// In a child: drawing ahead off when `cold` (the renderer's budget now, the
/// shop's icon warmer as soon as the main scene has it). Call each frame
/// until the home page shows.
inline void HoldBackDrawingAhead(bool cold) {
    if (!cold) return;
    if (eng::Renderer* renderer = eng::Renderer::TryGet()) renderer->SetDrawAheadBudget(0.0);
    if (eng::GameObject* warmer = eng::SceneManager::ActiveScene().Find("ShopIconWarmer"))
        warmer->SetActive(false);
}

inline void PrintOpening(const Opening& o) {
    std::printf(
        "first-open home_ms=%.3f longest_home_ms=%.3f open_ms=%.3f longest_ms=%.3f waiting=%d\n",
        o.homeMs, o.longestHomeMs, o.openMs, o.longestMs, o.waiting);
    std::fflush(stdout);
}

/// Runs this program again `runs` times with --first-open [--cold] (no
/// shell between: the program's own file, its arguments as they are) and
/// reads their lines; a run that prints none is left out, said on stderr.
inline std::vector<Opening> FirstOpenings(bool cold, int runs) {
    std::vector<Opening> out;
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return out;
    for (int i = 0; i < runs; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            if (const int null = ::open("/dev/null", O_WRONLY); null >= 0)
                ::dup2(null, STDERR_FILENO);
            char flag[] = "--first-open", coldFlag[] = "--cold";
            char* args[] = {self, flag, cold ? coldFlag : nullptr, nullptr};
            ::execv(self, args);
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            break;
        }
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Opening o;
        const size_t at = text.find("first-open ");
        if (at != std::string::npos &&
            std::sscanf(text.c_str() + at,
                        "first-open home_ms=%lf longest_home_ms=%lf open_ms=%lf longest_ms=%lf "
                        "waiting=%d",
                        &o.homeMs, &o.longestHomeMs, &o.openMs, &o.longestMs, &o.waiting) == 5)
            out.push_back(o);
        else
            std::fprintf(stderr, "a first-open run printed no figures\n");
    }
    return out;
}

/// The median and the largest of one figure of `openings`.
inline void MedianAndMax(const std::vector<Opening>& openings, double Opening::*figure,
                         double& median, double& largest) {
    std::vector<double> v;
    for (const Opening& o : openings) v.push_back(o.*figure);
    std::sort(v.begin(), v.end());
    median = v.empty() ? 0.0 : v[v.size() / 2];
    largest = v.empty() ? 0.0 : v.back();
}

/// The medians of the figures of a first-open benchmark's runs.
struct OpeningMedians {
    double openMs = 0.0, longestMs = 0.0, homeMs = 0.0;
};

/// Writes the counters of a first-open benchmark's `runs` into `state`
/// (median and worst of the opening frame and of the longest frame, the
/// home-page frames, the pictures left to draw) and returns the medians.
inline OpeningMedians ReportOpenings(benchmark::State& state, const std::vector<Opening>& runs) {
    OpeningMedians medians;
    double median = 0.0, largest = 0.0;
    MedianAndMax(runs, &Opening::openMs, medians.openMs, largest);
    state.counters["open_frame_ms"] = medians.openMs;
    state.counters["worst_open_frame_ms"] = largest;
    MedianAndMax(runs, &Opening::longestMs, medians.longestMs, largest);
    state.counters["longest_frame_ms"] = medians.longestMs;
    state.counters["worst_longest_frame_ms"] = largest;
    MedianAndMax(runs, &Opening::homeMs, medians.homeMs, largest);
    state.counters["home_frame_ms"] = medians.homeMs;
    MedianAndMax(runs, &Opening::longestHomeMs, median, largest);
    state.counters["longest_home_frame_ms"] = median;
    double waiting = 0.0;
    for (const Opening& o : runs) waiting = std::max(waiting, double(o.waiting));
    state.counters["pictures_waiting"] = waiting;
    state.counters["runs"] = static_cast<double>(runs.size());
    return medians;
}

}  // namespace bench
