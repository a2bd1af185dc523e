#pragma once
// A binary serialization stream in the MS-NRBF format whose only object is one
// string: the stream header, a BinaryObjectString record (object id, 7-bit
// length prefix, UTF-8 bytes) and MessageEnd. The reader is strict and never
// throws: anything else is refused with an error code and a short text. Only
// bytes after a complete stream are tolerated (counted, for a warning), since
// the record itself is whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

enum class NrbfError {
    None,
    TooLarge,       ///< stream over kMaxStreamBytes
    Truncated,      ///< ends before a record is complete
    BadHeader,      ///< first record is not the expected stream header
    NotAString,     ///< the root record is not a BinaryObjectString
    BadObjectId,    ///< string's object id is not the header's root id
    BadLength,      ///< length prefix over 5 bytes or over the int32 range
    LengthPastEnd,  ///< length prefix says more bytes than the stream holds
    BadUtf8,        ///< string bytes are not valid UTF-8
    MissingEnd,     ///< no MessageEnd record after the string
};

struct NrbfResult {
    NrbfError error = NrbfError::None;
    std::string text;  ///< the stream (Write) or the string value (Read); empty on error
    std::size_t trailingBytes = 0;  ///< Read: bytes after MessageEnd, ignored
    bool ok() const { return error == NrbfError::None; }
};

class NrbfString {
  public:
    static constexpr std::size_t kMaxStreamBytes = 1u << 20;  ///< bytes, whole stream
    static constexpr int32_t kObjectId = 1;                   ///< root and string object id

    /// Builds the stream holding `value`. Refuses (TooLarge, BadUtf8) a value
    /// the reader would refuse, so a written stream always reads back.
    static NrbfResult Write(std::string_view value);
    /// Reads the string out of a stream.
    static NrbfResult Read(std::string_view stream);

    /// Fixed English description of an error, for log lines.
    static std::string_view ErrorText(NrbfError error);
    static bool IsValidUtf8(std::string_view bytes);
};

}  // namespace eng
