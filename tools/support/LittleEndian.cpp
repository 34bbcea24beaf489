// LittleEndian: least significant byte first.
#include "LittleEndian.h"

#include <cstring>

void add16(std::string& bytes, std::uint32_t value)
{
    // Grows the string first, since put16 writes only over existing bytes; size() - 2 is then the
    // old end.
    bytes.append(2, '\0');
    put16(bytes, bytes.size() - 2, value);
}

void add32(std::string& bytes, std::uint32_t value)
{
    bytes.append(4, '\0');
    put32(bytes, bytes.size() - 4, value);
}

void addFloat(std::string& bytes, float value)
{
    // The bits are copied, as a cast would convert the value: 1.0f gives 0x3F800000, stored as 00
    // 00 80 3F.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    add32(bytes, bits);
}

void put16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Bits above the low 16 are dropped: 0x12345 is stored as 45 23.
    for (std::size_t i = 0; i < 2; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
