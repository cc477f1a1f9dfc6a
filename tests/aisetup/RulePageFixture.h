#pragma once
// Reply bodies of the AI setup requests as a device sends them, and the mouse on a rule page's
// picture, for the rule page tests.
#include "aisetup/BvRulePage.h"

#include <QApplication>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QTest>

#include <initializer_list>

namespace rulepage {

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
