#pragma once
// Whether a button without text shows a picture: an icon that draws, or a border image of its
// style sheet that loads. A button given a picture name the resources lack shows neither and
// is an empty square on the page.
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QRegularExpression>

namespace bvtest {

inline bool showsPicture(const QAbstractButton *button)
{
    if (!button->icon().isNull() && !button->icon().pixmap(button->iconSize()).isNull())
        return true;
    static const QRegularExpression url(QStringLiteral("border-image\\s*:\\s*url\\(([^)]+)\\)"));
    const QRegularExpressionMatch m = url.match(button->styleSheet());
    return m.hasMatch() && !QImage(m.captured(1).trimmed()).isNull();
}

// Whether a button's icon reaches the screen as the button is drawn now: its picture against
// the same button drawn without it. Padding of the style sheet that leaves the icon no room
// draws the button alike both ways.
inline bool drawsIcon(QAbstractButton *button)
{
    const QImage with = button->grab().toImage();
    const QIcon icon = button->icon();
    button->setIcon(QIcon());
    const QImage without = button->grab().toImage();
    button->setIcon(icon);
    return with != without;
}

// Whether a button's icon reaches the screen nearly whole: the part of the button that changes
// with the icon spans at least most of what the icon itself draws at that size. Padding that
// squeezes the icon to a sliver, or leaves it no room at all, fails this.
inline bool drawsIconWhole(QAbstractButton *button)
{
    const QSize room = button->iconSize().boundedTo(button->size());
    const QImage alone = button->icon().pixmap(room).toImage();
    QRect drawn;
    // The icon's own marks, leaving out a faint halo that hardly shows on any background.
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (qAlpha(alone.pixel(x, y)) > 96)
                drawn |= QRect(x, y, 1, 1);
    if (drawn.isEmpty())
        return false;  // an icon that draws nothing
    const QImage with = button->grab().toImage();
    const QIcon icon = button->icon();
    button->setIcon(QIcon());
    const QImage without = button->grab().toImage();
    button->setIcon(icon);
    QRect changed;
    for (int y = 0; y < qMin(with.height(), without.height()); ++y)
        for (int x = 0; x < qMin(with.width(), without.width()); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    qDebug("drawn %dx%d changed %dx%d", drawn.width(), drawn.height(), changed.width(), changed.height());
    return changed.width() * 10 >= drawn.width() * 6 && changed.height() * 10 >= drawn.height() * 6;
}

} // namespace bvtest
