// ShaderSources: copies and fills, stopping at the first fault so that a
// half-made shaders/ is never mistaken for a finished one.
#include "ShaderSources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
const char* const tableFile = "shading/programs.txt";

std::string trimmed(const std::string& text)
{
    // The carriage return counts as blank because files are read as raw bytes, so lines ending in
    // \r\n keep their \r after getline.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool isKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isName(const std::string& text)
{
    // The empty test is needed because all_of is true for an empty range.
    return !text.empty() && std::all_of(text.begin(), text.end(), isKeyChar);
}

bool readText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    // An empty file counts as read: copying no characters sets the fail flag on bytes, not on in.
    return !in.bad();
}

bool writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // still reported.
    out.close();
    return static_cast<bool>(out);
}

bool isShaderFile(const fs::path& path)
{
    return path.extension() == ".vert" || path.extension() == ".frag";
}
} // namespace

// Reads blocks: an unindented line names a program, and the indented key = value lines after it
// belong to that program until the next name. On a fault it returns false with the table's line
// number in error, and programs holds what was read so far.
bool ShaderSources::parseTable(const std::string& text, std::vector<Program>& programs, std::string& error)
{
    programs.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Counted before blank lines and # lines are skipped, so messages give the true line in
        // the file.
        ++number;
        const std::string content = trimmed(line);
        if (content.empty() || content[0] == '#')
            continue;
        const std::string where = std::string(tableFile) + ":" + std::to_string(number) + ": ";
        // Tests the raw line, since trimming has already removed the indent from content.
        if (line[0] != ' ' && line[0] != '\t')
        {
            if (!isName(content))
            {
                error = where + "a program's name is letters, digits and _, not \"" + content + "\"";
                return false;
            }
            for (const Program& earlier : programs)
                if (earlier.name == content)
                {
                    error = where + content + " has a block already, at line " + std::to_string(earlier.line);
                    return false;
                }
            programs.push_back(Program{content, "", "", {}, number});
            continue;
        }
        if (programs.empty())
        {
            error = where + "\"" + content + "\" belongs to no program";
            return false;
        }
        // Splits at the first = only, so "test = a == b" gives the key test and the value "a ==
        // b". Without any = the key is left empty and fails the name check, so the substr below
        // never sees npos.
        const std::size_t equals = content.find('=');
        const std::string key = equals == std::string::npos ? "" : trimmed(content.substr(0, equals));
        if (!isName(key))
        {
            error = where + "expected key = words, not \"" + content + "\"";
            return false;
        }
        Program& program = programs.back();
        const std::string value = trimmed(content.substr(equals + 1));
        // vertex and fragment name the source files; every other key is a word to be filled in.
        std::string* slot = key == "vertex" ? &program.vertex : key == "fragment" ? &program.fragment : nullptr;
        if ((slot && !slot->empty()) || program.words.count(key))
        {
            error = where + program.name + " gives " + key + " twice";
            return false;
        }
        if (slot)
            *slot = value;
        else
            program.words[key] = value;
    }
    return true;
}

// Copies source to out, replacing each @key@ by its word. With k = 1, "a@k@b" appends "a", then
// "1", resumes at index 4 and ends with "b". A source cannot hold a lone @, and out is incomplete
// when this fails.
bool ShaderSources::fill(const std::string& source, const std::map<std::string, std::string>& words,
                         std::vector<std::string>& used, std::string& out, std::string& error)
{
    out.clear();
    std::size_t at = 0;
    while (true)
    {
        const std::size_t open = source.find('@', at);
        out.append(source, at, open == std::string::npos ? std::string::npos : open - at);
        if (open == std::string::npos)
            return true;
        const std::size_t close = source.find('@', open + 1);
        const std::string key =
            close == std::string::npos ? "" : source.substr(open + 1, close - open - 1);
        if (!isName(key))
        {
            error = "an @ that opens no @key@";
            return false;
        }
        const auto word = words.find(key);
        if (word == words.end())
        {
            error = "no word for @" + key + "@";
            return false;
        }
        // The word goes straight to out and the scan resumes after the closing @, so an @ inside a
        // word is copied as it stands.
        out += word->second;
        // Added to and never cleared here, so the caller can gather the keys of both stages in one
        // list.
        used.push_back(key);
        at = close + 1;
    }
}

// Copies the finished shaders first, then makes the rest from the table. The output folder must
// exist already, which AssetGenerator::makeFolders sees to.
bool ShaderSources::write(const std::string& sourceFolder, const std::string& outputFolder, int& written,
                          std::string& error)
{
    written = 0;
    const fs::path source(sourceFolder);
    const fs::path output(outputFolder);
    std::error_code fault;
    fs::directory_iterator entries(source, fault);
    // A source folder that cannot be opened is a success with written at 0;
    // AssetGenerator::writeShaders turns that count into a notice.
    if (fault)
        return true;
    std::set<std::string> whole;
    for (const fs::directory_entry& entry : entries)
        if (entry.is_regular_file() && isShaderFile(entry.path()))
        {
            const fs::path& path = entry.path();
            fs::copy_file(path, output / path.filename(), fs::copy_options::overwrite_existing, fault);
            if (fault)
            {
                error = "cannot copy " + path.string() + ": " + fault.message();
                return false;
            }
            // Remembered so that a program from the table cannot overwrite a shader copied whole.
            whole.insert(path.filename().string());
            ++written;
        }

    std::string table;
    if (!fs::exists(source / tableFile))
        return true;
    std::vector<Program> programs;
    if (!readText(source / tableFile, table) || !parseTable(table, programs, error))
    {
        // parseTable sets its own message, so an empty error here means the read failed. This
        // relies on the caller passing in an empty string.
        if (error.empty())
            error = "cannot read " + (source / tableFile).string();
        return false;
    }
    for (const Program& program : programs)
    {
        if (program.vertex.empty() && program.fragment.empty())
        {
            error = std::string(tableFile) + ":" + std::to_string(program.line) + ": " + program.name +
                    " names no source to make it from";
            return false;
        }
        // Shared by both stages: a word need appear in only one of them to count as used.
        std::vector<std::string> used;
        for (const auto& stage : {std::make_pair(program.vertex, ".vert"), std::make_pair(program.fragment, ".frag")})
        {
            // A program may name just one stage; the other can then be a file copied whole.
            if (stage.first.empty())
                continue;
            const std::string file = program.name + stage.second;
            if (whole.count(file))
            {
                error = file + " is both written out whole and made from shading/" + stage.first;
                return false;
            }
            std::string text;
            std::string filled;
            if (!readText(source / "shading" / stage.first, text))
            {
                error = program.name + ": cannot read shading/" + stage.first;
                return false;
            }
            if (!fill(text, program.words, used, filled, error))
            {
                // fill knows only the key, so the file and its source are put in front of its
                // message.
                error = file + " from shading/" + stage.first + ": " + error;
                return false;
            }
            if (!writeText(output / file, filled))
            {
                error = "cannot write " + (output / file).string();
                return false;
            }
            ++written;
        }
        // A word that neither stage asked for, such as a misspelt key, stops the run. This can be
        // judged only after both stages are filled, so the program's files are already written by
        // then.
        for (const auto& word : program.words)
            if (std::find(used.begin(), used.end(), word.first) == used.end())
            {
                error = program.name + ": no source uses " + word.first;
                return false;
            }
    }
    return true;
}
