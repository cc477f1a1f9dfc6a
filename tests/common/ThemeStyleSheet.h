#pragma once
// The client's theme style sheet for the lifetime of a test scope. The theme gives every widget
// an opaque background and light text: drawing beneath child widgets, or with a painter's
// default black pen, goes invisible under it.
#include "common/TestSupport.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QString>

namespace bvtest {

class ScopedThemeStyleSheet
{
public:
    ScopedThemeStyleSheet() : m_before(qApp->styleSheet())
    {
        QFile f(sourceDir() + QStringLiteral("/resources/qss/res/darkgreen/Brevanto_gray1.qss"));
        if (f.open(QIODevice::ReadOnly)) {
            m_loaded = true;
            qApp->setStyleSheet(QString::fromUtf8(f.readAll()));
        }
    }
    ~ScopedThemeStyleSheet() { qApp->setStyleSheet(m_before); }
    ScopedThemeStyleSheet(const ScopedThemeStyleSheet &) = delete;
    ScopedThemeStyleSheet &operator=(const ScopedThemeStyleSheet &) = delete;
    bool loaded() const { return m_loaded; }

private:
    QString m_before;
    bool m_loaded = false;
};

// The theme's button face (also of the tab-like buttons), a little lighter than the page.
inline const QColor kButtonFace(0x1e, 0x2a, 0x33);

// The darkest grey level (0 to 255) of a widget as drawn now: a button whose parts show the
// theme's dark widget background has some pixel darker than its face and its words.
inline int darkestGrey(QWidget *w)
{
    const QImage shot = w->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = qMin(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

// The face of a line edit as drawn now, right of its words.
inline QColor lineEditFace(QWidget *e) { return e->grab().toImage().pixelColor(e->width() - 4, e->height() / 2); }

// The brightest grey level of the left half of a widget as drawn now: its words, dimmer where
// the theme draws them as off or read-only.
inline int brightestWords(QWidget *w)
{
    const QImage img = w->grab().toImage();
    int best = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width() / 2; ++x)
            best = qMax(best, qGray(img.pixel(x, y)));
    return best;
}

}  // namespace bvtest
