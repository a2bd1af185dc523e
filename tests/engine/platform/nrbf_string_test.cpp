/*
 * Checks both directions of a byte format that carries one string: 22 fixed bytes, a length in
 * 7-bit groups, the UTF-8 text and an end byte of 0x0B. Expected streams are spelled out by hand,
 * so a mistake shared by writer and reader would still show. Write and Read both return an
 * NrbfResult whose error has to be checked before its text is used.
 */
#include "engine/platform/nrbf_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Takes ints because values above 0x7F would be a narrowing error in a braced list of signed
// chars. Appending one char at a time also keeps zero bytes, which a C string would end at.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

// Header (root id 1, header id -1, version 1.0) and the string record's type
// and object id 1: the 22 bytes in front of every length prefix.
const std::string kPrefix =
    Bytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00});

TEST(NrbfString, WritesTheExactStreamForAShortString) {
    const NrbfResult written = NrbfString::Write("abc");
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.text, kPrefix + Bytes({0x03, 'a', 'b', 'c', 0x0B}));
}

TEST(NrbfString, EncodesLengthPrefixesAtTheSevenBitBoundaries) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // Each prefix byte holds seven bits, lowest group first, and its top bit says that another
    // byte follows. 300000 splits into 96, 39 and 18, since 96 + 39·128 + 18·16384 = 300000; with
    // the top bit set on the first two that gives E0 A7 12. The other lengths sit on either side
    // of the steps from one to two and from two to three bytes.
    const std::vector<Case> cases = {
        {0, Bytes({0x00})},
        {127, Bytes({0x7F})},
        {128, Bytes({0x80, 0x01})},
        {16383, Bytes({0xFF, 0x7F})},
        {16384, Bytes({0x80, 0x80, 0x01})},
        {300000, Bytes({0xE0, 0xA7, 0x12})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string value(c.length, 'x');
        const NrbfResult written = NrbfString::Write(value);
        ASSERT_TRUE(written.ok());
        // The final 1 is the end byte. This check is fatal because the substr and back calls below
        // rely on the size.
        ASSERT_EQ(written.text.size(), kPrefix.size() + c.prefix.size() + c.length + 1);
        EXPECT_EQ(written.text.substr(0, kPrefix.size()), kPrefix);
        EXPECT_EQ(written.text.substr(kPrefix.size(), c.prefix.size()), c.prefix);
        EXPECT_EQ(written.text.back(), '\x0B');
        const NrbfResult read = NrbfString::Read(written.text);
        ASSERT_TRUE(read.ok()) << NrbfString::ErrorText(read.error);
        EXPECT_EQ(read.text, value);
    }
}

TEST(NrbfString, RoundTripsTextOfAnyKind) {
    // The count 27 is needed for the text with the nul: 6 + 4 + 9 bytes, the nul itself, then 7
    // more. Without it the string would stop at the nul.
    const std::vector<std::string> values = {
        "",
        "{\"playerName\":\"自己\",\"playerRank\":1}",
        std::string("emoji \xF0\x9F\x9A\x97 and nul \0 inside", 27),
        std::string(200000, 'q'),
    };
    for (const std::string& value : values) {
        const NrbfResult written = NrbfString::Write(value);
        ASSERT_TRUE(written.ok());
        const NrbfResult read = NrbfString::Read(written.text);
        ASSERT_TRUE(read.ok()) << NrbfString::ErrorText(read.error);
        EXPECT_EQ(read.text, value);
    }
}

TEST(NrbfString, WriterRefusesWhatTheReaderWouldRefuse) {
    // 0xC3 opens a two-byte UTF-8 sequence, and here nothing follows it.
    EXPECT_EQ(NrbfString::Write("bad \xC3").error, NrbfError::BadUtf8);
    // 1 MiB stream exactly: 22 prefix bytes, 3 length bytes, end byte.
    const std::size_t largest = NrbfString::kMaxStreamBytes - 22 - 3 - 1;
    EXPECT_TRUE(NrbfString::Write(std::string(largest, 'x')).ok());
    EXPECT_EQ(NrbfString::Write(std::string(largest + 1, 'x')).error, NrbfError::TooLarge);
}

TEST(NrbfString, ReaderAcceptsAFiveBytePrefix) {
    // Not minimal, but still a valid 7-bit encoding of 3 in the allowed five bytes.
    const std::string stream = kPrefix + Bytes({0x83, 0x80, 0x80, 0x80, 0x00, 'a', 'b', 'c', 0x0B});
    const NrbfResult read = NrbfString::Read(stream);
    ASSERT_TRUE(read.ok()) << NrbfString::ErrorText(read.error);
    EXPECT_EQ(read.text, "abc");
}

