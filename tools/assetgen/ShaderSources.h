// ShaderSources: the run folder's shaders/ from the repository's. Files
// written out whole in the source folder are copied; the programs listed
// in its shading/programs.txt are made from the shared sources beside that
// table, each @key@ replaced by the program's own words, so that a way of
// shading is written once and each body's constants stand in one block.
#pragma once

#include <map>
#include <string>
#include <vector>

class ShaderSources
{
public:
    struct Program
    {
        std::string name;     // the stem of the files written
        std::string vertex;   // the shared source of NAME.vert, or empty
        std::string fragment; // the shared source of NAME.frag, or empty
        std::map<std::string, std::string> words;
        int line = 0;         // where the block starts, for messages
    };

    // The table's programs in order; false, with the line in error, if the
    // table cannot be read as one.
    static bool parseTable(const std::string& text, std::vector<Program>& programs, std::string& error);

    // source with every @key@ replaced by its word; the keys met are added
    // to used. false, with error, at a @key@ without a word or a lone @.
    static bool fill(const std::string& source, const std::map<std::string, std::string>& words,
                     std::vector<std::string>& used, std::string& out, std::string& error);

    // Writes sourceFolder's shaders into outputFolder (which exists);
    // written counts the files. A missing source folder writes nothing and
    // is not an error; anything else that goes wrong is.
    static bool write(const std::string& sourceFolder, const std::string& outputFolder, int& written,
                      std::string& error);
};
