// KeyNames: a key's name, and the words of a key column split into keys.
#include "KeyNames.h"

#include <GL/freeglut.h>

#include <sstream>
#include <vector>

// Gives a key the name the texts use, and turns a text into the set of names in it, so that both
// sides can be compared as strings. The text is cut into words, joining words are dropped, and
// ranges between single characters are written out.
std::string keyName(const Key& key)
{
    if (key.special)
    {
        if (key.code == GLUT_KEY_LEFT)
            return "left arrow";
        if (key.code >= GLUT_KEY_F1 && key.code <= GLUT_KEY_F12)
            return "F" + std::to_string(key.code - GLUT_KEY_F1 + 1);
        return "special " + std::to_string(key.code);
    }
    switch (key.code)
    {
    case ' ': return "Space";
    case '\t': return "Tab";
    case 27: return "Escape";
    default: return std::string(1, static_cast<char>(key.code));
    }
}

std::set<std::string> keysNamed(const std::string& text)
{
    std::string spaced;
    for (char c : text)
        spaced += c == '(' || c == ')' || c == ',' ? ' ' : c;
    std::vector<std::string> words;
    std::istringstream in(spaced);
    for (std::string word; in >> word;)
    {
        // "left arrow" arrives as two words and is joined again; "arrow" after anything else stays
        // a word.
        if (word == "arrow" && !words.empty() && words.back() == "left")
            words.back() = "left arrow";
        else if (word != "or" && word != "the" && word != "for")
            words.push_back(word);
    }
    std::set<std::string> keys;
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const bool range = i + 2 < words.size() && words[i + 1] == "to" && words[i].size() == 1 &&
                           words[i + 2].size() == 1;
        if (range)
        {
            for (char c = words[i][0]; c <= words[i + 2][0]; ++c)
                keys.insert(std::string(1, c));
            // The loop adds one more: "1 to 3" at i = 0 goes on at i = 3.
            i += 2;
        }
        else if (words[i] != "to")
            keys.insert(words[i]);
    }
    return keys;
}
