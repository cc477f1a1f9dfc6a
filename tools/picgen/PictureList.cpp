/*
 * Turns the tab-separated list into PictureSpec records, checking the fields of a row one after
 * another. The first failure fills ParseResult::error and returns at once; rows accepted before it
 * are still in the result, so a caller must look at ok() before using the pictures. Style and
 * glyph names pass through unchecked against any table, since their meaning is settled only when
 * the picture is drawn.
 */
#include "PictureList.h"

#include <QRegularExpression>
#include <QSet>

namespace picgen {

namespace {

// Applies to one cell and again to the whole sheet. With at most 16 states a side, a sheet side
// computes to 32768 at most, so the later products cannot overflow an int.
constexpr int kMaxSide = 2048;
constexpr int kMaxStates = 16;

// w and h are written even when the result is false, so they count only on success. "32x24" gives
// 32 and 24, while "32x", "0x24" and "32x24x2" are refused.
bool parseSize(const QString &text, int &w, int &h, int maxEach)
{
    const QStringList parts = text.split('x');
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    w = parts[0].toInt(&okW);
    h = parts[1].toInt(&okH);
    return okW && okH && w > 0 && h > 0 && w <= maxEach && h <= maxEach;
}

QString rowError(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

}  // namespace

bool isSafePictureName(const QString &name)
{
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z0-9_+\\-.]+$"));
    if (name.isEmpty() || name.size() > 200)
        return false;
    // The split keeps empty parts, so a leading, trailing or doubled slash shows up as an empty
    // segment and is refused. "." and ".." need their own test because the pattern allows dots.
    const QStringList parts = name.split('/');
    for (const QString &p : parts) {
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || !segment.match(p).hasMatch())
            return false;
    }
    return true;
}

ParseResult parsePictureList(const QByteArray &text)
{
    static const QSet<QString> knownFormats = {"png", "svg", "gif", "bmp"};
    ParseResult result;
    QSet<QString> seen;
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = QString::fromUtf8(lines[i]);
        // Lines are split at '\n' alone, so a file with CRLF line ends still carries the '\r'
        // here.
        if (line.endsWith('\r'))
            line.chop(1);
        // A comment needs its '#' in the very first column; after a leading space the line is
        // parsed as a row.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QStringList f = line.split('\t');
        if (f.size() < 6 || f.size() > 7) {
            result.error = rowError(lineNo, QStringLiteral("expected 6 or 7 tab-separated fields"));
            return result;
        }
        PictureSpec p;
        p.name = f[0].trimmed();
        if (!isSafePictureName(p.name)) {
            result.error = rowError(lineNo, QStringLiteral("bad picture name \"%1\"").arg(p.name));
            return result;
        }
        if (seen.contains(p.name)) {
            result.error = rowError(lineNo, QStringLiteral("picture \"%1\" listed twice").arg(p.name));
            return result;
        }
        seen.insert(p.name);
        if (!parseSize(f[1].trimmed(), p.width, p.height, kMaxSide)) {
            result.error = rowError(lineNo, QStringLiteral("bad size \"%1\"").arg(f[1]));
            return result;
        }
        // "4" means four states side by side with rows left at 1; "3x3" sets both directions.
        const QString states = f[2].trimmed();
        if (states.contains('x')) {
            if (!parseSize(states, p.columns, p.rows, kMaxStates)) {
                result.error = rowError(lineNo, QStringLiteral("bad state grid \"%1\"").arg(states));
                return result;
            }
        } else {
            bool ok = false;
            p.columns = states.toInt(&ok);
            if (!ok || p.columns < 1 || p.columns > kMaxStates) {
                result.error = rowError(lineNo, QStringLiteral("bad state count \"%1\"").arg(states));
                return result;
            }
        }
        // Cell size and state count can each be in range while their product is not: 512 pixels
        // times 5 columns is 2560 and is refused.
        if (p.fullWidth() > kMaxSide || p.fullHeight() > kMaxSide) {
            result.error = rowError(lineNo, QStringLiteral("picture too large"));
            return result;
        }
        p.style = f[3].trimmed();
        p.glyph = f[4].trimmed();
        if (p.style.isEmpty()) {
            result.error = rowError(lineNo, QStringLiteral("missing style"));
            return result;
        }
        p.colour = QColor(f[5].trimmed());
        if (!p.colour.isValid()) {
            result.error = rowError(lineNo, QStringLiteral("bad colour \"%1\"").arg(f[5]));
            return result;
        }
        if (f.size() == 7 && !f[6].trimmed().isEmpty()) {
            p.formats = f[6].trimmed().split(',', Qt::SkipEmptyParts);
            for (QString &fmt : p.formats) {
                fmt = fmt.trimmed();
                if (!knownFormats.contains(fmt)) {
                    result.error = rowError(lineNo, QStringLiteral("unknown format \"%1\"").arg(fmt));
                    return result;
                }
            }
        } else {
            p.formats = QStringList{QStringLiteral("png")};
        }
        result.pictures.push_back(p);
    }
    if (result.pictures.isEmpty())
        result.error = QStringLiteral("the list holds no picture");
    return result;
}

}  // namespace picgen
