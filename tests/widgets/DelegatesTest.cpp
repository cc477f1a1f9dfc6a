// Item delegates: hot-key capture, the tag-list buttons, file-dialog decorations, and the
// waiting function.
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/delegates/BvSleep.h"
#include "widgets/delegates/BvTagdelegate.h"
#include "widgets/delegates/HotkeyItemDelegate.h"
#include "widgets/delegates/HotkeyLineEdit.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// The 38 keys are F1 to F12 at 0 to 11, followed by A to Z at 12 to 37. The reported index is a
// position in that list, so reordering it changes what receivers of the signal understand.
TEST(HotkeyEditor, CapturesFunctionKeysAndCommandLetters)
{
    EXPECT_EQ(HotkeyLineEdit::assignableKeys().size(), 38);
    // The number given here comes back as the first argument of each ModifyHot signal, which tells
    // the receiver which entry was edited.
    HotkeyLineEdit edit(4);
    edit.setText("F3");
    QSignalSpy modified(&edit, &HotkeyLineEdit::ModifyHot);
    struct Case { Qt::Key key; Qt::KeyboardModifiers mods; int index; const char *text; };
    // An index of -1 marks a key that must be ignored. Modifiers do not matter for a function key,
    // but a letter needs Control alone: adding Shift, or leaving Control out, refuses it.
    // Backspace is refused as well, so a hot key cannot be erased.
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 12, "command+A"},
        {Qt::Key_Z, Qt::ControlModifier, 37, "command+Z"},
        {Qt::Key_F12, Qt::NoModifier, 11, "F12"},
        {Qt::Key_F1, Qt::ShiftModifier | Qt::AltModifier, 0, "F1"},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, -1, nullptr},
        {Qt::Key_A, Qt::NoModifier, -1, nullptr},
        {Qt::Key_Backspace, Qt::NoModifier, -1, nullptr},
        {Qt::Key_5, Qt::NoModifier, -1, nullptr},
        {Qt::Key_Left, Qt::NoModifier, -1, nullptr},
        {Qt::Key_F13, Qt::NoModifier, -1, nullptr},
    };
    for (const Case &c : cases) {
        // The text carries over from one case to the next, so an ignored key is compared with the
        // state just before it and not with the initial F3.
        const QString before = edit.text();
        const int emitted = modified.count();
        QTest::keyClick(&edit, c.key, c.mods);
        if (c.index < 0) {
            EXPECT_EQ(edit.text(), before) << c.key;
            EXPECT_EQ(modified.count(), emitted) << c.key;
        } else {
            EXPECT_EQ(edit.text(), c.text);
            ASSERT_EQ(modified.count(), emitted + 1);
            EXPECT_EQ(modified.last().at(0).toInt(), 4);
            EXPECT_EQ(modified.last().at(1).toInt(), c.index);
        }
    }
}

TEST(HotkeyEditor, DelegateEditsOnlyTheKeyColumn)
{
    QStandardItemModel model(3, 2);
    model.setData(model.index(2, 1), "F5");
    HotkeyItemDelegate delegate;
    QSignalSpy request(&delegate, &HotkeyItemDelegate::ModifyHotReq);
    QWidget parent;
    QStyleOptionViewItem option;
    option.rect = QRect(5, 6, 70, 20);
    // Returning no editor is what keeps column 0 from being edited.
    EXPECT_EQ(delegate.createEditor(&parent, option, model.index(2, 0)), nullptr);
    QWidget *editor = delegate.createEditor(&parent, option, model.index(2, 1));
    ASSERT_NE(editor, nullptr);
    delegate.setEditorData(editor, model.index(2, 1));
    EXPECT_EQ(static_cast<QLineEdit *>(editor)->text(), "F5");
    delegate.updateEditorGeometry(editor, option, model.index(2, 1));
    EXPECT_EQ(editor->geometry(), option.rect);
    // K is the eleventh letter, so its index is 12 + 10 = 22. The 2 reported with it is the row
    // for which the editor was created.
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(request.count(), 1);
    EXPECT_EQ(request.at(0).at(0).toInt(), 2);
    EXPECT_EQ(request.at(0).at(1).toInt(), 22);
    // The key press only emits the request; the model gets its new text here, when the editor's
    // content is written back.
    delegate.setModelData(editor, &model, model.index(2, 1));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "command+K");
}

QMouseEvent mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // The last button argument is the set of buttons still held. On a release the released button
    // is no longer part of it, so that set is empty.
    return QMouseEvent(type, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
}

