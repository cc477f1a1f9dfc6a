#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/inputs/bvClearLineEdit.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/inputs/bvSlider.h"

#include "widgets/KitEnvironment.h"
#include "common/ThemeStyleSheet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSignalSpy>
#include <QAbstractItemView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(bvLineEdit, LengthLimitCutsBackAndReportsTwice)
{
    bvLineEdit e;
    EXPECT_EQ(e.height(), 35);
    e.setText(QString(32, 'a'));
    QSignalSpy spy(&e, &bvLineEdit::pwdChanged);
    e.setFocus();
    e.end(false);
    QTest::keyClick(&e, Qt::Key_B);
    EXPECT_EQ(e.text(), QString(32, 'a'));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QString(32, 'a'));
    EXPECT_EQ(spy.at(1).at(0).toString(), QString(32, 'a'));
    e.SetLength(16);
    e.setText(QString(20, 'c'));
    EXPECT_EQ(e.text(), QString(16, 'c'));
}

TEST(bvLineEdit, RefusesSelectionAndClipboardUnlessTheEditionAllows)
{
    QApplication::clipboard()->setText("pasted");
    bvLineEdit e;
    e.setText("secret");
    e.setCursorPosition(3);
    for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy,
                                        QKeySequence::Paste, QKeySequence::Cut}) {
        QTest::keySequence(&e, QKeySequence(k));
        EXPECT_EQ(e.text(), "secret");
        EXPECT_FALSE(e.hasSelectedText());
    }
    QTest::keyClick(&e, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(e.cursorPosition(), 2);
    EXPECT_FALSE(e.hasSelectedText());
    QTest::keyClick(&e, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(e.cursorPosition(), 6);
    EXPECT_FALSE(e.hasSelectedText());
    QTest::keyClick(&e, Qt::Key_Home);
    EXPECT_EQ(e.cursorPosition(), 0);
    QTest::mouseDClick(&e, Qt::LeftButton);
    EXPECT_FALSE(e.hasSelectedText());

    KitEnvironment::setEditionQuery([](int f) { return f == 79; });
    QTest::keySequence(&e, QKeySequence(QKeySequence::SelectAll));
    EXPECT_TRUE(e.hasSelectedText());
    QTest::keySequence(&e, QKeySequence(QKeySequence::Paste));
    EXPECT_EQ(e.text(), "pasted");
    KitEnvironment::setEditionQuery(nullptr);
}

TEST(bvClearLineEdit, ClearButtonVisibility)
{
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    {
        bvClearLineEdit e;
        QApplication::sendEvent(&e, &enter);
        EXPECT_TRUE(e.clearAction()->isVisible());  // fresh and empty: still shown on hover
        QApplication::sendEvent(&e, &leave);
        EXPECT_FALSE(e.clearAction()->isVisible());
    }
    {
        bvClearLineEdit e;
        e.setText("first");  // the first text arrives without the button
        EXPECT_FALSE(e.clearAction()->isVisible());
        e.setText("second");
        EXPECT_TRUE(e.clearAction()->isVisible());
        e.clearAction()->trigger();
        EXPECT_TRUE(e.text().isEmpty());
        EXPECT_FALSE(e.clearAction()->isVisible());
        QApplication::sendEvent(&e, &enter);
        EXPECT_FALSE(e.clearAction()->isVisible());  // emptied: nothing on hover
    }
}

TEST(bvSlider, ReleasePositionAsPercent)
{
    struct Case {
        double x;
        int width;
        int want;
    };
    const Case cases[] = {
        {0, 200, 0}, {199, 200, 100}, {99, 200, 50}, {-30, 200, -14}, {250, 200, 125},
        {0.4, 200, 0}, {1.6, 200, 1}, {50, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bvSlider::releasePercent(c.x, c.width), c.want) << c.x << "/" << c.width;

    bvSlider s;
    s.setOrientation(Qt::Horizontal);
    s.resize(200, 20);
    QSignalSpy clicks(&s, &bvSlider::sliderClickSig);
    QSignalSpy released(&s, &QSlider::sliderReleased);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(199, 10));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 100);
    EXPECT_EQ(released.count(), 0);
}

