#include "settings/IniVariantGuard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdint>

namespace IniVariantGuard {

namespace {

// ---- QDataStream walk -------------------------------------------------------------------------

constexpr int kMaxDepth = 16;

// The stream versions QSettings uses: "@Variant(" is read as Qt 4.0, "@DateTime(" as Qt 5.6.
enum class Version { Qt40, Qt56 };

class Walker
{
public:
    Walker(const QByteArray &bytes, Version version) : m_data(bytes), m_version(version) {}

    bool variant(int depth)
    {
        if (depth > kMaxDepth)
            return false;
        quint32 type = 0;
        if (!u32(&type))
            return false;
        if (m_version == Version::Qt40) {
            // The Qt 4 numbering, mapped the way QVariant::load maps it.
            if (type == 127)
                type = 1024;
            else if (type >= 128 && type != 1024)
                type -= 97;
            else if (type == 75)
                type = 121;  // QSizePolicy
            else if (type > 75 && type <= 86)
                type -= 1;
        } else if (!skip(1)) {  // the null flag of newer streams
            return false;
        }
        return value(type, depth);
    }

    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    bool skip(qint64 n)
    {
        if (n < 0 || n > qint64(m_data.size()) - m_pos)
            return false;
        m_pos += int(n);
        return true;
    }

    bool u32(quint32 *v)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_data.constData() + m_pos);
        *v = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        m_pos += 4;
        return true;
    }

    qint64 remaining() const { return qint64(m_data.size()) - m_pos; }

    // A count of elements that each take at least minBytes must fit in what is left.
    bool count(quint32 *n, int minBytes)
    {
        return u32(n) && qint64(*n) * minBytes <= remaining();
    }

    bool string(QByteArray *utf16 = nullptr)
    {
        quint32 len = 0;
        if (!u32(&len))
            return false;
        if (len == 0xffffffffu)
            return true;
        if ((len & 1u) || qint64(len) > remaining())
            return false;
        if (utf16)
            *utf16 = m_data.mid(m_pos, int(len));
        return skip(len);
    }

    bool bytes()
    {
        quint32 len = 0;
        if (!u32(&len))
            return false;
        return len == 0xffffffffu || skip(len);
    }

    bool stringList()
    {
        quint32 n = 0;
        if (!count(&n, 4))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!string())
                return false;
        }
        return true;
    }

    bool map(int depth)
    {
        quint32 n = 0;
        if (!count(&n, 8))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            if (!string() || !variant(depth + 1))
                return false;
        }
        return true;
    }

    bool timeZone()
    {
        QByteArray id;
        if (!string(&id))
            return false;
        static const QByteArray offsetId = QByteArray::fromHex("004f006600660073006500740046"
                                                                "0072006f006d005500740063");  // "OffsetFromUtc"
        if (id != offsetId)
            return true;
        // id again, offset, name, abbreviation, territory, comment
        return string() && skip(4) && string() && string() && skip(4) && string();
    }

    bool dateTime()
    {
        const int dateBytes = m_version == Version::Qt40 ? 4 : 8;
        if (!skip(dateBytes + 4))
            return false;
        if (m_version == Version::Qt40)
            return skip(1);
        if (remaining() < 1)
            return false;
        const char timeKind = m_data.at(m_pos);
        m_pos += 1;
        if (timeKind == 2)  // offset from UTC
            return skip(4);
        if (timeKind == 3)
            return timeZone();
        return true;
    }

    bool value(quint32 type, int depth)
    {
        const int floatBytes = m_version == Version::Qt40 ? 4 : 8;
        switch (type) {
        case 0:  // invalid: QVariant reads one string after it
            return atEnd() || string();
        case 51:  // nullptr
            return true;
        case 1: case 34: case 37: case 40:  // bool, char, uchar, signed char
            return skip(1);
        case 7: case 33: case 36:  // QChar, short, ushort
            return skip(2);
        case 2: case 3: case 15:  // int, uint, QTime
            return skip(4);
        case 38:  // float
            return skip(floatBytes);
        case 4: case 5: case 6: case 32: case 35: case 21: case 25:  // 64-bit, double, QSize, QPoint
            return skip(8);
        case 14:  // QDate
            return skip(m_version == Version::Qt40 ? 4 : 8);
        case 16:
            return dateTime();
        case 19: case 22: case 23: case 26: case 30:  // QRect, QSizeF, QLine, QPointF, QUuid
            return skip(16);
        case 20: case 24:  // QRectF, QLineF
            return skip(32);
        case 67:  // QColor: colour model, alpha, red, green, blue, pad
            return skip(11);
        case 10: case 18:  // QString, QLocale
            return string();
        case 17:  // QUrl
            return m_version == Version::Qt40 ? bytes() : string();
        case 12:
            return bytes();
        case 13: {  // QBitArray: a bit count, then its bytes
            quint32 bits = 0;
            return u32(&bits) && skip((qint64(bits) + 7) / 8);
        }
        case 27:  // QRegExp: pattern, case, syntax, minimal
            return string() && skip(3);
        case 44:  // QRegularExpression: pattern, options
            return string() && skip(4);
        case 11:
            return stringList();
        case 49: {  // QByteArrayList
            quint32 n = 0;
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!bytes())
                    return false;
            }
            return true;
        }
        case 9: {  // QVariantList: QDataStream reserves the count before reading
            quint32 n = 0;
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i) {
                if (!variant(depth + 1))
                    return false;
            }
            return true;
        }
        case 8: case 28:  // QVariantMap, QVariantHash
            return map(depth);
        default:
            // Pictures, fonts, user types and the rest: never stored by us, and their decoders
            // allocate what the bytes say.
            return false;
        }
    }

    const QByteArray &m_data;
    Version m_version;
    int m_pos = 0;
};

