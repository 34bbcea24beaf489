// velmora_assetgen OUTPUT_FOLDER [SHADER_SOURCE_FOLDER [MAP_DATA_FOLDER]]
//
// Writes every texture and model the scene loads into OUTPUT_FOLDER, and
// copies the GLSL sources beside them; the same bytes on every run. The
// real Earth's photographs and the star catalogue are read from
// MAP_DATA_FOLDER (images/, stars/).
#include "AssetGenerator.h"

#include <cstdio>
#include <malloc.h>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
    {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SHADER_SOURCE_FOLDER [MAP_DATA_FOLDER]]\n", argv[0]);
        return 2;
    }
    // Every picture is a large block that would otherwise be mapped afresh
    // and given back when freed; on a virtual machine each fresh page costs
    // a fault, so the freed blocks are kept for the next picture instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    AssetGenerator generator(argv[1], argc >= 3 ? argv[2] : VELMORA_SHADER_SOURCE_DIR,
                             argc == 4 ? argv[3] : VELMORA_MAP_DATA_DIR);
    return generator.run() ? 0 : 1;
}
