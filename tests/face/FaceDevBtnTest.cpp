// The tab button of the tab rows: a click is a left press and its release, the close mark only
// asks to close, the count follows the stored name, and the selection's style applies once.
#include "common/ThemeStyleSheet.h"
#include "faceui/BvFaceDevBtn.h"
#include "widgets/buttons/SSToolButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(FaceDevBtnTest, ClicksCloseCountAndSelection)
{
    BvFaceDevBtn b(QStringLiteral("north"), nullptr);
    QSignalSpy clicked(&b, &BvFaceDevBtn::btnClicked);
    QSignalSpy closing(&b, &BvFaceDevBtn::closeTabReq);

    const struct {
        const char *what;
        Qt::MouseButton press, release;  // Qt::NoButton: none
        QPoint releaseAt;
        int clicks;
    } cases[] = {
        {"right press, left release", Qt::RightButton, Qt::LeftButton, {5, 5}, 0},
        {"left press and release", Qt::LeftButton, Qt::LeftButton, {5, 5}, 1},
        {"released outside", Qt::LeftButton, Qt::LeftButton, {900, 900}, 1},
        {"release without a press", Qt::NoButton, Qt::LeftButton, {5, 5}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clicked.clear();
        if (c.press != Qt::NoButton) {
            QTest::mousePress(&b, c.press, Qt::NoModifier, QPoint(5, 5));
            EXPECT_EQ(clicked.count(), 0) << "nothing on the press";
        }
        QTest::mouseRelease(&b, c.release, Qt::NoModifier, c.releaseAt);
        EXPECT_EQ(clicked.count(), c.clicks);
        EXPECT_FALSE(b.property("pressed").toBool());
    }

    clicked.clear();
    b.closeButton()->click();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(clicked.count(), 0);

    b.show();
    b.updateBtnName(12);
    EXPECT_EQ(b.text(), "north[12]");
    b.setName(QStringLiteral("south"));
    EXPECT_EQ(b.text(), "south");
    b.hide();
    b.updateBtnName(3);
    EXPECT_EQ(b.text(), "south") << "a hidden button keeps its label";

    QLabel *label = b.findChild<QLabel *>(QStringLiteral("m_pLabName"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->styleSheet().isEmpty()) << "a new button has no label style of its own";
    b.setSelectedEx(true, false);
    EXPECT_TRUE(b.property("selected").toBool());
    const QString selected = label->styleSheet();
    EXPECT_FALSE(selected.isEmpty());
    label->setStyleSheet(QString());
    b.setSelectedEx(true, false);
    EXPECT_TRUE(label->styleSheet().isEmpty()) << "no change, no new style";
    b.setSelectedEx(true, true);
    EXPECT_EQ(label->styleSheet(), selected) << "forced";
    b.setSelectedEx(false, false);
    EXPECT_FALSE(b.property("selected").toBool());
    EXPECT_NE(label->styleSheet(), selected);
    b.hideClose();
    EXPECT_TRUE(b.closeButton()->isHidden());
}

// Under the theme a tab button shows the theme's button face in each of its looks (no near-white
// box on the dark pages), its name on that face and not in a box of the page's background, on
// every page that puts one in a row (AI setup, alarm, attendance).
TEST(FaceDevBtnTest, UnderTheThemeTheNameLiesOnTheButtonsFace)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    QWidget row;
    auto *b = new BvFaceDevBtn(QStringLiteral("Face Detection"), &row);
    b->hideClose();
    b->resize(150, 36);
    row.show();
    for (const bool selected : {false, true}) {
        b->setSelectedEx(selected, false);
        SCOPED_TRACE(selected ? "selected" : "not selected");
        EXPECT_EQ(b->grab().toImage().pixelColor(2, 2), bvtest::kButtonFace);
        EXPECT_GE(bvtest::darkestGrey(b), qGray(bvtest::kButtonFace.rgb()));
    }
}
