/*
 * Reads the table row by row into a map keyed by numeric id, then writes the map out as XML, so
 * rows may come in any order. A row is stored only after parseId and unescapeWords accept it, and
 * the first bad row ends the build with its line number and no XML.
 */
#include "TextTable.h"

#include <map>
#include <sstream>

namespace textgen {

namespace {

bool parseId(const std::string &field, long &id)
{
    // Nine digits keep the value below 1000000000, which fits even a 32-bit long, so the sum below
    // cannot overflow.
    if (field.empty() || field.size() > 9)
        return false;
    id = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + (c - '0');
    }
    return true;
}

bool unescapeWords(const std::string &in, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash that ends the words has no character to pair with, so the row is rejected.
        if (i + 1 >= in.size())
            return false;
        char n = in[++i];
        if (n == 'n')
            out += '\n';
        else if (n == 't')
            out += '\t';
        else if (n == '\\')
            out += '\\';
        else
            return false;
    }
    return true;
}

}  // namespace

std::string escapeXmlText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

Result buildLanguageXml(const std::string &tsv)
{
    Result result;
    std::map<long, std::string> texts;
    std::istringstream in(tsv);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string &why) {
        result.ok = false;
        result.error = "line " + std::to_string(lineNo) + ": " + why;
        return result;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline removes only the line feed; without this, a CRLF file would leave a carriage
        // return in every text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (lineNo == 1 && line.rfind("id\t", 0) == 0)
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return fail("expected <id><TAB><words>");
        const std::string idField = line.substr(0, tab);
        const std::string rawWords = line.substr(tab + 1);
        if (rawWords.find('\t') != std::string::npos)
            return fail("more than two fields");
        long id = 0;
        if (!parseId(idField, id))
            return fail("text id '" + idField + "' is not a non-negative number");
        std::string words;
        if (!unescapeWords(rawWords, words))
            return fail("bad escape in the words");
        // emplace keeps the first entry and reports the clash. Ids compare as numbers, so "7" and
        // "007" are duplicates.
        if (!texts.emplace(id, words).second)
            return fail("duplicate text id " + idField);
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
    long next = 0;
    for (const auto &[id, words] : texts) {
        // The elements carry no id, so position stands for it. With ids 0 and 3, next is 1 after
        // the first text, and two empty elements follow before text 3.
        for (; next < id; ++next)
            xml << "<string></string>\n";
        xml << "<string>" << escapeXmlText(words) << "</string>\n";
        next = id + 1;
    }
    xml << "</resources>\n";
    result.ok = true;
    result.xml = xml.str();
    return result;
}

}  // namespace textgen
