/*
 * Checks how the sprite-sheet and status-icon buttons turn picture paths into style sheets and
 * icons. The SpriteSheet tests start with the bare slice arithmetic, go on to the rule text built
 * from it, and end with pixels painted under the theme. Most expectations compare whole
 * style-sheet strings, so rule order and spacing count as much as content. The StatusIcons tests
 * send events to a button, or hand them straight to a StatusIcons object, and watch the signals,
 * paths and pressedShown flag that result.
 */
#include "widgets/buttons/SSPushButton.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/buttons/SpriteSheet.h"

#include <QApplication>
#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The size is part of the file name, so strips of different sizes can share a directory, while a
// second strip of the same size overwrites the first. The file lasts as long as dir does, so dir
// must outlive every use of the returned path.
QString writeStrip(const QTemporaryDir &dir, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(QStringLiteral("strip-%1x%2.png").arg(w).arg(h));
    img.save(path);
    return path;
}

TEST(SpriteSheet, SlicesEveryDirection)
{
    // want lists the slices in order, separated by colons. Each slice is four cuts in the order
    // border-image takes them: top, right, bottom, left.
    struct Case {
        QSize size;
        int direction;
        int step;
        const char *want;
    };
    // With direction 3, an 80 wide picture and step 20, slice 1 cuts 20 from the left and 80 - 20
    // - 20 = 40 from the right, giving "0 40 0 20". Direction 4 runs the same slices from the
    // right, 1 runs downwards and 2 upwards. Directions 0 and 5 cut nothing and yield the whole
    // picture as one slice.
    const Case cases[] = {
        {{80, 20}, 3, 20, "0 60 0 0:0 40 0 20:0 20 0 40:0 0 0 60"},
        {{80, 20}, 4, 20, "0 0 0 60:0 20 0 40:0 40 0 20:0 60 0 0"},
        {{16, 48}, 1, 16, "0 0 32 0:16 0 16 0:32 0 0 0"},
        {{16, 48}, 2, 16, "32 0 0 0:16 0 16 0:0 0 32 0"},
        {{70, 20}, 3, 20, "0 50 0 0:0 30 0 20:0 10 0 40"},  // a partial last slice is dropped
        {{10, 20}, 3, 20, ""},                                // narrower than one step
        {{0, 0}, 3, 20, ""},                                  // a picture that did not load
        {{80, 20}, 0, 20, "0 0 0 0"},
        {{80, 20}, 5, 20, "0 0 0 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpriteSheet::slices(c.size, c.direction, c.step), QString::fromLatin1(c.want))
            << c.direction << " " << c.size.width() << "x" << c.size.height();
}

TEST(SpriteSheet, FourStateStripOnPushButton)
{
    QTemporaryDir dir;
    const QString path = writeStrip(dir, 80, 20);
    SSPushButton b;
    // Direction 3 with step 20 gives four slices. Kind 6, starting at slice 0, hands them out in
    // order to normal, hover, pressed and disabled.
    b.setBorderImage(path, 3, 20, 6, 0);
    const QString want = QStringLiteral(
                             "QPushButton{border-image:url(%1) 0 60 0 0;}"
                             "QPushButton:hover{border-image:url(%1) 0 40 0 20;}"
                             "QPushButton:pressed{border-image:url(%1) 0 20 0 40; padding: 1px; margin: 1px;}"
                             "QPushButton:disabled{border-image:url(%1) 0 0 0 60;}")
                             .arg(path);
    EXPECT_EQ(b.styleSheet(), want);
}

// Under the theme, whose buttons have a border, a strip button shows its own slice alone: the
// other states (red here) never reach the picture, drawn as a widget or by a delegate.
TEST(SpriteSheet, UnderTheThemeAStripButtonShowsOnlyItsSlice)
{
    QTemporaryDir dir;
    QImage strip(80, 20, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    // Paints the first 20 x 20 slice blue, the one the normal state shows. Red pixels in the
    // result can therefore only come from the other three slices.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            strip.setPixelColor(x, y, Qt::blue);
    const QString path = dir.filePath(QStringLiteral("states.png"));
    ASSERT_TRUE(strip.save(path));
    QFile theme(QStringLiteral(":/qss/res/darkgreen/Brevanto_gray1.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The sheet applies to the whole application, so it must be cleared at the end or later tests
    // would run under it. Both ASSERTs stand before this line, so a failed one cannot return with
    // the theme still set.
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    for (const bool delegate : {false, true}) {
        SSPushButton b;
        b.setBorderImage(path, 3, 20, 6, 0);
        b.resize(20, 20);
        QImage shown(20, 20, QImage::Format_ARGB32);
        // Black counts as neither red nor blue, so pixels the button leaves unpainted lower the
        // blue count instead of passing as the slice.
        shown.fill(Qt::black);
        QPainter p(&shown);
        if (delegate) {
            b.ensurePolished();  // as a delegate's style button is by the time a table paints
            // The option carries just a rectangle and the enabled state, which selects the normal
            // rule. Passing &b as the widget lets the style find that button's own style sheet.
            QStyleOptionButton o;
            o.rect = QRect(0, 0, 20, 20);
            o.state = QStyle::State_Enabled;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &o, &p, &b);
        } else {
            b.render(&p);
        }
        p.end();
        int red = 0, blue = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const QColor c = shown.pixelColor(x, y);
                // A pixel counts when one channel is clearly high and the other clearly low, so a
                // smoothed mix of red and blue falls into neither count.
                red += c.red() > 128 && c.blue() < 64 ? 1 : 0;
                blue += c.blue() > 128 && c.red() < 64 ? 1 : 0;
            }
        EXPECT_EQ(red, 0) << (delegate ? "delegate" : "widget");
        // The image has 20 x 20 = 400 pixels. More than 300 must be blue, which leaves at most 99
        // for edges.
        EXPECT_GT(blue, 300) << (delegate ? "delegate" : "widget");
    }
    qApp->setStyleSheet(QString());
}

TEST(SpriteSheet, KindsOfToolAndRadioButtons)
{
    // The letters stand in for slices, so the expected text shows which index a state took. With
    // kind 7 and first slice 1, normal takes b, hover c, pressed and checked share d, and disabled
    // takes e.
    const QString list = QStringLiteral("a:b:c:d:e");
    using F = SpriteSheet::Family;
    EXPECT_EQ(SpriteSheet::stateRules(F::Tool, "p", list, 7, 1),
              "QToolButton{border-image:url(p) b;}QToolButton:unchecked{border-image:url(p) b;}"
              "QToolButton:hover{border-image:url(p) c;}"
              "QToolButton:pressed{border-image:url(p) d; padding: 1px; margin: 1px;}"
              "QToolButton:checked{border-image:url(p) d;}QToolButton:disabled{border-image:url(p) e;}");
    // Kind 10 skips two slices: starting at 0, normal takes c and disabled takes d.
    EXPECT_EQ(SpriteSheet::stateRules(F::Tool, "p", list, 10, 0),
              "QToolButton{border-image:url(p) c;}QToolButton:disabled{border-image:url(p) d;}");
    EXPECT_EQ(SpriteSheet::stateRules(F::Radio, "p", list, 8, 0),
              "QRadioButton::indicator:unchecked{image:url(p) a;}"
              "QRadioButton::indicator:disabled{image:url(p) b;}");
    // A first slice beyond the list leaves the slice part empty.
    EXPECT_EQ(SpriteSheet::stateRules(F::Push, "p", list, 3, 4),
              "QPushButton{border-image:url(p) e;}QPushButton:hover{border-image:url(p) ;}");
    // The result must be null, not just empty: this is how a kind without rules for a family is
    // told apart.
    for (int kind : {9, -1, 11})
        EXPECT_TRUE(SpriteSheet::stateRules(F::Tool, "p", list, kind, 0).isNull()) << kind;
    // Kinds 7 and 10 have rules for tool buttons and 8 has them for radio buttons, yet a push
    // button gets none from them. A kind has meaning only together with its family.
    for (int kind : {7, 8, 10})
        EXPECT_TRUE(SpriteSheet::stateRules(F::Push, "p", list, kind, 0).isNull()) << kind;
}

TEST(SpriteSheet, RulelessKindsKeepTheSheetAndMissingPicturesAreHarmless)
{
    SSPushButton push;
    push.setStyleSheet("QPushButton{color:red;}");
    // Kind 7 has no rules for a push button, so the sheet set before stays as it was.
    push.setBorderImage(":/png/res/darkgreen/png/no/such/picture.png", 3, 20, 7, 0);
    EXPECT_EQ(push.styleSheet(), "QPushButton{color:red;}");
    // Kind 0 does have a rule, and setting it replaces the whole sheet, the colour rule included.
    // The missing picture has no slices, so the part after the url is empty.
    push.setBorderImage(":/png/res/darkgreen/png/no/such/picture.png", 3, 20, 0, 0);
    EXPECT_EQ(push.styleSheet(), "QPushButton{border-image:url(:/png/res/darkgreen/png/no/such/picture.png) ;}");
    push.grab();  // painting with a missing picture must not fail

    SSRadioButton radio;
    radio.setBorderImage("missing.png", 3, 20, 10, 32, 0);
    EXPECT_EQ(radio.styleSheet(), "QRadioButton::indicator { width: 32px;height: 32px; }");
    // The new text replaces the old sheet, so the size rule appears once. The two empty paths add
    // no rules, and p.png serves both pressed and checked.
    radio.setImage("u.png", "", "p.png", "", 32);
    EXPECT_EQ(radio.styleSheet(),
              "QRadioButton::indicator { width: 32px;height: 32px; }"
              "QRadioButton::indicator:unchecked{image: url(u.png);}"
              "QRadioButton::indicator:pressed{image: url(p.png);padding: 1px; margin: 1px;}"
              "QRadioButton::indicator:checked{image: url(p.png);}");
}

TEST(SpriteSheet, SeparatePictures)
{
    SSPushButton push;
    // An empty pressed path drops the image but keeps the padding and margin, so the button still
    // moves when pressed.
    push.setImage("n.png", "h.png", "", "d.png", 0);
    EXPECT_EQ(push.styleSheet(), "QPushButton{image: url(n.png);}QPushButton:hover{image: url(h.png);}"
                                 "QPushButton:pressed{padding: 1px; margin: 1px;}"
                                 "QPushButton:disabled{image: url(d.png);}");
    // With a last argument of 1 the pressed path is ignored and just the normal rule is written.
    push.setImage("n.png", "", "p.png", "", 1);
    EXPECT_EQ(push.styleSheet(), "QPushButton{image: url(n.png);}");
    SSToolButton tool;
    tool.setImage("", "", "p.png", "");
    EXPECT_EQ(tool.styleSheet(), "QToolButton:pressed{image: url(p.png);padding: 1px; margin: 1px;}");
}

TEST(StatusIcons, CheckableToolButtonFollowsCheckedState)
{
    SSToolButton b(nullptr, true);
    b.setCheckable(true);
    b.setStatusIcon("n.png", "h.png", "p.png", "d.png");
    QSignalSpy enter(&b, &SSToolButton::MouseEnter);
    QSignalSpy leave(&b, &SSToolButton::MouseLeave);

    QHoverEvent hoverEnter(QEvent::HoverEnter, QPointF(1, 1), QPointF(-1, -1));
    QApplication::sendEvent(&b, &hoverEnter);
    EXPECT_EQ(enter.count(), 1);

    b.setChecked(true);
    // An event with no meaning of its own for the icons. It is sent after each setChecked so that
    // the button takes up its new checked state before the next hover event arrives.
    QEvent any(QEvent::UpdateRequest);
    QApplication::sendEvent(&b, &any);
    // Hovering a checked button leaves the pressed icon: no hover signal either.
    QApplication::sendEvent(&b, &hoverEnter);
    EXPECT_EQ(enter.count(), 1);
    QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(1, 1));
    QApplication::sendEvent(&b, &hoverLeave);
    EXPECT_EQ(leave.count(), 0);

    b.setChecked(false);
    QApplication::sendEvent(&b, &any);
    // The count of 1 also shows that the leave event sent while the button was checked was
    // dropped, not delivered late.
    QApplication::sendEvent(&b, &hoverLeave);
    EXPECT_EQ(leave.count(), 1);

    // An empty hover path silences the enter signal.
    b.setStatusIcon("n.png", "", "p.png", "d.png");
    QApplication::sendEvent(&b, &hoverEnter);
    EXPECT_EQ(enter.count(), 1);
}

TEST(StatusIcons, PressFallbackAndEnabledChange)
{
    // The push button falls back to the hover icon when it has no pressed icon.
    SSPushButton push;
    push.setCheckable(true);
    // The button gets no icons of its own. The separate StatusIcons object below is driven by
    // direct calls, so its flag can be read.
    push.setStatusIcon(QString(), QString(), QString(), QString());
    StatusIcons icons;
    icons.normal = "n.png";
    icons.hover = "h.png";
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    icons.handle(&push, &press, true, false);
    EXPECT_TRUE(icons.pressedShown);
    QEvent any(QEvent::UpdateRequest);
    icons.handle(&push, &any, true, false);  // checkable, unchecked: back to normal
    EXPECT_FALSE(icons.pressedShown);

    SSToolButton tool;
    StatusIcons t;
    t.normal = "n.png";
    t.disabled = "d.png";
    // An EnabledChange event does not say which way the change went, so the button must already be
    // disabled when the event is handled.
    tool.setEnabled(false);
    QEvent change(QEvent::EnabledChange);
    t.handle(&tool, &change, false, true);
    press = QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    // Calling handle directly gets the press to the icons, although Qt does not act on mouse
    // presses for a disabled widget.
    t.handle(&tool, &press, false, true);
    EXPECT_FALSE(t.pressedShown);  // a disabled button shows no pressed icon
}

TEST(StatusIcons, SwitchTwiceAndListHeight)
{
    SSPushButton b;
    b.setStatusIcon("n.png", "h.png", "", "");
    // Switching exchanges the normal and hover paths, so a second switch restores both.
    b.switchStatusIcon();
    EXPECT_EQ(b.normalPath(), "h.png");
    b.switchStatusIcon();
    EXPECT_EQ(b.normalPath(), "n.png");
    EXPECT_EQ(b.hoverPath(), "h.png");

    QListWidget list;
    list.setFixedHeight(200);
    b.setFixedHeight(30);
    // Hiding takes the button's height off the list, 200 - 30 = 170, and showing adds it back.
    // Fixed heights keep the sums independent of any layout.
    b.setListButtonHidden(true, &list);
    EXPECT_EQ(list.height(), 170);
    b.setListButtonHidden(false, &list);
    EXPECT_EQ(list.height(), 200);
    // Without a list there is no height to adjust, and the button is hidden all the same.
    b.setListButtonHidden(true, nullptr);
    EXPECT_TRUE(b.isHidden());
}

}  // namespace
