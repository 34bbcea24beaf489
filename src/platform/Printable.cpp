// Printable: a byte-by-byte walk that keeps whole UTF-8 characters.
#include "platform/Printable.h"

#include <cstdio>

namespace
{
void escape(unsigned char byte, std::string& out)
{
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned>(byte));
    out += text;
}

// The length of the UTF-8 character that starts at bytes[at], or 0 when
// none does or it is a C1 control (U+0080 to U+009F).
std::size_t characterAt(const std::string& bytes, std::size_t at)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    if (lead == 0xC2 && byte(at + 1) < 0xA0)
        return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) >= 0xA0) ||
        (lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) >= 0x90))
        return 0;
    return length;
}
} // namespace

std::string printable(const std::string& bytes)
{
    std::string out;
    for (std::size_t at = 0; at < bytes.size();)
    {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '\\')
        {
            out += "\\\\";
            ++at;
        }
        else if (byte >= 0x20 && byte < 0x7F)
        {
            out += static_cast<char>(byte);
            ++at;
        }
        else if (const std::size_t length = byte >= 0x80 ? characterAt(bytes, at) : 0)
        {
            out.append(bytes, at, length);
            at += length;
        }
        else
        {
            escape(byte, out);
            ++at;
        }
    }
    return out;
}
