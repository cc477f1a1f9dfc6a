#pragma once
// Turns the source table of UI texts (text id <TAB> words) into a language file:
// one <string> element per id in id order, empty elements for unused ids.
#include <string>

namespace textgen {

struct Result {
    bool ok = false;
    std::string xml;    // the language file when ok
    std::string error;  // "line N: reason" when not ok
};

// Rows: "id<TAB>words". Blank lines, lines starting with '#', and a first line starting
// with "id<TAB>" (a header) are skipped. In the words, "\n", "\t" and "\\" stand for a
// line break, a tab and a backslash. A duplicate id or a malformed row fails.
Result buildLanguageXml(const std::string &tsv);

// Escapes the characters that would end or corrupt element text.
std::string escapeXmlText(const std::string &text);

}  // namespace textgen