TEST(TagDelegate, ReleaseInsideTheButtonReportsRowAndColumn)
{
    QStandardItemModel model(4, 8);
    BvTagdelegate delegate;
    QSignalSpy operate(&delegate, &BvTagdelegate::SendOperatesig);
    QStyleOptionViewItem option;
    option.rect = QRect(100, 40, 60, 30);
    const QRect button = BvTagdelegate::buttonRect(option.rect, 25, 25);
    // The button is centred with integer division. Across, (59 - 25 + 1) / 2 = 17 puts it at x =
    // 117; down, (29 - 25 + 1) / 2 = 2 puts it at y = 42.
    EXPECT_EQ(button, QRect(100 + (59 - 25 + 1) / 2, 40 + (29 - 25 + 1) / 2, 25, 25));
    const QModelIndex edit = model.index(3, 6);

    auto press = mouse(QEvent::MouseButtonPress, button.center());
    EXPECT_FALSE(delegate.editorEvent(&press, &model, option, edit)) << "presses still select the row";
    EXPECT_EQ(delegate.pressState(), 1);
    // This point is inside the cell but left of and above the button, which starts at (117, 42).
    // The release is still consumed, but no signal is sent.
    auto outside = mouse(QEvent::MouseButtonRelease, QPoint(101, 41));
    EXPECT_TRUE(delegate.editorEvent(&outside, &model, option, edit));
    EXPECT_EQ(operate.count(), 0);

    auto release = mouse(QEvent::MouseButtonRelease, button.center());
    EXPECT_TRUE(delegate.editorEvent(&release, &model, option, edit));
    ASSERT_EQ(operate.count(), 1);
    EXPECT_EQ(operate.at(0).at(0).toInt(), 3);
    EXPECT_EQ(operate.at(0).at(1).toInt(), 6);

    // Moving with no button held resets the press state. Column 5 takes the event as a button
    // column, whereas column 4 lets even a release pass through.
    auto move = mouse(QEvent::MouseMove, button.center(), Qt::NoButton);
    EXPECT_TRUE(delegate.editorEvent(&move, &model, option, model.index(1, 5)));
    EXPECT_EQ(delegate.pressState(), 0);
    EXPECT_FALSE(delegate.editorEvent(&release, &model, option, model.index(1, 4))) << "not a button column";
    // Hovering over a button can set the application-wide override cursor. A single restore has to
    // be enough to clear it, so repeated events must not stack further cursors.
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Rows 0 to 2 hold a colour, a pixmap and an image, and row 3 holds nothing. A colour has no size
// of its own, so the option must bring one (16 x 16 here) to be filled; the other two set the
// decoration size from their own dimensions.
TEST(ItemDelegate, DecorationFromUserRolePlusTwo)
{
    QStandardItemModel model(4, 1);
    model.setData(model.index(0, 0), QColor(Qt::red), BvItemDelegate::DecorationRole);
    QPixmap pixmap(7, 9);
    pixmap.fill(Qt::blue);
    model.setData(model.index(1, 0), pixmap, BvItemDelegate::DecorationRole);
    model.setData(model.index(2, 0), QImage(5, 6, QImage::Format_RGB32), BvItemDelegate::DecorationRole);
    BvItemDelegate delegate;

    QStyleOptionViewItem colour;
    colour.decorationSize = QSize(16, 16);
    delegate.initStyleOption(&colour, model.index(0, 0));
    ASSERT_TRUE(colour.features & QStyleOptionViewItem::HasDecoration);
    const QImage square = colour.icon.pixmap(16, 16).toImage();
    EXPECT_EQ(square.size(), QSize(16, 16));
    EXPECT_EQ(QColor(square.pixel(8, 8)), QColor(Qt::red));

    QStyleOptionViewItem pix;
    delegate.initStyleOption(&pix, model.index(1, 0));
    EXPECT_EQ(pix.decorationSize, QSize(7, 9));
    QStyleOptionViewItem image;
    delegate.initStyleOption(&image, model.index(2, 0));
    EXPECT_EQ(image.decorationSize, QSize(5, 6));
    QStyleOptionViewItem none;
    delegate.initStyleOption(&none, model.index(3, 0));
    EXPECT_FALSE(none.features & QStyleOptionViewItem::HasDecoration);
}

TEST(Sleep, KeepsTheEventLoopRunningForTheWholeWait)
{
    bool fired = false;
    QTimer::singleShot(10, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    // The 10 ms timer falls well within the 60 ms wait, so it can only have fired if events were
    // handled during the wait. The clock also shows that handling them did not end the wait early.
    my_sleep(60);
    EXPECT_GE(clock.elapsed(), 60);
    EXPECT_TRUE(fired);

    bool early = false;
    QTimer::singleShot(0, [&early] { early = true; });
    my_sleep(0);
    EXPECT_FALSE(early) << "a zero wait processes nothing";
    // Runs the pending zero timer while early still exists. Left in the queue, it would write to a
    // dead local when a later test handles events.
    QCoreApplication::processEvents();
}

}  // namespace
