/*
 * Walks the raw bytes by recursive descent and answers only yes or no. strictShape hands the text
 * to a Scanner, whose document() takes one value and then insists on the end; value() picks a
 * reader by the first byte, and object() and array() call back into value() one level deeper. The
 * readers share the cursor p, which stands just past what was accepted last, and the first false
 * travels straight up and ends the scan. Each object has its own KeySet, so a key may recur in a
 * nested object.
 */
#include "base/DeviceJsonGate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <forward_list>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace DeviceJson {
namespace {

// Keys of one object, as views of the text (or of a decoded copy when a key holds escapes):
// compared in place while few, in a set once many, so ordinary objects allocate nothing.
class KeySet
{
public:
    // False for a key already present. An empty m_set marks the early stage: up to 16 keys are
    // compared one by one, and the 17th distinct key moves those 16 into the set, which answers
    // from then on. The views copy nothing, so their bytes must outlive this object.
    bool insert(std::string_view key)
    {
        if (!m_set.empty())
            return m_set.insert(key).second;
        for (int i = 0; i < m_count; ++i)
            if (m_few[i] == key)
                return false;
        if (m_count < kFew) {
            m_few[m_count++] = key;
            return true;
        }
        m_set.insert(m_few, m_few + kFew);
        return m_set.insert(key).second;
    }
    // Storage for decoded keys that lives as long as the set and keeps their addresses.
    std::string &decodedSlot() { return m_decoded.emplace_front(); }

private:
    static constexpr int kFew = 16;
    std::string_view m_few[kFew];
    int m_count = 0;
    std::unordered_set<std::string_view> m_set;
    // A list, because its nodes stay put: a growing vector would move its strings, and views of
    // short ones, whose bytes may sit inside the string object itself, would dangle.
    std::forward_list<std::string> m_decoded;
};

class Scanner
{
public:
    Scanner(const char *text, size_t length) : p(text), end(text + length) {}

    bool document()
    {
        if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            p += 3;
        skipSpace();
        if (!value(1))
            return false;
        skipSpace();
        // Anything but white space after the value, such as the second number in "1 2", leaves p
        // short of end and refuses the text.
        return p == end;
    }

private:
    const char *p;
    const char *end;

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool literal(const char *word, size_t n)
    {
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0)
            return false;
        p += n;
        return true;
    }

