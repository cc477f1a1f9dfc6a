/*
 * Checks the processor-load arithmetic, the gauge that displays it, the home page tiles and the
 * painted progress bar. A load comes from the difference between two CpuTicks samples: the gauge
 * keeps the previous sample, and each takeSample() call moves the bar only if time has passed
 * between the two. Mouse and hover events are sent straight to the widgets, so the real pointer
 * plays no part. The login data behind the gauge's tool tip comes from a provider shared by the
 * whole class, which the test that sets it must clear again.
 */
#include "widgets/chrome/BvCpuToolTip.h"
#include "widgets/chrome/CpuLoad.h"
#include "widgets/chrome/HomeToolButton.h"
#include "widgets/chrome/Widget_Cpu.h"
#include "widgets/chrome/myProgressBar1.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Percentages are cut after two decimals, not rounded: 33335 of 100000 is 33.335 and gives 33.33.
// The load adds the cut shares of the busy counters and 0.5, then drops the fraction. A changed
// order of these steps can move the result by one.
TEST(CpuLoad, Formula)
{
    EXPECT_DOUBLE_EQ(CpuLoad::percent(33335, 100000), 33.33);
    EXPECT_DOUBLE_EQ(CpuLoad::percent(16665, 100000), 16.66);
    CpuTicks a, b;
    b.user = 33335;
    b.system = 16665;
    b.idle = 50000;
    int load = -1;
    ASSERT_TRUE(CpuLoad::load(a, b, &load));
    EXPECT_EQ(load, 50);  // 33.33 + 16.66 + 0.5 = 50.49
    EXPECT_FALSE(CpuLoad::load(b, b, &load));  // nothing elapsed
    CpuTicks busy = b;
    busy.user += 100;
    ASSERT_TRUE(CpuLoad::load(b, busy, &load));
    EXPECT_EQ(load, 100);
    // Nice time counts as busy: one tick out of the four that elapsed is 25 percent.
    CpuTicks nice = b;
    nice.nice += 1;
    nice.idle += 3;
    ASSERT_TRUE(CpuLoad::load(b, nice, &load));
    EXPECT_EQ(load, 25);
    CpuTicks wrapped = b;
    wrapped.user -= 10;  // a counter went back: the sample is dropped
    wrapped.idle += 5;
    EXPECT_FALSE(CpuLoad::load(b, wrapped, &load));
}

TEST(CpuLoad, ProcStatFixtures)
{
    struct Case {
        const char *file;
        bool ok;
        CpuTicks want;
    };
    // The sums in the first case show that further counters on the line are folded into system and
    // idle instead of being dropped. A line with only four counters is still accepted; a missing,
    // short or non-numeric line makes the parse fail, and then the ticks are not looked at.
    const Case cases[] = {
        {"widgets/proc-stat-typical.txt", true, {4705, 584 + 23 + 0, 3699176 + 23, 356}},
        {"widgets/proc-stat-old-kernel-four-fields.txt", true, {10, 30, 40, 20}},
        {"widgets/proc-stat-no-total-line.txt", false, {}},
        {"widgets/proc-stat-cpu-line-too-short.txt", false, {}},
        {"widgets/proc-stat-cpu-line-not-a-number.txt", false, {}},
    };
    for (const Case &c : cases) {
        CpuTicks t;
        EXPECT_EQ(CpuLoad::parseProcStat(bvtest::readFixture(c.file), &t), c.ok) << c.file;
        if (c.ok) {
            EXPECT_EQ(t.user, c.want.user) << c.file;
            EXPECT_EQ(t.system, c.want.system) << c.file;
            EXPECT_EQ(t.idle, c.want.idle) << c.file;
            EXPECT_EQ(t.nice, c.want.nice) << c.file;
        }
    }
    // This reads the counters of the running machine, whose values cannot be known here, so only
    // success is checked.
    CpuTicks live;
    EXPECT_TRUE(CpuLoad::readProcStat(&live));
}

