// AssetGenerator: a recipe for every body of the scene table, and a check
// that nothing the scene loads is missing. Each texture spreads its rows
// over every core (RowWorkers), and as many files as there are cores are
// made at once, so that what one file does alone (setting out, quantising,
// writing) overlaps another's rows. Every file depends on its recipe only,
// so the bytes do not depend on which ran beside which.
#include "AssetGenerator.h"

#include "CrateredTextures.h"
#include "EarthTextures.h"
#include "GasGiantTextures.h"
#include "NoiseTextures.h"
#include "RingModel.h"
#include "RingTextures.h"
#include "ShipModel.h"
#include "ShaderSources.h"
#include "ShipTextures.h"
#include "StarField.h"
#include "SunTextures.h"
#include "SurfaceTextures.h"
#include "RowWorkers.h"
#include "gengine/objects/SceneTable.h"

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

AssetGenerator::AssetGenerator(std::string outputFolder, std::string shaderSourceFolder, std::string mapDataFolder)
    : output(std::move(outputFolder)), shaderSource(std::move(shaderSourceFolder)), mapData(std::move(mapDataFolder))
{
}

bool AssetGenerator::makeFolders() const
{
    for (const char* sub : {"textures", "models", "shaders"})
    {
        std::error_code error;
        fs::create_directories(fs::path(output) / sub, error);
        if (error)
        {
            std::fprintf(stderr, "velmora_assetgen: cannot create %s/%s: %s\n", output.c_str(), sub,
                         error.message().c_str());
            return false;
        }
    }
    return true;
}

bool AssetGenerator::writeShaders(int& written) const
{
    std::string error;
    if (!ShaderSources::write(shaderSource, output + "/shaders", written, error))
    {
        std::fprintf(stderr, "velmora_assetgen: %s\n", error.c_str());
        return false;
    }
    if (written == 0)
    {
        // No GLSL sources yet is not an error for the textures and models.
        std::fprintf(stderr, "velmora_assetgen: no shaders in %s\n", shaderSource.c_str());
        return true;
    }
    for (const std::string& stem : GE::SceneTable::programFiles())
        for (const char* ending : {".vert", ".frag"})
            if (!fs::exists(fs::path(output) / "shaders" / (stem + ending)))
            {
                std::fprintf(stderr, "velmora_assetgen: nothing writes shaders/%s%s\n", stem.c_str(), ending);
                return false;
            }
    return true;
}

bool AssetGenerator::allWritten() const
{
    std::vector<std::string> files;
    for (const std::string& texture : GE::SceneTable::textureFiles())
        files.push_back("textures/" + texture + ".bmp");
    for (const std::string& model : GE::SceneTable::modelFiles())
        files.push_back("models/" + model + ".ms3d");
    for (const std::string& file : files)
        if (!fs::exists(fs::path(output) / file))
        {
            std::fprintf(stderr, "velmora_assetgen: no recipe writes %s\n", file.c_str());
            return false;
        }
    return true;
}

bool AssetGenerator::run()
{
    const auto start = std::chrono::steady_clock::now();
    if (!makeFolders())
        return false;
    const std::string textures = output + "/textures";
    const std::string models = output + "/models";

    // Each body's recipe by its name in the scene table: its textures and,
    // for rings and the ship, its model.
    const std::map<std::string, std::function<bool()>> recipes = {
        {"background", [&] { return StarField::write(textures, mapData); }},
        {"sun", [&] { return SunTextures::write(textures); }},
        {"mercury", [&] { return CrateredTextures::mercury(textures); }},
        {"venus", [&] { return SurfaceTextures::venus(textures) && SurfaceTextures::venusLava(textures); }},
        {"moon", [&] { return CrateredTextures::moon(textures); }},
        {"earth", [&] { return EarthTextures::write(textures, mapData); }},
        {"mars", [&] { return SurfaceTextures::mars(textures); }},
        {"io", [&] { return SurfaceTextures::io(textures); }},
        {"europa", [&] { return SurfaceTextures::europa(textures); }},
        {"ganymede", [&] { return CrateredTextures::ganymede(textures); }},
        {"callisto", [&] { return CrateredTextures::callisto(textures); }},
        {"jupiter", [&] { return GasGiantTextures::jupiter(textures); }},
        {"saturn", [&] { return GasGiantTextures::saturn(textures); }},
        {"saturn_rings",
         [&] {
             return RingTextures::saturn(textures) &&
                    RingModel::write(models + "/saturn_rings.ms3d", RingModel::saturnInner, RingModel::saturnOuter);
         }},
        {"uranus", [&] { return GasGiantTextures::uranus(textures); }},
        {"uranus_rings",
         [&] {
             return RingTextures::uranus(textures) &&
                    RingModel::write(models + "/uranus_rings.ms3d", RingModel::uranusInner, RingModel::uranusOuter);
         }},
        {"neptune", [&] { return GasGiantTextures::neptune(textures); }},
        {"pluto", [&] { return SurfaceTextures::pluto(textures); }},
        {"ship", [&] { return ShipTextures::write(textures) && ShipModel::write(models + "/ship.ms3d"); }},
    };
    // The noise maps many bodies share, then every body in table order.
    std::vector<std::pair<std::string, std::function<bool()>>> jobs = {
        {"noise", [&] { return NoiseTextures::write(textures); }}};
    for (const GE::SceneBody& body : GE::SceneTable::bodies())
    {
        const auto recipe = recipes.find(body.name);
        if (recipe == recipes.end())
        {
            std::fprintf(stderr, "velmora_assetgen: no recipe for %s\n", body.name);
            return false;
        }
        jobs.emplace_back(body.name, recipe->second);
    }
    // Asked for figures, the files are made one after another, so that each
    // one's times are its own.
    const bool verbose = std::getenv("VELMORA_ASSETGEN_VERBOSE") != nullptr;
    std::vector<char> written(jobs.size(), 0);
    const auto runJob = [&](int i) {
        const auto begun = std::chrono::steady_clock::now();
        const std::clock_t cpuBegun = std::clock();
        written[static_cast<std::size_t>(i)] = jobs[static_cast<std::size_t>(i)].second();
        if (verbose)
            std::printf("  %-18s %6.3f s (processor %6.3f s)\n", jobs[static_cast<std::size_t>(i)].first.c_str(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(),
                        static_cast<double>(std::clock() - cpuBegun) / CLOCKS_PER_SEC);
    };
    if (verbose)
        for (int i = 0; i < static_cast<int>(jobs.size()); ++i)
            runJob(i);
    else
        RowWorkers::forRows(static_cast<int>(jobs.size()), runJob);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!written[i])
        {
            std::fprintf(stderr, "velmora_assetgen: cannot write %s into %s\n", jobs[i].first.c_str(), output.c_str());
            return false;
        }

    if (!allWritten())
        return false;

    int shaders = 0;
    if (!writeShaders(shaders))
        return false;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("velmora_assetgen: assets written to %s in %.2f s (%d threads, %d shader files)\n",
                output.c_str(), seconds, RowWorkers::threadCount(), shaders);
    return true;
}
