#pragma once
// Whether a button without text shows a picture: an icon that draws, or a border image of its
// style sheet that loads. A button given a picture name the resources lack shows neither and
// is an empty square on the page.
#include <QAbstractButton>
#include <QImage>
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

} // namespace bvtest
