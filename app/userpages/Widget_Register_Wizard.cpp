/*
 * Paints a two-step progress strip: background, three dotted tracks, two icons and two captions,
 * placed in proportion to the widget's size. setStep stores the step and requests a repaint, and
 * paintEvent works everything out afresh from it and the edition palette. Step 1 shows the second
 * step as current; any other value shows the first.
 */
#include "userpages/Widget_Register_Wizard.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "users/UserEditionFlags.h"

#include <QPainter>
#include <QPixmap>

namespace {

const QColor kPendingTrack(243, 246, 247);
constexpr int kMaxPoints = 100;

// Points stand 6 pixels apart, so x0 = 4 and count = 3 draw at 4, 10 and 16.
void drawTrack(QPainter &p, int x0, qreal y, int count, const QColor &color)
{
    p.setPen(QPen(color, 2));
    for (int i = 0; i < count && i < kMaxPoints; ++i)
        p.drawPoint(QPointF(x0 + 6 * i, y));
}

}  // namespace

Widget_Register_Wizard::Widget_Register_Wizard(QWidget *parent) : QWidget(parent) {}

void Widget_Register_Wizard::setStep(int step)
{
    m_step = step;
    update();
}

int Widget_Register_Wizard::trackPoints(int width, int track)
{
    // Multiplying before dividing keeps the integer fraction from becoming 0. At width 640, tracks
    // 1 and 3 get 552 * 140 / 3312 = 23 points and track 2 gets 45. Widths under 88 would go
    // negative and are held at 0.
    const int n = (track == 2) ? (width - 88) * 272 / 3312 : (width - 88) * 140 / 3312;
    return qBound(0, n, kMaxPoints);
}

Widget_Register_Wizard::Palette Widget_Register_Wizard::paletteForEdition()
{
    // The first edition palette whose flag is set; the default one otherwise.
    auto on = [](int flag) { return UserEditionFlag::isSet(flag); };
    if (on(EditionFlag::kStepsGreen) || on(EditionFlag::kStepsGreen2))
        return {QColor(211, 229, 218), QColor(0, 180, 80), QColor(0, 180, 80), QColor(122, 153, 135)};
    if (on(EditionFlag::kStepsGrey))
        return {QColor(129, 130, 132), QColor(0, 180, 80), QColor(59, 146, 201), QColor(159, 195, 214)};
    if (on(EditionFlag::kStepsBlackCaptions))
        return {QColor(213, 230, 239), QColor(94, 165, 210), QColor(0, 0, 0), QColor(0, 0, 0)};
    if (on(EditionFlag::kStepsDarkRed))
        return {QColor(QStringLiteral("#f6f4f4")), QColor(152, 27, 47), QColor(152, 27, 47), QColor(152, 27, 47)};
    return {QColor(213, 230, 239), QColor(94, 165, 210), QColor(59, 146, 201), QColor(159, 195, 214)};
}

void Widget_Register_Wizard::paintEvent(QPaintEvent *)
{
    const int W = width();
    const int H = height();
    const Palette pal = paletteForEdition();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.background);
    p.drawRect(rect());

    // At a height of 100 the track lies at 44, the middle of the 32-pixel icons that start at 28,
    // and the captions begin at 60 where the icons end.
    const qreal y = H * 44 / 100.0;
    const int iconY = H * 28 / 100;
    const int x1 = W * 140 / 640;
    const int x2 = W * 460 / 640;
    drawTrack(p, 4, y, trackPoints(W, 1), pal.track);
    const bool second = m_step == 1;
    // Tracks 2 and 3 start 48 pixels after an icon's left edge, which leaves 4 pixels beyond its
    // width of 44.
    drawTrack(p, x1 + 48, y, trackPoints(W, 2), second ? pal.track : kPendingTrack);
    drawTrack(p, x2 + 48, y, trackPoints(W, 3), kPendingTrack);

    const QString icon1 = second ? QStringLiteral("login/finished") : QStringLiteral("login/ongoing");
    const QString icon2 = second ? QStringLiteral("login/ongoing") : QStringLiteral("login/unfinished");
    p.drawPixmap(QRect(x1, iconY, 44, 32), QPixmap(ResFun::GetPngResUrlByName(icon1, true)));
    p.drawPixmap(QRect(x2, iconY, 44, 32), QPixmap(ResFun::GetPngResUrlByName(icon2, true)));

    QFont f = font();
    f.setWeight(75);
    p.setFont(f);
    const int top = H * 60 / 100;
    const int h = H * 40 / 100;
    p.setPen(pal.caption);
    p.drawText(QRect(0, top, W / 2, h), Qt::AlignCenter, LoadStringFromID(944));
    // The first caption has the full colour at either step; the second gets it only once its step
    // is current.
    p.setPen(second ? pal.caption : pal.pendingCaption);
    p.drawText(QRect(W / 2 + 1, top, W / 2, h), Qt::AlignCenter, LoadStringFromID(945));
}
