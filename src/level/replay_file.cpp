/*
 * Turns a Replay into a compact byte string and back. Encode writes the fields in a fixed order
 * through Writer and ends with a hash of all the bytes before it. DecodeReplay checks size, magic,
 * version and that hash, then reads the fields in the same order through Reader, so a change of
 * order or width on one side has to be made on the other. A refusal returns a message and no
 * replay.
 */
#include "level/replay_file.h"

#include <cstring>

namespace game {
namespace {

constexpr const char (&kMagic)[4] = Replay::kMagic;

// Each byte is xored in before the multiplication, and the unsigned product is meant to wrap.
// Stored digests depend on both constants.
uint64_t Fnv(const void* data, size_t size, uint64_t hash = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class Writer {
  public:
    void Byte(uint8_t b) { m_out.push_back(static_cast<char>(b)); }
    // Lowest byte first, by shifting, so the file does not depend on the machine's byte order.
    void Fixed64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC
    // 02. Values below 128 take one byte, the largest ten.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    // Zigzag keeps small negative numbers short: 0, -1, 1, -2 become 0, 1, 2, 3. Written plainly,
    // -1 would take ten bytes.
    void Signed(int64_t v) {
        Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    void Text(std::string_view s) {
        Varint(s.size());
        m_out.append(s);
    }
    std::string& bytes() { return m_out; }

  private:
    std::string m_out;
};

class Reader {
  public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    size_t left() const { return m_bytes.size() - m_at; }
    uint8_t Byte() {
        if (m_at >= m_bytes.size()) return Fail();
        return static_cast<uint8_t>(m_bytes[m_at++]);
    }
    uint64_t Fixed64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(Byte()) << (8 * i);
        return v;
    }
    // Reads at most ten bytes; if the tenth still announces another, the read fails instead of
    // shifting past 64 bits.
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte();
            if (!m_ok) return 0;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail();
    }
    int64_t Signed() {
        const uint64_t v = Varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // A value outside 32 bits fails the read instead of being cut to a different number.
    int32_t Int32() {
        const int64_t v = Signed();
        if (v < INT32_MIN || v > INT32_MAX) return static_cast<int32_t>(Fail());
        return static_cast<int32_t>(v);
    }
    std::string Text(size_t maxLength) {
        const uint64_t n = Varint();
        // Tested before the copy, so a garbled length neither allocates much nor reaches past the
        // end.
        if (!m_ok || n > maxLength || n > left()) return Fail(), std::string();
        std::string s(m_bytes.substr(m_at, n));
        m_at += n;
        return s;
    }

  private:
    // Moving to the end makes every later Byte() fail too, so a caller can read many fields and
    // test ok() once. The returned zero stands in for the value.
    uint8_t Fail() {
        m_ok = false;
        m_at = m_bytes.size();
        return 0;
    }
    std::string_view m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

}  // namespace

uint64_t ReplayCar::Digest() const {
    // The order is part of the digest: adding or moving a field makes DecodeReplay refuse replays
    // written before.
    const int32_t fields[] = {car, carLevel,   body,           wheel,     flag,
                              fx,  levelsDone, opponentNation, homeNation};
    return Fnv(fields, sizeof fields);
}

std::string OtherRunVersionReason(uint8_t version, const char* kind) {
    return std::string("it was recorded by ") +
           (version < Replay::kVersion ? "an older" : "a newer") + " version of the game (" + kind +
           " version " + std::to_string(version) + ", this game plays version " +
           std::to_string(Replay::kVersion) + "), whose runs do not play out the same here";
}

const char* ToString(ReplayOutcome outcome) {
    switch (outcome) {
        case ReplayOutcome::Won:
            return "won";
        case ReplayOutcome::Failed:
            return "failed";
        case ReplayOutcome::None:
            break;
    }
    return "no result";
}

std::string Replay::Encode() const {
    Writer w;
    for (char c : kMagic) w.Byte(static_cast<uint8_t>(c));
    w.Byte(kVersion);
    w.Fixed64(contentDigest);
    w.Fixed64(car.Digest());
    // Cut to the length the reader accepts; Reader::Text fails on a longer one.
    w.Text(levelName.substr(0, kMaxLevelName));
    w.Byte(generated ? 1 : 0);
    w.Varint(seed);
    for (int32_t v : {car.car, car.carLevel, car.body, car.wheel, car.flag, car.fx, car.levelsDone,
                      car.opponentNation, car.homeNation})
        w.Signed(v);
    w.Varint(static_cast<uint64_t>(startFrame));
    w.Varint(static_cast<uint64_t>(resultFrame));
    w.Byte(static_cast<uint8_t>(outcome));
    w.Fixed64(resultStateHash);
    w.Varint(events.size());
    // Each event stores its distance from the one before, with the direction in the lowest bit, so
    // frames must not go backwards. Down at 100 and up at 130 become 201 and 60, taking two bytes
    // and one.
    int64_t previous = 0;
    for (const ReplayEvent& e : events) {
        w.Varint((static_cast<uint64_t>(e.frame - previous) << 1) | (e.down ? 1u : 0u));
        previous = e.frame;
    }
    // Taken before the hash itself is appended, to match body in DecodeReplay.
    const uint64_t check = Fnv(w.bytes().data(), w.bytes().size());
    w.Fixed64(check);
    return std::move(w.bytes());
}

ReplayRead DecodeReplay(std::string_view bytes) {
    ReplayRead read;
    auto fail = [&](std::string why) {
        read.replay.reset();
        read.error = std::move(why);
        return read;
    };
    if (bytes.size() > Replay::kMaxBytes)
        return fail("it is larger than a replay can be (" + std::to_string(bytes.size()) +
                    " bytes, at most " + std::to_string(Replay::kMaxBytes) + ")");
    if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail("it is not a Crestline replay (it does not start with \"CRPL\")");
    // Tested ahead of the check digest, so a replay of another version is reported as such and its
    // layout is not relied on. The size test above guarantees that this byte exists.
    if (const uint8_t version = static_cast<uint8_t>(bytes[4]); version != Replay::kVersion)
        return fail(OtherRunVersionReason(version, "replay"));
    if (bytes.size() < 8 + 5 + 16)
        return fail("it is cut short (" + std::to_string(bytes.size()) + " bytes)");
    const std::string_view body = bytes.substr(0, bytes.size() - 8);
    Reader tail(bytes.substr(bytes.size() - 8));
    if (tail.Fixed64() != Fnv(body.data(), body.size()))
        return fail("its bytes are damaged or cut short (the check digest does not match)");

    Reader r(body.substr(5));
    Replay replay;
    replay.contentDigest = r.Fixed64();
    const uint64_t carDigest = r.Fixed64();
    replay.levelName = r.Text(Replay::kMaxLevelName);
    replay.generated = r.Byte() != 0;
    replay.seed = r.Varint();
    for (int32_t* v : {&replay.car.car, &replay.car.carLevel, &replay.car.body, &replay.car.wheel,
                       &replay.car.flag, &replay.car.fx, &replay.car.levelsDone,
                       &replay.car.opponentNation, &replay.car.homeNation})
        *v = r.Int32();
    const uint64_t start = r.Varint();
    const uint64_t result = r.Varint();
    const uint8_t outcome = r.Byte();
    replay.resultStateHash = r.Fixed64();
    const uint64_t count = r.Varint();
    if (!r.ok()) return fail("it is cut short inside its header");
    constexpr uint64_t kMaxFrame = uint64_t{1} << 40;
    if (start > kMaxFrame || result > kMaxFrame || start > result)
        return fail("its start and result frames are out of order");
    if (outcome > 2) return fail("its outcome is unknown (" + std::to_string(outcome) + ")");
    if (replay.levelName.empty()) return fail("it names no level");
    if (carDigest != replay.car.Digest()) return fail("its car digest does not match its car");
    // Every event takes at least one byte.
    if (count > r.left()) return fail("it claims more touch events than it holds");
    replay.startFrame = static_cast<int64_t>(start);
    replay.resultFrame = static_cast<int64_t>(result);
    replay.outcome = static_cast<ReplayOutcome>(outcome);
    replay.events.reserve(count);
    uint64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t v = r.Varint();
        if (!r.ok()) return fail("it is cut short inside its touch events");
        frame += v >> 1;
        // Tested on every event: frame is at most 2^40 before each addition and a step is below
        // 2^63, so the sum cannot wrap round and slip through.
        if (frame > result) return fail("a touch event lies after the recorded result");
        replay.events.push_back({static_cast<int64_t>(frame), (v & 1) != 0});
    }
    // A count lower than the events stored would otherwise drop the rest silently.
    if (r.left() != 0) return fail("it holds bytes after its touch events");
    read.replay = std::move(replay);
    return read;
}

}  // namespace game
