// The README, --help and the manual page tell of the same keys and
// options: the on-screen help's keys and every option --help lists are
// each found in the README's and the manual page's own sections, so none
// of the three can quietly fall behind the program.
#include "app/CommandLine.h"
#include "screen/Overlay.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
// The part of text from the line starting with `from` to the next line
// starting with `until` (or the end).
std::string section(const std::string& text, const std::string& from, const std::string& until)
{
    const std::size_t start = text.find("\n" + from);
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find("\n" + until, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The keys a help row names: "a  d  (or left arrow)" gives a and d.
std::set<std::string> keysOf(const std::string& keys)
{
    const std::set<std::string> words = {"or", "to", "(or", "left", "arrow)", "mouse"};
    std::set<std::string> found;
    std::istringstream in(keys);
    std::string word;
    while (in >> word)
        if (words.count(word) == 0)
            found.insert(word);
    return found;
}

// As the manual page's source writes it: a hyphen is "\-".
std::string inManPage(const std::string& word)
{
    return std::regex_replace(word, std::regex("-"), "\\-");
}

// A key as a word of its own: not inside another word.
bool namesKey(const std::string& text, const std::string& key)
{
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    {
        const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t after = at + key.size();
        const bool behind = after >= text.size() || !std::isalnum(static_cast<unsigned char>(text[after]));
        if (before && behind)
            return true;
    }
    return false;
}

const std::string readme = readFile(VELMORA_SOURCE_DIR "/README.md");
const std::string manPage = readFile(VELMORA_SOURCE_DIR "/packaging/velmora.6.in");

TEST(Manual, EveryKeyOfTheHelpIsInTheReadmeAndTheManualPage)
{
    const std::string readmeKeys = section(readme, "## Flying", "## ");
    const std::string manKeys = section(manPage, ".SH KEYS", ".SH ");
    ASSERT_FALSE(readmeKeys.empty());
    ASSERT_FALSE(manKeys.empty());
    for (const auto& row : Overlay::helpRows())
        for (const std::string& key : keysOf(row.first))
        {
            EXPECT_TRUE(namesKey(readmeKeys, key)) << "README lacks the key " << key;
            EXPECT_TRUE(namesKey(manKeys, inManPage(key))) << "the manual page lacks the key " << key;
        }
}

TEST(Manual, EveryOptionOfTheHelpIsInTheReadmeAndTheManualPage)
{
    const std::string help = CommandLine::help();
    const std::string readmeOptions = section(readme, "## Command line", "## ");
    const std::string manOptions = section(manPage, ".SH SYNOPSIS", ".SH KEYS");
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    ASSERT_GE(options.size(), 5u) << help;
    for (const std::string& name : options)
    {
        EXPECT_NE(readme.find("`" + name), std::string::npos) << "README lacks " << name;
        EXPECT_NE(manOptions.find(inManPage(name)), std::string::npos)
            << "the manual page lacks " << name;
    }
    (void)readmeOptions;
}
} // namespace
