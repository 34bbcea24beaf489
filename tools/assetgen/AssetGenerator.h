// AssetGenerator: writes the whole run folder (textures/, models/,
// shaders/) and says how long it took.
#pragma once

#include <string>

class AssetGenerator
{
public:
    AssetGenerator(std::string outputFolder, std::string shaderSourceFolder, std::string mapDataFolder);

    // false, with a message on standard error, if a folder or file cannot
    // be written.
    bool run();

private:
    bool makeFolders() const;
    // Copied or made from the shared sources (ShaderSources); every
    // program the scene loads must then be there.
    bool writeShaders(int& written) const;
    // Every texture and model the scene table names is in the output.
    bool allWritten() const;

    std::string output;
    std::string shaderSource;
    std::string mapData;
};
