#pragma once
// Whether a button without text shows a picture: an icon that draws, or a border image of its
// style sheet that loads. A button given a picture name the resources lack shows neither and
// is an empty square on the page.
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>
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

} // namespace bvtest