TEST(ComboBoxes, ReadOnlyTextField)
{
    BvXPComboBox xp;
    ASSERT_NE(xp.lineEdit(), nullptr);
    EXPECT_TRUE(xp.isEditable());
    EXPECT_TRUE(xp.lineEdit()->isReadOnly());
    EXPECT_EQ(xp.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::black));
    bvBaseComboBox base;
    base.setReadAndWrite();
    EXPECT_FALSE(base.lineEdit()->isReadOnly());

    // A text wider than the box shows its beginning.
    BvXPComboBox narrow;
    narrow.addItems({QStringLiteral("Short"), QStringLiteral("A rather long choice of words")});
    narrow.resize(90, 35);
    narrow.show();
    narrow.setCurrentIndex(1);
    EXPECT_EQ(narrow.lineEdit()->cursorPosition(), 0);
    // A box the user types into keeps the cursor where the typing is.
    bvBaseComboBox typed;
    typed.setReadAndWrite();
    typed.show();
    QTest::keyClicks(typed.lineEdit(), QStringLiteral("carl"));
    EXPECT_EQ(typed.currentText(), QStringLiteral("carl"));
}

// The read-only text field covers the box but for its arrow: a click on the shown text opens the
// list as a click on the arrow does, and its release (which goes to the open list) does not close
// it again; a box the user types into keeps its cursor there.
TEST(ComboBoxes, AClickOnTheShownTextOpensTheList)
{
    BvXPComboBox box;
    box.addItems({QStringLiteral("7 Days"), QStringLiteral("30 Days")});
    box.resize(200, 35);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QPoint onText(40, box.height() / 2);
    ASSERT_EQ(box.childAt(onText), box.lineEdit());
    const QPoint inField = box.lineEdit()->mapFrom(&box, onText);
    auto click = [&](Qt::MouseButton button) {
        QTest::mousePress(box.lineEdit(), button, Qt::NoModifier, inField);
        // While the list is up the release goes to it, as the window system sends it there.
        QWidget *list = box.view()->parentWidget();
        QWidget *target = list->isVisible() ? list : box.lineEdit();
        QTest::mouseRelease(target, button, Qt::NoModifier, target->mapFromGlobal(box.mapToGlobal(onText)));
    };
    click(Qt::RightButton);
    EXPECT_FALSE(box.view()->isVisible());
    click(Qt::LeftButton);
    EXPECT_TRUE(box.view()->isVisible());
    box.hidePopup();
    box.setReadAndWrite();
    click(Qt::LeftButton);
    EXPECT_FALSE(box.view()->isVisible());
}

// Where the read-only field of a box draws its text: the field's contents less its text margins
// and the two pixels a line edit keeps on each side, as the field paints itself.
QRect comboTextArea(const QComboBox &box)
{
    const QLineEdit *edit = box.lineEdit();
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->rect();
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
}

// A box laid out at the width it asks for shows its longest choice whole, with the theme and
// without it; under the theme its field is high enough for a line of text at the form height.
TEST(ComboBoxes, TheLongestChoiceFitsTheWidthTheBoxAsksFor)
{
    const struct {
        const char *name;
        bool theme;
        QStringList items;
    } cases[] = {
        {"search in, themed", true, {QStringLiteral("Current Channels"), QStringLiteral("Deleted Channels")}},
        {"language, themed", true, {QStringLiteral("English"), QStringLiteral("Deutsch")}},
        {"search in, plain", false, {QStringLiteral("Current Channels"), QStringLiteral("Deleted Channels")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<bvtest::ScopedThemeStyleSheet> theme;
        if (c.theme) {
            theme = std::make_unique<bvtest::ScopedThemeStyleSheet>();
            ASSERT_TRUE(theme->loaded());
        }
        QWidget form;
        auto *row = new QHBoxLayout(&form);
        auto *box = new BvXPComboBox(&form);
        box->addItems(c.items);
        row->addWidget(box);
        row->addStretch(1);
        form.resize(800, 60);
        form.show();
        QCoreApplication::processEvents();
        const QRect area = comboTextArea(*box);
        const QFontMetrics fm = box->lineEdit()->fontMetrics();
        for (const QString &item : c.items)
            EXPECT_GE(area.width(), fm.horizontalAdvance(item)) << item.toStdString() << " in a box of " << box->width();
        if (c.theme) {
            EXPECT_GE(area.height(), fm.height()) << "a field of " << box->lineEdit()->height() << " in a box of " << box->height();
        }
    }
}

}  // namespace