// ---- INI text, read as QSettings reads it ----------------------------------------------------

// Exactly QSettings' blanks: a form feed or vertical tab is text to it, so "\f[a=..." is an
// entry there and must be one here too, not a section that hides its value.
bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isIniSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line: [lineStart, lineStart + lineLen), the first '=' outside quotes at equalsPos.
bool readIniLine(const QByteArray &data, int &dataPos, int &lineStart, int &lineLen, int &equalsPos)
{
    const int dataLen = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = dataPos;
    while (lineStart < dataLen && isIniSpace(data.at(lineStart)))
        ++lineStart;
    int i = lineStart;
    while (i < dataLen) {
        char ch = data.at(i);
        while (!isIniSpecial(ch)) {
            if (++i == dataLen)
                goto done;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < dataLen) {
                const char c1 = data.at(i++);
                if (i < dataLen) {
                    const char c2 = data.at(i);
                    if ((c1 == '\n' && c2 == '\r') || (c1 == '\r' && c2 == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == lineStart + 1) {
                while (i < dataLen && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < dataLen && isIniSpace(data.at(i)))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    dataPos = i;
    lineLen = i - lineStart;
    return lineLen > 0;
}

void chopTrailingSpaces(QString &s, int limit)
{
    int n = s.size();
    while (n > limit && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QLatin1Char('\t')))
        s.truncate(--n);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value's text(s) after QSettings' unescaping: one element, or the list elements.
QStringList unescapedElements(const QByteArray &str, int from, int to)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                      {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                      {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList list;
    bool isList = false;
    bool inQuoted = false;
    bool quoted = false;
    QString cur;
    int i = from;
    auto skipSpaces = [&] {
        while (i < to && (str.at(i) == ' ' || str.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    int chopLimit = 0;
    bool endedInEscape = false;  // QSettings skips the trailing-space chop then
    while (i < to && !endedInEscape) {
        const char c = str.at(i);
        if (c == '\\') {
            ++i;
            if (i >= to) {
                endedInEscape = true;
                break;
            }
            const char e = str.at(i++);
            bool known = false;
            for (const auto &pair : escapes) {
                if (e == pair[0]) {
                    cur += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (!known && e == 'x' && i >= to) {
                endedInEscape = true;
            } else if (!known && ((e == 'x' && hexValue(str.at(i)) >= 0) || (e >= '0' && e <= '7'))) {
                const quint32 base = e == 'x' ? 16 : 8;
                quint32 v = e == 'x' ? 0 : quint32(e - '0');
                while (i < to && hexValue(str.at(i)) >= 0 && quint32(hexValue(str.at(i))) < base)
                    v = v * base + quint32(hexValue(str.at(i++)));
                cur += QChar(ushort(v & 0xffffu));
                if (i >= to)
                    endedInEscape = true;
            } else if (!known && (e == '\n' || e == '\r')) {
                if (i < to) {
                    const char e2 = str.at(i);
                    if ((e2 == '\n' || e2 == '\r') && e2 != e)
                        ++i;
                }
            }
            chopLimit = cur.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuoted = !inQuoted;
            if (!inQuoted) {
                skipSpaces();
                chopLimit = cur.size();
            }
        } else if (c == ',' && !inQuoted) {
            if (!quoted)
                chopTrailingSpaces(cur, chopLimit);
            isList = true;
            list << cur;
            cur.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            int j = i + 1;
            while (j < to && str.at(j) != '\\' && str.at(j) != '"' && str.at(j) != ',')
                ++j;
            for (int k = i; k < j; ++k)
                cur += QLatin1Char(str.at(k));
            i = j;
        }
    }
    if (!quoted && !endedInEscape)
        chopTrailingSpaces(cur, chopLimit);
    if (isList)
        list << cur;
    else
        list = QStringList{cur};
    return list;
}

bool isSafeElement(const QString &s)
{
    if (!s.startsWith(QLatin1Char('@')) || !s.endsWith(QLatin1Char(')')))
        return true;
    if (s.startsWith(QLatin1String("@Variant(")))
        return isSafeVariantPayload(s.mid(9).toLatin1(), false);
    if (s.startsWith(QLatin1String("@DateTime(")))
        return isSafeVariantPayload(s.mid(10).toLatin1(), true);
    return true;
}

// One pass: the ranges of the unsafe entries.
QList<QPair<int, int>> unsafeRanges(const QByteArray &data, QStringList *keys)
{
    QList<QPair<int, int>> ranges;
    QByteArray section;
    int dataPos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    int lineStart = 0, lineLen = 0, equalsPos = -1;
    while (readIniLine(data, dataPos, lineStart, lineLen, equalsPos)) {
        if (data.at(lineStart) == '[') {
            int close = data.indexOf(']', lineStart);
            if (close == -1 || close >= lineStart + lineLen)
                close = lineStart + lineLen;
            section = data.mid(lineStart + 1, close - lineStart - 1).trimmed();
            continue;
        }
        if (equalsPos == -1)
            continue;
        const QStringList elements = unescapedElements(data, equalsPos + 1, lineStart + lineLen);
        for (const QString &e : elements) {
            if (!isSafeElement(e)) {
                ranges << qMakePair(lineStart, lineLen);
                if (keys) {
                    const QByteArray key = data.mid(lineStart, equalsPos - lineStart).trimmed();
                    const bool general = section.isEmpty() || section == "General";
                    keys->append(QString::fromLatin1(general ? key : section + '/' + key));
                }
                break;
            }
        }
    }
    return ranges;
}

}  // namespace

bool isSafeVariantPayload(const QByteArray &payload, bool dateTimeForm)
{
    Walker w(payload, dateTimeForm ? Version::Qt56 : Version::Qt40);
    return w.variant(0);
}

QByteArray withoutUnsafeValues(const QByteArray &iniText, QStringList *dropped)
{
    QByteArray text = iniText;
    // Removing an entry joins its neighbours; read again until nothing is left to remove.
    for (int pass = 0; pass < 8; ++pass) {
        const QList<QPair<int, int>> ranges = unsafeRanges(text, dropped);
        if (ranges.isEmpty())
            return text;
        for (int r = ranges.size() - 1; r >= 0; --r)
            text.remove(ranges[r].first, ranges[r].second);
    }
    // Still not settled: nothing of it can be trusted.
    if (dropped)
        dropped->append(QStringLiteral("(all entries)"));
    return QByteArray();
}

bool repairFile(const QString &path)
{
    QFile in(path);
    if (!in.exists())
        return true;
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning() << "settings file" << path << "cannot be read:" << in.errorString();
        return false;
    }
    const QByteArray raw = in.readAll();
    in.close();
    QStringList dropped;
    const QByteArray clean = withoutUnsafeValues(raw, &dropped);
    if (clean == raw)
        return true;
    for (const QString &key : dropped)
        qWarning() << "settings file" << path << ": the value of" << key << "is damaged; its default is used";
    QSaveFile out(path);  // keeps the file's mode
    if (!out.open(QIODevice::WriteOnly) || out.write(clean) != clean.size() || !out.commit()) {
        qWarning() << "settings file" << path << "cannot be repaired:" << out.errorString();
        return false;
    }
    return true;
}

QString openablePath(const QString &path, QTemporaryFile &copy)
{
    if (repairFile(path))
        return path;
    // Not repaired (a read-only file, a full disk): QSettings reads a cleaned copy instead.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray clean = withoutUnsafeValues(in.readAll());
    if (!copy.open() || copy.write(clean) != clean.size() || !copy.flush())
        return QString();
    copy.close();
    qWarning() << "settings file" << path << "is read from a cleaned copy; changes are not kept";
    return copy.fileName();
}

}  // namespace IniVariantGuard
