/*
 * Turns the argument list into an Options record, or into an error text for the first bad
 * argument, and holds the usage text. The parser walks the arguments once from left to right: each
 * branch recognises one option by its exact spelling, takes the values after it through a shared
 * helper that moves the index on, and checks them on the spot. The first failure ends the walk, so
 * a failed result carries options that are only partly filled. Combinations of options are not
 * compared with one another. A repeated option keeps the last value given, except for button
 * presses, which add up.
 */
#include "command_line.h"

#include <charconv>

namespace game {
namespace {

// Accepts the text only when the whole of it is one number that fits T: "12" passes, "12x" stops
// before the end, and "" or a value too large for T sets an error code. from_chars skips no
// leading space, takes no plus sign and ignores the locale. After "12x" the 12 is already in out,
// so callers must test the result before using it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Only the program name is inserted at run time. The list is kept by hand: an option added to
// ParseCommandLine shows up here only when its lines are added too, and the defaults quoted here
// repeat values that are set elsewhere.
std::string UsageText(const std::string& program) {
    return "Usage: " + program + " [options]\n"
           "Crestline: a one-finger physics racing game.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window or audio device, on a virtual clock\n"
           "                       at 60 frames per second, as fast as the machine allows\n"
           "  --headless-full      --headless, yet doing what a window does for the picture and\n"
           "                       the sound (background, camera, tyre tracks, motor sound) that\n"
           "                       a headless run skips: the game plays the same either way\n"
           "  --frames N           quit cleanly after N frames (saves happen as on a normal quit)\n"
           "  --seed S             seed the random source (an unsigned integer)\n"
           "  --data-dir DIR       keep saves and preferences in DIR instead of\n"
           "                       $XDG_DATA_HOME/crestline (~/.local/share/crestline)\n"
           "  --content-dir DIR    read the game content from DIR (default: share/crestline\n"
           "                       beside an installed program's bin folder, else the\n"
           "                       data folder of the program's source tree)\n"
           "  --offline            behave as if there were no internet connection\n"
           "  --screenshot PATH    write a PNG of the last frame to PATH (windowed runs)\n"
           "  --start-level        start the next level at once; in a window the game then\n"
           "                       goes on by itself after each result (the win popup\n"
           "                       collects, the lose popup takes no thanks)\n"
           "  --ui                 a UI bot presses the screens' buttons (the home page's\n"
           "                       start, every popup's way on) as a player would; with\n"
           "                       --bot the whole game loop plays itself\n"
           "  --bot-videos take|decline\n"
           "                       whether the UI bot watches the rewarded videos it is\n"
           "                       offered (triple reward, continue, items; default take)\n"
           "  --record-guide N DIR record guide video N (0: righting the car, 1: a climb,\n"
           "                       2: an obstacle) from real play into DIR and quit\n"
           "                       (windowed; scripts/record-guides records all three)\n"
           "  --level NAME         play the level NAME first (a file of the content's levels\n"
           "                       folder, e.g. Level_10 or Tournament_CN) instead of the next level\n"
           "  --start-tournament N start the tournament race against nation N (an index of\n"
           "                       the nation list, from 0) at once, as --start-level does\n"
           "  --bot hold|smart     let a driving bot hold the finger down ('smart' also\n"
           "                       lifts it in the air to land level)\n"
           "  --report PATH        at exit, write a JSON summary of the run to PATH\n"
           "                       (in races also raceRank and the opponents' nickname,\n"
           "                       nation, rank and finished; stateHash digests every\n"
           "                       physics body's position, angle and velocity at exit;\n"
           "                       trackDigest, trackKeys and trackPatterns describe the\n"
           "                       live level's ground and obstacle placements; coinsEarned\n"
           "                       and coinsSpent, videosWatched and itemsUnlocked count\n"
           "                       the run's gains; results lists each level result with\n"
           "                       its level, won, seconds from the level's start, the\n"
           "                       coins its result screen paid and the stateHash at it)\n"
           "  --levels N           play N levels in a row (implies --start-level; headless\n"
           "                       too goes on after each result) and quit after the Nth\n"
           "                       result; each result is logged with the resident memory;\n"
           "                       with --ui the bot goes home between levels, presses start\n"
           "                       there and visits the shop and the garage on the way when\n"
           "                       the coins buy something (coinsSpent)\n"
           "  --check-content [DIR]\n"
           "                       check every content file of DIR (default: the content\n"
           "                       folder) and the references between them, print every\n"
           "                       problem found and exit: 0 clean, 1 with problems\n"
           "  --ads ready|none|abort\n"
           "                       rewarded videos and interstitials are watched to the end,\n"
           "                       are not available, or are closed early (beats \"ads\" of\n"
           "                       publisher.json in the data folder and CRESTLINE_ADS)\n"
           "  --press NAME[@S]     press the button named NAME (as a mouse click would) once it\n"
           "                       is shown, from S seconds of game time on; may be repeated\n"
           "  --cheats             place the developer menu's DEV button at the left edge of the\n"
           "                       screen (F10 opens and closes the menu in every run)\n"
           "  --record FILE        write the replay of the first level run to FILE (at its\n"
           "                       result); the game also keeps each level's best run itself\n"
           "  --replay FILE        play the run of the replay FILE (headless or in a window)\n"
           "                       on a fresh temporary data folder unless --data-dir is given;\n"
           "                       exits 0 when it ends as recorded (outcome, frame, stateHash),\n"
           "                       1 when it does not or the replay cannot be played\n"
           "  --track CODE         play the generated track of the track CODE first (as in\n"
           "                       5WE9-M1SJ: shown on the win popup of a generated track)\n"
           "  --edit-level PATH    open the level file PATH in the level editor (ground keys,\n"
           "                       checkpoints, diamonds, obstacle patterns, undo and redo,\n"
           "                       Ctrl+S saves through the content check, Space test-drives\n"
           "                       from the camera's position); --frames and --screenshot apply\n";
}

// Expects the arguments without the program name, because index 0 is already matched as an option.
// An empty list is valid and gives the defaults of Options.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Returns a copy of the whole result, so "return fail(...)" leaves the parser with the message
    // set.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and steps the index over it, so the loop does not read it again
        // as an option. False, with out untouched, when the list ends first.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after the help flag, so a bad option later in the list still gives an
        // error.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--headless-full") {
            // The full variant sets plain headless too, so code that tests only that flag covers
            // both.
            o.headless = true;
            o.headlessFull = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--start-level") {
            o.startLevel = true;
        } else if (a == "--ui") {
            o.ui = true;
        } else if (a == "--bot-videos") {
            if (!value(o.botVideos) || (o.botVideos != "take" && o.botVideos != "decline"))
                return fail("--bot-videos needs 'take' or 'decline'");
        } else if (a == "--record-guide") {
            // Two values follow this option: "--record-guide 1 out" moves the index first to "1"
            // and then to "out", so the number has to be taken before the folder.
            if (!value(v)) return fail("--record-guide needs a clip number (0, 1 or 2) and a folder");
            if (!ParseNumber(v, o.recordGuide) || o.recordGuide < 0 || o.recordGuide > 2)
                return fail("--record-guide needs a clip number of 0, 1 or 2, got '" + v + "'");
            if (!value(o.recordGuideDir) || o.recordGuideDir.empty())
                return fail("--record-guide needs a folder after the clip number");
        } else if (a == "--frames") {
            if (!value(v)) return fail("--frames needs a number");
            // Negative numbers are refused because −1 is the default that stands for no limit; 0
            // passes.
            if (!ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a non-negative number, got '" + v + "'");
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            // Parsed into a plain integer first, because from_chars cannot fill an optional. The
            // seed stays empty unless a number was given, which keeps "--seed 0" distinct from no
            // seed at all. A minus sign is refused, as the type is unsigned.
            uint64_t s = 0;
            if (!ParseNumber(v, s)) return fail("--seed needs an unsigned integer, got '" + v + "'");
            o.seed = s;
        } else if (a == "--data-dir") {
            // An empty argument is refused as well, since an empty string is how Options says that
            // no folder was given.
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--content-dir") {
            if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content-dir needs a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath) || o.screenshotPath.empty()) return fail("--screenshot needs a file path");
        } else if (a == "--report") {
            if (!value(o.reportPath) || o.reportPath.empty()) return fail("--report needs a file path");
        } else if (a == "--level") {
            if (!value(o.level) || o.level.empty()) return fail("--level needs a level name (e.g. Level_03, Tournament_CN)");
        } else if (a == "--start-tournament") {
            if (!value(v)) return fail("--start-tournament needs a nation index");
            // Only the lower bound can be checked here, as the nation list is not available to the
            // parser.
            if (!ParseNumber(v, o.startTournament) || o.startTournament < 0)
                return fail("--start-tournament needs a nation index of 0 or more, got '" + v + "'");
            o.startLevel = true;
        } else if (a == "--bot") {
            if (!value(o.bot)) return fail("--bot needs 'hold' or 'smart'");
            if (o.bot != "hold" && o.bot != "smart") return fail("--bot needs 'hold' or 'smart', got '" + o.bot + "'");
        } else if (a == "--levels") {
            if (!value(v)) return fail("--levels needs a number");
            // Zero is refused because in Options it stands for no limit.
            if (!ParseNumber(v, o.levels) || o.levels < 1) return fail("--levels needs a number of 1 or more, got '" + v + "'");
            o.startLevel = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder is optional, so the next argument is taken only when it does not begin
            // with "--": "--check-content data" takes "data", while "--check-content --ui" leaves
            // the flag for the next turn of the loop. rfind from position 0 looks at the start of
            // the string only.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.checkContentDir = args[++i];
        } else if (a == "--ads") {
            if (!value(o.ads)) return fail("--ads needs 'ready', 'none' or 'abort'");
            if (o.ads != "ready" && o.ads != "none" && o.ads != "abort")
                return fail("--ads needs 'ready', 'none' or 'abort', got '" + o.ads + "'");
        } else if (a == "--cheats") {
            o.cheats = true;
        } else if (a == "--press") {
            if (!value(v) || v.empty()) return fail("--press needs a button name, as in NextButton@12.5");
            Options::Press press;
            // The last '@' separates name and time, so a name may contain one itself if a time
            // follows: "A@B@2" gives the button "A@B" and 2 seconds. Without any '@' the position
            // is npos, substr takes the whole text and atSeconds stays 0.
            const size_t at = v.rfind('@');
            press.button = v.substr(0, at);
            if (press.button.empty()) return fail("--press needs a button name before '@', got '" + v + "'");
            if (at != std::string::npos) {
                const std::string seconds = v.substr(at + 1);
                // Written as a negated comparison so that "nan", which from_chars accepts for a
                // double, is refused too. "Button@" also fails, because the empty text after '@'
                // is not a number.
                if (!ParseNumber(seconds, press.atSeconds) || !(press.atSeconds >= 0.0))
                    return fail("--press needs a time of zero or more seconds after '@', got '" + seconds + "'");
            }
            o.presses.push_back(std::move(press));
        } else if (a == "--record") {
            if (!value(o.recordPath) || o.recordPath.empty()) return fail("--record needs a file path");
        } else if (a == "--replay") {
            if (!value(o.replayPath) || o.replayPath.empty()) return fail("--replay needs a replay file");
        } else if (a == "--edit-level") {
            if (!value(o.editLevelPath) || o.editLevelPath.empty()) return fail("--edit-level needs a level file");
        } else if (a == "--track") {
            if (!value(o.trackCode) || o.trackCode.empty()) return fail("--track needs a track code, as in 5WE9-M1SJ");
        } else {
            // There are no free-standing arguments, so a stray file name ends here, and so does
            // "--frames=10", since option names are compared whole.
            return fail("unknown option '" + a + "'");
        }
    }
    return result;
}

}  // namespace game
