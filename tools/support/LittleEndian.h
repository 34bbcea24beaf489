// LittleEndian: the one writer of little-endian fields into byte strings,
// as BMP and MilkShape 3D files store them, for the tools and tests that
// make such files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Appended at the end of bytes.
void add16(std::string& bytes, std::uint32_t value);
void add32(std::string& bytes, std::uint32_t value);
void addFloat(std::string& bytes, float value);

// Written over bytes[at..], which must already exist.
void put16(std::string& bytes, std::size_t at, std::uint32_t value);
void put32(std::string& bytes, std::size_t at, std::uint32_t value);