TEST(Widget_Cpu, GaugeAndToolTip)
{
    Widget_Cpu cpu;
    // The clock moves on while the test runs, so only the lengths of the two texts are compared.
    EXPECT_EQ(cpu.timeLabel()->text().size(), 8);
    EXPECT_EQ(cpu.dateLabel()->text().size(), 10);
    CpuTicks t;
    t.user = 100;
    t.idle = 100;
    cpu.takeSample(t);
    const double before = cpu.bar()->value();
    cpu.takeSample(t);  // same counters: the bar keeps its value
    EXPECT_EQ(cpu.bar()->value(), before);
    // Both counters rise by 50, so 50 of the 100 elapsed ticks were busy and the bar shows 50.
    t.user = 150;
    t.idle = 150;
    cpu.takeSample(t);
    EXPECT_EQ(cpu.bar()->value(), 50);
    EXPECT_EQ(cpu.lastLoad(), 50u);

    for (int type : {5, 7, 10, -1})
        EXPECT_EQ(Widget_Cpu::getStringDevType(type), "Unknow") << type;
    EXPECT_EQ(Widget_Cpu::getStringDevType(3), "NVR");

    // With loginType 1 the tip describes the device, and deviceLoginType then picks its first
    // line: 1 gives the P2P identifier, 0 the address. The user record below leaves loginType at
    // its default and gets the user's name and last login instead.
    CpuLoginInfo dev;
    dev.loginType = 1;
    dev.deviceP2PID = "P2P-ID-1";
    dev.deviceAddress = "192.168.1.10";
    dev.deviceLoginType = 1;
    dev.deviceType = 7;
    EXPECT_EQ(Widget_Cpu::toolTipTexts(dev).at(0), "P2P-ID-1");
    EXPECT_EQ(Widget_Cpu::toolTipTexts(dev).at(1), "Unknow");
    dev.deviceLoginType = 0;
    EXPECT_EQ(Widget_Cpu::toolTipTexts(dev).at(0), "192.168.1.10");
    CpuLoginInfo user;
    user.userName = "admin";
    user.userLastLogin = "2026-12-16 10:00:00";
    EXPECT_EQ(Widget_Cpu::toolTipTexts(user).at(0), "admin");
    EXPECT_EQ(Widget_Cpu::toolTipTexts(user).at(2), "2026-12-16 10:00:00");

    // The tip starts 5 pixels left of the gauge (1000 - 5 = 995) and overlaps its lower edge by 5
    // (38 - 5 = 33). It is 5 wider than the gauge (225), and its height is the second argument.
    EXPECT_EQ(Widget_Cpu::toolTipRect(QRect(1000, 0, 220, 38), 60), QRect(995, 33, 225, 60));

    // The provider holds its own copy of the record. It belongs to the class, not to this gauge,
    // so it is reset at the end or later tests would still get this login.
    Widget_Cpu::setLoginInfoProvider([user] { return user; });
    cpu.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&cpu, &enter);
    EXPECT_TRUE(cpu.isToolTipShow());
    EXPECT_EQ(cpu.toolTip()->row1Value()->text(), "admin");
    EXPECT_TRUE(cpu.toolTip()->row2Value()->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cpu, &leave);
    EXPECT_FALSE(cpu.isToolTipShow());
    Widget_Cpu::setLoginInfoProvider(nullptr);
}

TEST(HomeToolButton, SignalsAndPictures)
{
    QTemporaryDir dir;
    QImage img(116, 116, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    const QString png = dir.filePath("tile.png");
    img.save(png);
    const QString svg = dir.filePath("tile.svg");
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='90'><rect width='100' height='90'/></svg>");
    f.close();

    HomeToolButton tile;
    tile.setTextAndID("Live view", 0);
    // The tile takes its size from the picture, here 116 x 116. The picture also decides how it is
    // drawn: the SVG file further down switches usesSvg() on and gives a 100 x 90 tile.
    tile.setStatusIcon(png, png, "", "");
    EXPECT_EQ(tile.size(), QSize(116, 116));
    EXPECT_FALSE(tile.usesSvg());
    QSignalSpy clicked(&tile, &HomeToolButton::mouseClicked);
    QSignalSpy entered(&tile, &HomeToolButton::mouseEnter);
    // The signal comes with the press, without waiting for a release, and carries the number given
    // to setTextAndID().
    QTest::mousePress(&tile, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 0);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(tile.isHovered());
    tile.grab();

    // The tile is disabled while hovered. It then ignores the leave event too, which is why it
    // still counts as hovered afterwards.
    tile.setDisable(true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QTest::mousePress(&tile, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(tile.isHovered());  // a disabled tile does not react
    EXPECT_EQ(entered.count(), 1);

    HomeToolButton svgTile;
    svgTile.setStatusIcon(svg, svg, "", "");
    EXPECT_TRUE(svgTile.usesSvg());
    EXPECT_EQ(svgTile.size(), QSize(100, 90));
    svgTile.grab();

    // A picture that cannot be loaded must still leave a tile that can be painted; grab() forces
    // that painting.
    HomeToolButton missing;
    missing.setStatusIcon(":/png/res/darkgreen/png/no/such.png", "", "", "");
    missing.grab();
}

// A tall tile keeps its caption just below the middle at its own size and at every size the
// home page rescales it to, so glyph band and caption stay centred instead of bunching at the top.
TEST(HomeToolButton, CaptionStaysNearTheMiddleWhenTheTileIsRescaled)
{
    QTemporaryDir dir;
    QImage img(112, 136, QImage::Format_ARGB32);
    img.fill(Qt::darkGreen);
    const QString png = dir.filePath("tile.png");
    ASSERT_TRUE(img.save(png));

    HomeToolButton tile;
    tile.setTextAndID("Live view", 0);
    tile.setStatusIcon(png, png, "", "");
    EXPECT_EQ(tile.captionGap(), 60);
    for (int side : {136, 91, 140, 196}) {
        tile.setFixedSize(side, side);
        tile.grab();  // runs the layout
        // The caption's top is measured as a share of the height, so one pair of limits serves all
        // sizes. At 91 pixels it must lie between about 41 and 59.
        const double top = double(tile.caption()->geometry().top()) / side;
        EXPECT_GE(top, 0.45) << side;
        EXPECT_LE(top, 0.65) << side;
    }
}

// At value 50 the fill of a 70-pixel bar ends near x = 35, so x = 10 samples the fill and x = 60
// the bare track. The tick at x = 7 is only required to be darker than the fill, which leaves its
// exact shade open.
TEST(myProgressBar1, PaintsTrackFillAndTicks)
{
    myProgressBar1 bar;
    bar.setFixedSize(70, 8);
    bar.setValue(50);
    const QImage img = bar.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(60, 4)), QColor(80, 183, 250));   // track
    EXPECT_EQ(QColor(img.pixel(10, 4)), QColor(255, 210, 55));   // fill
    EXPECT_LT(qGray(img.pixel(7, 4)), qGray(QColor(255, 210, 55).rgb()));  // tick at 7
    bar.initVariables();
    EXPECT_EQ(bar.value(), 0);
}

}  // namespace
