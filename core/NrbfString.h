#pragma once
/// The save files' wrapping: an MS-NRBF stream (the .NET binary serialization format) whose root
/// object is one string.
///
/// Encode writes the fixed layout the game uses: SerializedStreamHeader (RootId 1), one
/// BinaryObjectString with ObjectId 1 and a 7-bit length prefix counting UTF-8 bytes, MessageEnd.
/// Decode reads any well-formed stream whose root object is a string: it walks every record up to
/// MessageEnd (libraries, classes, arrays, primitives, references, nulls) and picks the root by
/// the header's RootId. It never throws; on any fault it returns nothing and says why.
#include <optional>
#include <string>
#include <string_view>

namespace Vintrel {

class NrbfString {
public:
    /// The stream holding `text` (expected to be UTF-8) as its root string.
    static std::string Encode(std::string_view text);
    /// The root string of `stream`, or nothing with `error` set to a one-line reason.
    static std::optional<std::string> Decode(std::string_view stream, std::string& error);
};

}  // namespace Vintrel
