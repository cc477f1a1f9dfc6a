#pragma once
// Theme resource paths: short picture and style-sheet names to Qt resource paths.
#include <QColor>
#include <QIcon>
#include <QString>

class ResFun
{
public:
    enum Kind { Png = 0, Icon = 1, StyleSheet = 2, Gif = 3, Bmp = 4, Svg = 5 };

    static void SetCurTheme(int theme);
    static QString GetResUrlByName(const QString &name, int kind, bool withExtension);
    static QString GetPngResUrlByName(const QString &name, bool withExtension,
                                      const QString &format = QStringLiteral("png"));
    static QString GetSvgResUrlByName(const QString &name, bool withExtension);
    static QString GetBmpResUrlByName(const QString &name, bool withExtension);
    static QString GetGifResUrlByName(const QString &name, bool withExtension);
    static QString GetIconResUrlByName(const QString &name, bool withExtension);
    static QString GetQrcHtml(const QString &name, bool withExtension);
    static QString GetHtmlImage(const QString &name, bool withExtension);
    // A picture a user placed in "skin" beside the executable wins over the theme's own.
    static QString GetImageFromFile(const QString &fileName);
    static QIcon GetWindowIcon(const QString &fileName);
    // The colour of text that opens something (a file name in a table): the theme's green,
    // readable on its dark tables where a plain blue is not.
    static QColor linkColour();

    static QString strTheme;
};
