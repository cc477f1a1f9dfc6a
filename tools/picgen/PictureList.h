#pragma once
// The list of theme pictures the generator draws: one row per picture in resources/pictures.tsv.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace picgen {

struct PictureSpec
{
    QString name;        // relative to the theme's picture folder, without extension
    int width = 0;       // one state (one cell of a strip or grid)
    int height = 0;
    int columns = 1;     // states side by side
    int rows = 1;        // states stacked (grids such as the PTZ disc)
    QString style;       // how the picture is composed (icon, tile, bg, ...)
    QString glyph;       // vector glyph name, "text:<label>", or style-specific argument
    QColor colour;
    QStringList formats; // "png", "svg", "gif", "bmp"

    int stateCount() const { return columns * rows; }
    int fullWidth() const { return width * columns; }
    int fullHeight() const { return height * rows; }
};

struct ParseResult
{
    QVector<PictureSpec> pictures;
    QString error; // empty when the whole list was valid
    bool ok() const { return error.isEmpty(); }
};

// Parses the tab-separated list. Every field is checked; the first bad row stops the parse
// with an error naming the line, so a typo fails the build instead of dropping a picture.
ParseResult parsePictureList(const QByteArray &text);

// A picture name is a relative path of plain segments (letters, digits, "_", "-", "+", ".").
bool isSafePictureName(const QString &name);

}  // namespace picgen
