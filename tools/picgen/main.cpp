// bv-picgen: draws every theme picture of resources/pictures.tsv and writes the resource list.
//   bv-picgen --list <pictures.tsv> --out <dir> --qrc <file.qrc> [--window <window.png>]
// Pictures land in <dir>/png/<name>.<format>; the resource list maps them under
// ":/png/res/darkgreen/png/". The window icon is the "app" picture drawn at 256 x 256.
#include "GifWriter.h"
#include "PictureList.h"
#include "PictureRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Prints the message and returns, so each caller picks its own way out, by a false result or an
// exit code.
void fail(const QString &message)
{
    std::fprintf(stderr, "bv-picgen: %s\n", qPrintable(message));
}

// QSaveFile writes to a temporary file and puts it in place at commit(). A short write or a failed
// commit therefore leaves an older file at this path as it was.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        fail(path + QStringLiteral(": cannot be written"));
        return false;
    }
    return true;
}

// The format is passed in because save() gets a device here and has no file name to take it from.
bool writeImage(const QString &path, const QImage &img, const char *format)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !img.save(&f, format) || !f.commit()) {
        fail(path + QStringLiteral(": cannot be written"));
        return false;
    }
    return true;
}

// Replays the painting into an SVG instead of storing a raster, going through "<path>.tmp" so that
// the old picture stays until the new one is drawn.
bool writeSvg(const QString &path, const picgen::PictureSpec &pic)
{
    QDir().mkpath(QFileInfo(path).path());
    const QString tmp = path + QStringLiteral(".tmp");
    {
        // The inner block destroys the generator, which owns the file it opened, before that file
        // is renamed.
        QSvgGenerator gen;
        gen.setFileName(tmp);
        gen.setSize(QSize(pic.fullWidth(), pic.fullHeight()));
        gen.setViewBox(QRect(0, 0, pic.fullWidth(), pic.fullHeight()));
        gen.setTitle(pic.name);
        QPainter p;
        if (!p.begin(&gen)) {
            fail(path + QStringLiteral(": cannot be written"));
            return false;
        }
        picgen::paintPicture(p, pic);
        p.end();
    }
    // QFile::rename() refuses to overwrite, so the old file goes first. The result is not checked:
    // a missing old file is normal, and one that cannot be removed makes the rename fail.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        fail(path + QStringLiteral(": cannot be replaced"));
        return false;
    }
    return true;
}

// Writes one file per format of the picture and adds its name to qrcFiles once it is written; the
// first failure ends the loop.
bool writePicture(const QString &outDir, const picgen::PictureSpec &pic, QStringList &qrcFiles)
{
    for (const QString &fmt : pic.formats) {
        // For a picture "app" with format "png" this gives "png/app.png", which is both the place
        // below outDir and the name in the resource list. The resource compiler looks such names
        // up relative to the .qrc file.
        const QString rel = QStringLiteral("png/") + pic.name + '.' + fmt;
        const QString path = outDir + '/' + rel;
        bool ok = true;
        // PNG keeps the alpha channel, while BMP goes through RGB32 and loses it. These still
        // formats draw frame 0; GIF draws one image per frame.
        if (fmt == QLatin1String("png"))
            ok = writeImage(path, picgen::renderPicture(pic), "PNG");
        else if (fmt == QLatin1String("bmp"))
            ok = writeImage(path, picgen::renderPicture(pic).convertToFormat(QImage::Format_RGB32), "BMP");
        else if (fmt == QLatin1String("svg"))
            ok = writeSvg(path, pic);
        else if (fmt == QLatin1String("gif")) {
            QVector<QImage> frames;
            for (int i = 0; i < picgen::frameCount(pic); ++i)
                frames.push_back(picgen::renderPicture(pic, i));
            const QByteArray gif = picgen::encodeAnimatedGif(frames, 120);
            // An empty result from the encoder counts as a failure, so no empty GIF is written.
            ok = !gif.isEmpty() && writeBytes(path, gif);
        }
        if (!ok)
            return false;
        qrcFiles << rel;
    }
    return true;
}

QByteArray qrcText(const QStringList &files)
{
    QByteArray out;
    QTextStream s(&out);
    s << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/png/res/darkgreen\">\n";
    // Names are escaped because characters such as & or < would break the XML.
    for (const QString &f : files)
        s << "  <file>" << f.toHtmlEscaped() << "</file>\n";
    s << "</qresource>\n</RCC>\n";
    // The stream buffers its text, so it must be flushed before the byte array is returned.
    s.flush();
    return out;
}

}  // namespace

// Exits with 0 on success, 1 when reading, parsing or writing fails, and 2 for a wrong command
// line.
int main(int argc, char **argv)
{
    // Drawing needs a GUI application (fonts) but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Build machines often have no session runtime folder; give Qt a private one so that it
    // does not warn on every build.
    QTemporaryDir runtimeDir;
    // Both variables must be set before the application object exists. The folder is declared
    // ahead of it, so it is also removed after it.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QGuiApplication app(argc, argv);

    QString listPath, outDir, qrcPath, windowPath;
    const QStringList args = app.arguments();
    // An option takes the next argument as its value and skips it; given twice, the last one
    // counts. An option at the end without a value falls through to the usage text.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--list") && hasValue)
            listPath = args[++i];
        else if (a == QLatin1String("--out") && hasValue)
            outDir = args[++i];
        else if (a == QLatin1String("--qrc") && hasValue)
            qrcPath = args[++i];
        else if (a == QLatin1String("--window") && hasValue)
            windowPath = args[++i];
        else {
            fail(QStringLiteral("usage: bv-picgen --list <pictures.tsv> --out <dir> --qrc <file> [--window <png>]"));
            return 2;
        }
    }
    if (listPath.isEmpty() || outDir.isEmpty() || qrcPath.isEmpty()) {
        fail(QStringLiteral("--list, --out and --qrc are required"));
        return 2;
    }

    QFile listFile(listPath);
    if (!listFile.open(QIODevice::ReadOnly)) {
        fail(listPath + QStringLiteral(": cannot be read"));
        return 1;
    }
    const picgen::ParseResult list = picgen::parsePictureList(listFile.readAll());
    if (!list.ok()) {
        fail(listPath + QStringLiteral(": ") + list.error);
        return 1;
    }

    // The resource list is written after the loop, so a picture that fails leaves the previous
    // list in place.
    QStringList qrcFiles;
    for (const picgen::PictureSpec &pic : list.pictures) {
        if (!writePicture(outDir, pic, qrcFiles))
            return 1;
    }
    if (!writeBytes(qrcPath, qrcText(qrcFiles)))
        return 1;

    if (!windowPath.isEmpty()) {
        const auto it = std::find_if(list.pictures.begin(), list.pictures.end(),
                                     [](const picgen::PictureSpec &p) { return p.name == QLatin1String("app"); });
        if (it == list.pictures.end()) {
            fail(QStringLiteral("the list has no \"app\" picture for the window icon"));
            return 1;
        }
        // Works on a copy, because the list is const and its entry has its own size. One column
        // and one row reduce a strip or grid to a single cell.
        picgen::PictureSpec icon = *it;
        icon.width = icon.height = 256;
        icon.columns = icon.rows = 1;
        if (!writeImage(windowPath, picgen::renderPicture(icon), "PNG"))
            return 1;
    }
    return 0;
}