    bool value(int depth)
    {
        // The outermost value has depth 1. Sixty-four nested arrays pass when the innermost is
        // empty, but a value inside that one would have depth 65 and is refused. This also bounds
        // the recursion, and with it the stack used.
        if (depth > kMaxNesting || p >= end)
            return false;
        switch (*p) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            ++p;
            return string(nullptr);
        case 't':
            return literal("true", 4);
        case 'f':
            return literal("false", 5);
        case 'n':
            return literal("null", 4);
        default:
            return number();
        }
    }

    bool array(int depth)
    {
        ++p;
        skipSpace();
        if (p < end && *p == ']') {
            ++p;
            return true;
        }
        for (;;) {
            if (!value(depth + 1))
                return false;
            const int next = afterElement(']');
            if (next >= 0)
                return next == 1;
        }
    }

    // After an element or member: 1 when its container closes, -1 when it continues (the comma
    // taken), 0 for anything else.
    int afterElement(char close)
    {
        skipSpace();
        if (p >= end)
            return 0;
        const char c = *p++;
        if (c == close)
            return 1;
        if (c != ',')
            return 0;
        skipSpace();
        return -1;
    }

    bool object(int depth)
    {
        ++p;
        skipSpace();
        if (p < end && *p == '}') {
            ++p;
            return true;
        }
        KeySet keys;
        for (;;) {
            if (p >= end || *p != '"')
                return false;
            const char *keyStart = ++p;
            if (!string(nullptr))
                return false;
            // p is already past the closing quote, hence the minus one: for "ab" the view starts
            // at the a and is 2 bytes long.
            std::string_view key(keyStart, size_t(p - 1 - keyStart));
            if (key.find('\\') != std::string_view::npos) {
                std::string &decoded = keys.decodedSlot();
                const char *after = p;
                p = keyStart;
                string(&decoded);
                p = after;
                key = decoded;
            }
            if (!keys.insert(key))
                return false;
            skipSpace();
            if (p >= end || *p != ':')
                return false;
            ++p;
            skipSpace();
            if (!value(depth + 1))
                return false;
            const int next = afterElement('}');
            if (next >= 0)
                return next == 1;
        }
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned *out)
    {
        if (end - p < 4)
            return false;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p[i]);
            if (h < 0)
                return false;
            v = (v << 4) | unsigned(h);
        }
        p += 4;
        *out = v;
        return true;
    }

    static void appendUtf8(std::string *out, unsigned cp)
    {
        if (cp < 0x80) {
            *out += char(cp);
        } else if (cp < 0x800) {
            *out += char(0xC0 | (cp >> 6));
            *out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += char(0xE0 | (cp >> 12));
            *out += char(0x80 | ((cp >> 6) & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        } else {
            *out += char(0xF0 | (cp >> 18));
            *out += char(0x80 | ((cp >> 12) & 0x3F));
            *out += char(0x80 | ((cp >> 6) & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        }
    }

    // After the opening quote. The decoded text goes to `out` when given (object keys).
    bool string(std::string *out)
    {
        if (out)
            out->clear();
        for (;;) {
            const char *run = p;
            while (p < end && *p != '"' && *p != '\\')
                ++p;
            if (out)
                out->append(run, size_t(p - run));
            if (p >= end)
                return false;
            if (*p++ == '"')
                return true;
            if (p >= end)
                return false;
            const char e = *p++;
            char plain = 0;
            switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(&cp))
                    return false;
                // A first half of a pair must be followed by another escape, whatever it holds.
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    unsigned low = 0;
                    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
                        return false;
                    p += 2;
                    if (!hex4(&low))
                        return false;
                    // Ten bits come from each half: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600. The mask takes the low ten bits of whatever the second escape
                    // holds.
                    cp = 0x10000 + ((cp & 0x3FF) << 10) + (low & 0x3FF);
                }
                if (out)
                    appendUtf8(out, cp);
                continue;
            }
            default:
                return false;
            }
            if (out)
                *out += plain;
        }
    }

    // Digits alone are whole numbers of any length; a fraction or exponent must fit a double.
    bool number()
    {
        const char *start = p;
        if (p < end && *p == '-')
            ++p;
        else if (p >= end || *p < '0' || *p > '9')
            return false;
        bool real = false;
        while (p < end) {
            const char c = *p;
            if (c >= '0' && c <= '9') {
            } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                // Signs, dots and exponents are only collected here, in any order. strtod below
                // decides whether they form a number: in "1-2" it stops at the minus, and the
                // token is refused.
                real = true;
            } else {
                break;
            }
            ++p;
        }
        if (p == start)
            return false;
        // Up to 18 characters without fraction or exponent are far inside a double's range, so the
        // copy and strtod are spared. A lone "-" also passes here and is left to Qt's reader.
        if (!real && p - start < 19)
            return true;
        // Long whole numbers become doubles as well: the same range rule holds.
        const std::string token(start, size_t(p - start));
        // strtod does not clear errno on success, so an older ERANGE would otherwise be taken for
        // this number's.
        errno = 0;
        char *stop = nullptr;
        const double d = std::strtod(token.c_str(), &stop);
        if (stop != token.c_str() + token.size())
            return false;
        // ERANGE can mean overflow or underflow, and only the infinite result is refused: "1e400"
        // fails, while "1e-400" passes.
        return !(errno == ERANGE && std::isinf(d));
    }
};

}  // namespace

bool strictShape(const char *text, size_t length)
{
    if (!text || length == 0)
        return false;
    return Scanner(text, length).document();
}

}  // namespace DeviceJson
