// Config: the config.txt parser and the typed read, as tables of cases.
#include "Helper/Config.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Puts the three keys at known values whatever an earlier test left, since all tests share the one
// Config. The values go in through update because set refuses a key that is already stored.
void restoreDefaults()
{
    setDefaults();
    Config::instance().update("res_x", "800");
    Config::instance().update("res_y", "600");
    Config::instance().update("winmode", "Window");
}

// One text to parse, the result expected from parse, and the three values expected in the store
// afterwards, for refused texts too.
struct ParseCase
{
    const char* name;
    std::string text;
    bool result;
    const char* resX;
    const char* resY;
    const char* winmode;
};

// Lines apply in order and those before a bad one stay applied: with the unknown key in the middle
// res_x is already 1024 while res_y keeps 600. Only CR LF ends a line, and the first = splits it,
// so a value may hold another.
const ParseCase parseCases[] = {
    {"good file", "res_x=1024\r\nres_y=768\r\nwinmode=Full\r\n", true, "1024", "768", "Full"},
    {"one line", "res_x=1024\r\n", true, "1024", "600", "Window"},
    {"blanks around =", "res_x = 1024\r\n", false, "800", "600", "Window"},
    {"unknown first key", "foo=1\r\nres_x=1024\r\n", false, "800", "600", "Window"},
    {"unknown key in the middle", "res_x=1024\r\nfoo=1\r\nres_y=768\r\n", false, "1024", "600",
     "Window"},
    {"duplicate key, later wins", "res_x=1024\r\nres_x=640\r\n", true, "640", "600", "Window"},
    {"empty first line", "\r\nres_x=1024\r\n", false, "800", "600", "Window"},
    {"comment line", "# screen\r\nres_x=1024\r\n", false, "800", "600", "Window"},
    {"value holding =", "winmode=Full=1\r\n", true, "800", "600", "Full=1"},
    {"empty value", "res_x=\r\n", false, "800", "600", "Window"},
    {"empty key", "=800\r\n", false, "800", "600", "Window"},
    {"last line without CR LF", "res_y=700\r\nres_x=1024", true, "1024", "700", "Window"},
    {"LF line ends run into one value", "res_x=1024\nres_y=768\n", true, "1024\nres_y=768\n",
     "600", "Window"},
    {"bare CR", "res_x=1024\rres_y=768\r\n", true, "1024\rres_y=768", "600", "Window"},
    {"only =", "=", false, "800", "600", "Window"},
    {"no = at all", "res_x", false, "800", "600", "Window"},
};

// Adds nothing of its own; it gives TEST_P its parameter type.
class ConfigParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ConfigParse, AppliesLinesUntilTheFirstBadOne)
{
    // Without this a 1024 stored by one case would still be there for the next, which may expect
    // 800.
    restoreDefaults();
    const ParseCase& c = GetParam();
    Config& config = Config::instance();
    EXPECT_EQ(config.parse(c.text), c.result);
    // Checked after a refusal as well, since the stored values are what show how far the parse
    // got.
    EXPECT_EQ(config.get("res_x"), c.resX);
    EXPECT_EQ(config.get("res_y"), c.resY);
    EXPECT_EQ(config.get("winmode"), c.winmode);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfigParse, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // wants each name once. "blanks around =" becomes "blanks_around__",
                             // so two case names must differ in more than their punctuation.
                             std::string name;
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

struct ValueCase
{
    const char* stored;
    int expected; // the target starts at 0
};

// Leading blanks are skipped and reading stops at the first character that is no digit, so "
// 42px" gives 42. One past either end of int expects 0, not the nearest limit that a bare stream
// extraction would store.
TEST(ConfigGetValue, ReadsLikeStreamExtraction)
{
    const ValueCase cases[] = {
        {"1024", 1024},       {"  42px", 42},       {"-5", -5},          {"+7", 7},
        {"2147483647", INT_MAX}, {"2147483648", 0}, {"-2147483649", 0}, {"99999999999", 0},
        {"abc", 0},           {"1024\nres_y=768\n", 1024},
    };
    restoreDefaults();
    Config& config = Config::instance();
    for (const ValueCase& c : cases)
    {
        config.update("res_x", c.stored);
        // Fresh for each case, so a number read earlier cannot pass for this one's.
        int value = 0;
        config.getValue("res_x", value);
        EXPECT_EQ(value, c.expected) << "stored text \"" << c.stored << "\"";
    }
    // A key that is not stored leaves the target at its 0.
    int untouched = 0;
    config.getValue("no_such_key", untouched);
    EXPECT_EQ(untouched, 0);
}

TEST(ConfigStore, SetNeverOverwritesAndUpdateNeverInserts)
{
    restoreDefaults();
    Config& config = Config::instance();
    EXPECT_FALSE(config.set("res_x", "1"));
    EXPECT_EQ(config.get("res_x"), "800");
    // The empty text from get shows that the refused update did not add the key.
    EXPECT_FALSE(config.update("fullscreen", "1"));
    EXPECT_EQ(config.get("fullscreen"), "");
    EXPECT_EQ(toString(-42), "-42");
    EXPECT_EQ(toString(1024), "1024");
}

// load() remembers success for the rest of the process, so its cases run in
// one sequence: failures first, then a success, then a second load.
TEST(ConfigLoad, FailuresReadAgainSuccessLoadsOnce)
{
    restoreDefaults();
    Config& config = Config::instance();
    TempDir dir;

    EXPECT_FALSE(config.load(""));
    EXPECT_FALSE(config.load(dir.file("missing.txt")));
    EXPECT_FALSE(config.load(dir.path())) << "a directory is not a configuration";

    writeFile(dir.file("empty.txt"), "");
    EXPECT_FALSE(config.load(dir.file("empty.txt")));

    // The length is given because the text starts with a NUL, at which a plain literal would end:
    // 1 NUL, 10 characters and CR LF make 13.
    writeFile(dir.file("nul.txt"), std::string("\0res_x=1024\r\n", 13));
    EXPECT_FALSE(config.load(dir.file("nul.txt"))) << "a leading NUL leaves no text";

    // Two lines of 12 and 11 bytes, the NUL and 7 bytes of garbage make 31. A wrong count would
    // cut the text short or read past the literal.
    writeFile(dir.file("config.txt"), std::string("res_x=1024\r\nres_y=768\r\n\0garbage", 31));
    EXPECT_FALSE(config.load(dir.file("missing.txt")));
    EXPECT_TRUE(config.load(dir.file("config.txt"))) << "NUL ends the text";
    EXPECT_EQ(config.get("res_x"), "1024");
    EXPECT_EQ(config.get("res_y"), "768");

    // If this file were read, res_x would become 640.
    writeFile(dir.file("other.txt"), "res_x=640\r\n");
    EXPECT_TRUE(config.load(dir.file("other.txt")));
    EXPECT_EQ(config.get("res_x"), "1024") << "a second load after success reads nothing";
}

TEST(ConfigLoad, HugeLineEndsAndApplies)
{
    // Runs in a fresh parse, not load(), which has already succeeded above.
    restoreDefaults();
    std::string text = "winmode=";
    // 1 << 20 is 1,048,576 characters, so any shorter limit on a line would show in the size
    // checked below.
    text.append(1 << 20, 'x');
    text += "\r\n";
    EXPECT_TRUE(Config::instance().parse(text));
    // Comparing sizes keeps a failure from printing a megabyte of text.
    EXPECT_EQ(Config::instance().get("winmode").size(), 1u << 20);
}
} // namespace
