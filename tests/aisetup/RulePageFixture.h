#pragma once
// Reply bodies of the AI setup requests as a device sends them, and the mouse on a rule page's
// picture, for the rule page tests.
#include "aisetup/BvRulePage.h"

#include <QApplication>
#include <QByteArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>

#include <initializer_list>

namespace rulepage {

// A 24-bit BMP of a width x height gradient; a negative height stores the rows top-down.
inline QByteArray bmp24(int width, int height)
{
    const int rows = height < 0 ? -height : height;
    const int row = (width * 3 + 3) & ~3;
    QByteArray b(54 + row * rows, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, quint32(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;
    b[28] = 24;
    put32(34, quint32(row * rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            char *p = b.data() + 54 + y * row + x * 3;
            p[0] = char(x * 7 + y);      // blue
            p[1] = char(y * 11);         // green
            p[2] = char(x * 3 + y * 5);  // red
        }
    return b;
}

// A Range reply ("data" -> "channel_info" -> "items" -> channels) or a Get reply ("data" ->
// "channel_info" -> channels) around the channels' objects.
inline QJsonObject reply(const QJsonObject &channels, bool range)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", range ? QJsonObject{{"items", channels}} : channels}}}};
}

// A corner object "x1"/"y1" … "xN"/"yN": the given corners first, the rest at 0.
inline QJsonObject corners(std::initializer_list<QPoint> given, int count)
{
    QJsonObject a;
    int n = 1;
    for (const QPoint &c : given) {
        a.insert(QStringLiteral("x%1").arg(n), c.x());
        a.insert(QStringLiteral("y%1").arg(n), c.y());
        ++n;
    }
    for (; n <= count; ++n) {
        a.insert(QStringLiteral("x%1").arg(n), 0);
        a.insert(QStringLiteral("y%1").arg(n), 0);
    }
    return a;
}

// A mouse event at a point of the page's picture, then a repaint. The button is held on every
// event but the release, and on moves only when heldOnMove.
inline void send(BvRulePage &page, QEvent::Type type, QPoint picture, Qt::MouseButton button = Qt::LeftButton,
                 bool heldOnMove = true)
{
    const QPoint at = picture + page.pictureOrigin();
    const bool held = type != QEvent::MouseButtonRelease && (heldOnMove || type != QEvent::MouseMove);
    QMouseEvent e(type, at, page.mapToGlobal(at), button, held ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &e);
    page.repaint();
}

inline void click(BvRulePage &page, QPoint picture, Qt::MouseButton button = Qt::LeftButton)
{
    send(page, QEvent::MouseButtonPress, picture, button);
    send(page, QEvent::MouseButtonRelease, picture, button);
}

inline void drag(BvRulePage &page, QPoint from, QPoint to, bool heldOnMove = true)
{
    send(page, QEvent::MouseButtonPress, from);
    send(page, QEvent::MouseMove, to, Qt::LeftButton, heldOnMove);
    send(page, QEvent::MouseButtonRelease, to);
}

// Shows the page at the given size and paints it once, so that the picture has its place.
inline bool show(BvRulePage &page, int width, int height)
{
    page.resize(width, height);
    page.show();
    const bool exposed = QTest::qWaitForWindowExposed(&page);
    page.repaint();
    return exposed;
}

}  // namespace rulepage
