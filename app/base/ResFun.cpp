/*
 * Builds resource paths by joining strings; apart from the skin lookup in GetImageFromFile,
 * nothing here checks that the target exists. The getters for one picture kind go through
 * GetResUrlByName, which puts the shared strTheme into the path, while the two HTML getters use
 * fixed folders without a theme.
 */
#include "ResFun.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

QString ResFun::strTheme = QStringLiteral("darkgreen");

// The argument is ignored: every number selects the same theme.
void ResFun::SetCurTheme(int) { strTheme = QStringLiteral("darkgreen"); }

QColor ResFun::linkColour() { return QColor(0x00, 0xb4, 0x50); }

QString ResFun::GetResUrlByName(const QString &name, int kind, bool withExtension)
{
    struct KindInfo {
        const char *prefix;
        const char *folder;
        const char *extension;
    };
    // Indexed by ResFun::Kind, so the rows must keep the order of that enum. Png with the name
    // "add" and extension gives ":/png/res/darkgreen/png/add.png"; gif, bmp and svg pictures share
    // that folder and differ only in the ending.
    static const KindInfo kinds[] = {
        {":/png/res/", "/png/", ".png"},  {":/icon/res/", "/icon/", ".icon"},
        {":/qss/res/", "/", ".qss"},      {":/png/res/", "/png/", ".gif"},
        {":/png/res/", "/png/", ".bmp"},  {":/png/res/", "/png/", ".svg"},
    };
    if (kind < 0 || kind >= int(sizeof(kinds) / sizeof(kinds[0])))
        return QString();
    const KindInfo &k = kinds[kind];
    QString path = QLatin1String(k.prefix) + strTheme + QLatin1String(k.folder) + name;
    if (withExtension)
        path += QLatin1String(k.extension);
    return path;
}

QString ResFun::GetPngResUrlByName(const QString &name, bool withExtension, const QString &)
{
    return GetResUrlByName(name, Png, withExtension);
}

QString ResFun::GetSvgResUrlByName(const QString &name, bool withExtension)
{
    return GetResUrlByName(name, Svg, withExtension);
}

QString ResFun::GetBmpResUrlByName(const QString &name, bool withExtension)
{
    return GetResUrlByName(name, Bmp, withExtension);
}

QString ResFun::GetGifResUrlByName(const QString &name, bool withExtension)
{
    return GetResUrlByName(name, Gif, withExtension);
}

QString ResFun::GetIconResUrlByName(const QString &name, bool withExtension)
{
    return GetResUrlByName(name, Icon, withExtension);
}

QString ResFun::GetQrcHtml(const QString &name, bool withExtension)
{
    // The "qrc:" form is a URL, for readers that take a QUrl; the ":/" paths of the other getters
    // are for QFile and QIcon.
    QString path = QStringLiteral("qrc:/html/html/") + name;
    if (withExtension)
        path += QLatin1String(".html");
    qDebug() << "html:" << name << path;
    return path;
}

QString ResFun::GetHtmlImage(const QString &name, bool withExtension)
{
    QString path = QStringLiteral(":/html/html/image/") + name;
    if (withExtension)
        path += QLatin1String(".png");
    return path;
}

QString ResFun::GetImageFromFile(const QString &fileName)
{
    const QString skin = QCoreApplication::applicationDirPath() + QStringLiteral("/skin/") + fileName;
    if (QFileInfo::exists(skin))
        return skin;
    // The file name brings its own extension, as it does for the skin folder, so none is added
    // here.
    return GetResUrlByName(fileName, Png, false);
}

QIcon ResFun::GetWindowIcon(const QString &fileName) { return QIcon(GetImageFromFile(fileName)); }
