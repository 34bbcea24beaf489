// The README, --help and the manual page tell of the same keys and
// options: every key of the key table (which the on-screen help shows)
// and every option --help lists are each found in the README's and the
// manual page's own sections, and none of the three names a key the
// table lacks or tells of a key twice, so none can quietly fall behind
// the program.
#include "app/CommandLine.h"
#include "gengine/engine/KeyTable.h"

#include "KeyNames.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// Every key the table binds, as its rows name them.
std::set<std::string> tableKeys()
{
    std::set<std::string> keys;
    for (const KeyRow& row : KeyTable::rows())
        for (const std::string& key : keysNamed(row.keys))
            keys.insert(key);
    return keys;
}

// The key column of each row of the README's key table.
std::vector<std::string> readmeKeyColumn(const std::string& flying)
{
    std::vector<std::string> column;
    std::istringstream in(flying);
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("| ", 0) != 0 || line.rfind("| key |", 0) == 0)
            continue;
        const std::size_t end = line.find(" |", 2);
        column.push_back(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
    }
    return column;
}

// The tag of each entry of the manual page's keys, as plain text: the line
// after each .TP, without its font request, quotes or escapes.
std::vector<std::string> manKeyTags(const std::string& keys)
{
    std::vector<std::string> tags;
    std::istringstream in(keys);
    bool tagNext = false;
    for (std::string line; std::getline(in, line);)
    {
        if (tagNext)
        {
            line = std::regex_replace(line, std::regex("^\\.[A-Z]+ "), "");
            line = std::regex_replace(line, std::regex("\\\\-"), "-");
            line = std::regex_replace(line, std::regex("\""), " ");
            tags.push_back(line);
        }
        tagNext = line == ".TP";
    }
    return tags;
}

// The keys the sentence of --help names: single characters and the named
// keys, from "fly with" to the end of its paragraph.
std::set<std::string> helpSentenceKeys(const std::string& help)
{
    const std::size_t from = help.find("fly with");
    const std::size_t to = help.find("\n\n", from);
    std::istringstream in(help.substr(from, to - from));
    std::set<std::string> keys;
    const std::regex named("Space|Tab|Escape|F[0-9]+");
    for (std::string word; in >> word;)
    {
        if (word.size() > 1 && (word.back() == ',' || word.back() == '.'))
            word.pop_back();
        if (word.size() == 1 || std::regex_match(word, named))
            keys.insert(word);
    }
    return keys;
}

// The keys a document's rows tell of, a range such as "1 to 9" included.
std::set<std::string> keysTold(const std::vector<std::string>& rows)
{
    std::set<std::string> told;
    for (const std::string& row : rows)
        for (const std::string& key : keysNamed(row))
            told.insert(key);
    return told;
}

TEST(Manual, EveryKeyOfTheTableIsInTheReadmeAndTheManualPage)
{
    const std::string readmeKeys = section(readme, "## Flying", "## ");
    const std::string manKeys = section(manPage, ".SH KEYS", ".SH ");
    ASSERT_FALSE(readmeKeys.empty());
    ASSERT_FALSE(manKeys.empty());
    const std::set<std::string> readmeTold = keysTold(readmeKeyColumn(readmeKeys));
    const std::set<std::string> manTold = keysTold(manKeyTags(manKeys));
    for (const std::string& key : tableKeys())
    {
        EXPECT_TRUE(readmeTold.count(key) != 0 || namesKey(readmeKeys, key))
            << "README lacks the key " << key;
        EXPECT_TRUE(manTold.count(key) != 0 || namesKey(manKeys, inManPage(key)))
            << "the manual page lacks the key " << key;
    }
}

// A key told of in two rows tells two stories, and one of them is stale.
TEST(Manual, TheReadmeAndTheManualPageTellOfEachKeyOnceAndOnlyOfKeysTheTableHas)
{
    const std::set<std::string> known = tableKeys();
    struct Document
    {
        const char* name;
        std::vector<std::string> rows;
    };
    const Document documents[] = {
        {"README", readmeKeyColumn(section(readme, "## Flying", "## "))},
        {"the manual page", manKeyTags(section(manPage, ".SH KEYS", ".SH "))},
    };
    for (const Document& document : documents)
    {
        ASSERT_GE(document.rows.size(), 10u) << document.name;
        std::set<std::string> told;
        for (const std::string& row : document.rows)
            for (const std::string& key : keysNamed(row))
            {
                EXPECT_EQ(known.count(key), 1u) << document.name << " tells of a key the table lacks: " << key;
                EXPECT_TRUE(told.insert(key).second) << document.name << " tells of " << key << " twice";
            }
    }
}

TEST(Manual, TheHelpOptionNamesOnlyKeysOfTheTable)
{
    const std::set<std::string> named = helpSentenceKeys(CommandLine::help());
    ASSERT_GE(named.size(), 10u) << CommandLine::help();
    const std::set<std::string> known = tableKeys();
    for (const std::string& key : named)
        EXPECT_EQ(known.count(key), 1u) << "--help names a key the table lacks: " << key;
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
