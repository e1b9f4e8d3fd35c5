/*
 * Splits a command line into words in one pass with a small state machine and quotes a single word
 * back. `quote` holds the open quote character, and `inWord` records that a word has begun even
 * when nothing has been added to it yet. Text written by shellQuoted and read by shellWords comes
 * back as one word equal to the original.
 */
#include "files/ShellWords.h"

#include <cctype>

namespace telim {

std::vector<std::string> shellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'') quote = 0;
            else word += c;
        } else if (quote == '"') {
            if (c == '"') quote = 0;
            else if (c == '\\' && i + 1 < text.size()) word += text[++i];
            else word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // The word begins at the quote itself, so shellWords("''") gives one empty word rather
            // than none.
            inWord = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
            inWord = true;
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // An unclosed quote just ends the last word at the end of the text.
    if (inWord) words.push_back(word);
    return words;
}

std::string shellQuoted(const std::string& text) {
    // Empty text is never plain, so it comes out as '' and reads back as one empty word.
    const bool plain =
        !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._-+=,:") == std::string::npos;
    if (plain) return text;
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace telim