// A whole stream followed by stray bytes still reads; the extra is counted.
TEST(NrbfString, ReaderToleratesBytesAfterACompleteStream) {
    const std::string good = kPrefix + Bytes({0x03, 'a', 'b', 'c', 0x0B});
    // The second extra repeats the end byte, so the reader must stop at the first one instead of
    // searching from the back. The expected counts are 1, 2 and 300.
    for (const std::string& extra :
         {std::string(1, '\0'), std::string("\x0B\x0B"), std::string(300, 'z')}) {
        const NrbfResult read = NrbfString::Read(good + extra);
        ASSERT_TRUE(read.ok()) << NrbfString::ErrorText(read.error);
        EXPECT_EQ(read.text, "abc");
        EXPECT_EQ(read.trailingBytes, extra.size());
    }
    EXPECT_EQ(NrbfString::Read(good).trailingBytes, 0u);
}

TEST(NrbfString, ReaderRejectsMalformedStreams) {
    const std::string good = kPrefix + Bytes({0x03, 'a', 'b', 'c', 0x0B});
    // Damages one byte of a copy of the good stream. Offsets used below: root id at 1, header id
    // at 5, major version at 9, minor version at 13, string record type at 17, object id at 18,
    // length prefix at 22.
    const auto withByte = [&](std::size_t at, int value) {
        std::string s = good;
        s[at] = static_cast<char>(value);
        return s;
    };
    // Wraps a value in an otherwise correct stream, so only its UTF-8 can be at fault. The length
    // is written as a single byte, which holds only for values shorter than 128 bytes.
    const auto withValue = [&](const std::string& value) {
        return kPrefix + static_cast<char>(value.size()) + value + '\x0B';
    };
    struct Case {
        const char* what;
        std::string stream;
        NrbfError error;
    };
    // The expected errors also fix the order of the checks. The JSON text is shorter than a header
    // yet must give BadHeader, so wrong bytes count before a short length does. The oversized
    // stream is all zeros and so has a bad root id too, but must give TooLarge. FF FF FF FF 0F
    // encodes 4294967295, above the int32 maximum, while FF FF 03 is a legal 65535 with far too
    // little data behind it.
    const std::vector<Case> cases = {
        {"empty", "", NrbfError::Truncated},
        {"plain JSON text", "{\"a\":1}", NrbfError::BadHeader},
        {"header cut short", good.substr(0, 10), NrbfError::Truncated},
        {"root id 0", withByte(1, 0x00), NrbfError::BadHeader},
        {"header id not -1", withByte(5, 0x00), NrbfError::BadHeader},
        {"major version 2", withByte(9, 0x02), NrbfError::BadHeader},
        {"minor version 1", withByte(13, 0x01), NrbfError::BadHeader},
        {"header only", good.substr(0, 17), NrbfError::Truncated},
        {"root is a class record", withByte(17, 0x05), NrbfError::NotAString},
        {"root is MessageEnd", withByte(17, 0x0B), NrbfError::NotAString},
        {"string id differs from root id", withByte(18, 0x02), NrbfError::BadObjectId},
        {"object id cut short", good.substr(0, 20), NrbfError::Truncated},
        {"no length prefix", good.substr(0, 22), NrbfError::Truncated},
        {"length prefix cut short", kPrefix + Bytes({0x80}), NrbfError::Truncated},
        {"six-byte length prefix", kPrefix + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 0x0B}),
         NrbfError::BadLength},
        {"length over int32", kPrefix + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x0B}),
         NrbfError::BadLength},
        {"length past the end", kPrefix + Bytes({0x10, 'a', 'b', 'c', 0x0B}),
         NrbfError::LengthPastEnd},
        {"big length, little data", kPrefix + Bytes({0xFF, 0xFF, 0x03, 'a', 0x0B}),
         NrbfError::LengthPastEnd},
        {"lone continuation byte", withValue("a\x80z"), NrbfError::BadUtf8},
        {"overlong slash", withValue("\xC0\xAF"), NrbfError::BadUtf8},
        {"UTF-16 surrogate", withValue("\xED\xA0\x80"), NrbfError::BadUtf8},
        {"beyond U+10FFFF", withValue("\xF4\x90\x80\x80"), NrbfError::BadUtf8},
        {"sequence cut by the end", withValue("\xE8\x87"), NrbfError::BadUtf8},
        {"byte 0xFF", withValue("\xFF"), NrbfError::BadUtf8},
        {"no MessageEnd", good.substr(0, good.size() - 1), NrbfError::MissingEnd},
        {"wrong end record", withByte(good.size() - 1, 0x0C), NrbfError::MissingEnd},
        {"over 1 MiB", std::string(NrbfString::kMaxStreamBytes + 1, '\0'), NrbfError::TooLarge},
    };
    for (const Case& c : cases) {
        const NrbfResult read = NrbfString::Read(c.stream);
        EXPECT_EQ(read.error, c.error) << c.what << ": got " << NrbfString::ErrorText(read.error);
        // A refused stream must not hand back part of its text.
        EXPECT_TRUE(read.text.empty()) << c.what;
    }
}

}  // namespace
}  // namespace eng
