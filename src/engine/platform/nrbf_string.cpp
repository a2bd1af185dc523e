/*
 * Writes and reads a byte stream that wraps a single UTF-8 string. Write checks the size and the
 * text before it builds anything, and Read walks the same layout from front to back, returning an
 * error at the first mismatch. Both share the header constants, the size limit and IsValidUtf8, so
 * a change to one side of the layout must be made on the other too.
 */
#include "engine/platform/nrbf_string.h"

namespace eng {
namespace {

constexpr uint8_t kSerializedStreamHeader = 0;
constexpr uint8_t kBinaryObjectString = 6;
constexpr uint8_t kMessageEnd = 11;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
// Five groups of seven bits hold 35 bits, enough for the 31 bits of a non-negative int32 length.
constexpr std::size_t kMaxPrefixBytes = 5;
// Record type, root id, header id, major and minor version.
constexpr std::size_t kHeaderBytes = 1 + 4 * 4;
// Record type and object id of the string record.
constexpr std::size_t kStringRecordBytes = 1 + 4;

// Low byte first. The shifts work on the unsigned form so that negative values are well defined:
// -1 becomes four 0xFF bytes.
void PutInt32(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

// The caller must have checked that four bytes exist from `at`. The inner cast to uint8_t keeps a
// byte of 0x80 or more from being sign-extended over the higher bits.
int32_t GetInt32(std::string_view bytes, std::size_t at) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

// Must agree with the prefix loop in Write, since the size check relies on it: 127 takes one byte,
// 128 takes two, 16384 takes three.
std::size_t PrefixBytes(std::size_t length) {
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

NrbfResult Fail(NrbfError error) {
    return NrbfResult{error, {}};
}

}  // namespace

bool NrbfString::IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        uint32_t code = 0;
        // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and
        // is refused, so each character has one accepted spelling.
        uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;  // continuation byte or 0xF8..0xFF as a lead
        }
        // i + extra is the index of the last byte needed. With E2 82 at the end of the input, 0 +
        // 2 >= 2 stops the loop below from reading past the end.
        if (i + extra >= bytes.size()) return false;  // sequence cut short
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum) return false;                    // overlong form
        if (code > 0x10FFFF) return false;                   // beyond Unicode
        if (code >= 0xD800 && code <= 0xDFFF) return false;  // UTF-16 surrogate
        i += extra + 1;
    }
    return true;
}

NrbfResult NrbfString::Write(std::string_view value) {
    // The final 1 is the MessageEnd byte. The longest value that fits is 1048550 bytes: 1048576
    // less 17 for the header, 5 for the record, 3 for the prefix and 1 for the end.
    const std::size_t total =
        kHeaderBytes + kStringRecordBytes + PrefixBytes(value.size()) + value.size() + 1;
    if (total > kMaxStreamBytes) return Fail(NrbfError::TooLarge);
    if (!IsValidUtf8(value)) return Fail(NrbfError::BadUtf8);

    NrbfResult result;
    std::string& out = result.text;
    out.reserve(total);
    out += static_cast<char>(kSerializedStreamHeader);
    PutInt32(out, kObjectId);  // root id
    PutInt32(out, kHeaderId);
    PutInt32(out, kMajorVersion);
    PutInt32(out, kMinorVersion);
    out += static_cast<char>(kBinaryObjectString);
    PutInt32(out, kObjectId);
    std::size_t length = value.size();
    // Runs at least once, so an empty string still gets its single zero length byte. A length of
    // 300 is written as 0xAC 0x02.
    do {
        uint8_t byte = length & 0x7F;
        length >>= 7;
        if (length != 0) byte |= 0x80;
        out += static_cast<char>(byte);
    } while (length != 0);
    out.append(value);
    out += static_cast<char>(kMessageEnd);
    return result;
}

NrbfResult NrbfString::Read(std::string_view stream) {
    if (stream.size() > kMaxStreamBytes) return Fail(NrbfError::TooLarge);
    if (stream.empty()) return Fail(NrbfError::Truncated);
    // Tested before the header's full size, so short input of another kind is reported as
    // BadHeader and not as Truncated.
    if (static_cast<uint8_t>(stream[0]) != kSerializedStreamHeader)
        return Fail(NrbfError::BadHeader);
    if (stream.size() < kHeaderBytes) return Fail(NrbfError::Truncated);
    const int32_t rootId = GetInt32(stream, 1);
    // Accepts any positive root id, although Write uses only kObjectId; the string record must
    // then repeat the same id.
    if (rootId <= 0 || GetInt32(stream, 5) != kHeaderId || GetInt32(stream, 9) != kMajorVersion ||
        GetInt32(stream, 13) != kMinorVersion) {
        return Fail(NrbfError::BadHeader);
    }

    std::size_t at = kHeaderBytes;
    if (at >= stream.size()) return Fail(NrbfError::Truncated);
    if (static_cast<uint8_t>(stream[at]) != kBinaryObjectString) return Fail(NrbfError::NotAString);
    if (stream.size() < at + kStringRecordBytes) return Fail(NrbfError::Truncated);
    if (GetInt32(stream, at + 1) != rootId) return Fail(NrbfError::BadObjectId);
    at += kStringRecordBytes;

    // Length prefix: seven bits per byte, low bits first, at most five bytes,
    // and the value must fit a non-negative int32.
    uint64_t length = 0;
    for (std::size_t k = 0;; ++k) {
        // Reached when the fifth byte still has its continuation bit set, which also keeps the
        // shift below at 28 or less.
        if (k == kMaxPrefixBytes) return Fail(NrbfError::BadLength);
        if (at >= stream.size()) return Fail(NrbfError::Truncated);
        const auto byte = static_cast<uint8_t>(stream[at++]);
        // Needs 64 bits: the fifth byte can set bits up to 34, which a 32-bit value would lose
        // before the range check sees them.
        length |= static_cast<uint64_t>(byte & 0x7F) << (7 * k);
        if ((byte & 0x80) == 0) break;
    }
    if (length > 0x7FFFFFFFu) return Fail(NrbfError::BadLength);
    // Compares with the bytes left instead of adding to `at`. The subtraction cannot wrap, because
    // the loop never moves `at` past the size.
    if (length > stream.size() - at) return Fail(NrbfError::LengthPastEnd);

    const std::string_view value = stream.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    if (!IsValidUtf8(value)) return Fail(NrbfError::BadUtf8);
    if (at >= stream.size() || static_cast<uint8_t>(stream[at]) != kMessageEnd) {
        return Fail(NrbfError::MissingEnd);
    }
    // `at` is the index of the MessageEnd byte, so a stream that stops right there gives zero
    // trailing bytes.
    return NrbfResult{NrbfError::None, std::string(value), stream.size() - (at + 1)};
}

std::string_view NrbfString::ErrorText(NrbfError error) {
    switch (error) {
        case NrbfError::None:
            return "no error";
        case NrbfError::TooLarge:
            return "stream larger than 1 MiB";
        case NrbfError::Truncated:
            return "stream ends inside a record";
        case NrbfError::BadHeader:
            return "not an MS-NRBF stream header";
        case NrbfError::NotAString:
            return "root object is not a string";
        case NrbfError::BadObjectId:
            return "string object id differs from the root id";
        case NrbfError::BadLength:
            return "string length prefix is malformed";
        case NrbfError::LengthPastEnd:
            return "string length runs past the end of the stream";
        case NrbfError::BadUtf8:
            return "string is not valid UTF-8";
        case NrbfError::MissingEnd:
            return "no MessageEnd record after the string";
    }
    return "unknown error";
}

}  // namespace eng
