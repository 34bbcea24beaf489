// Fuzz target: the configuration parser over the text up to the first NUL,
// as the file loader hands it over. The store only ever changes the keys it
// was given defaults for, and never to an empty value.
#include "Helper/Config.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool defaultsSet = (setDefaults(), true);
    (void)defaultsSet;

    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, 0, size);
    const std::size_t length =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;

    Config& config = Config::instance();
    config.parse(std::string(text, length));
    for (const char* key : {"res_x", "res_y", "winmode"})
        if (config.get(key).empty())
            std::abort();
    int width = 0;
    config.getValue("res_x", width);
    return 0;
}
