// The custom layout editor: the five-layout limit, names of at most four characters that are
// unique with case, edits kept when the selection moves, the size box and deletion.
#include "videowindow/BvAddCustomLayout.h"
#include "videowindow/bvcustomcutwidget.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include "preview/NumberedTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the content of the next modal frame once it is open.
template <typename Content>
void onNextDialog(std::function<void(Content *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto *content = qobject_cast<Content *>(frame->getMainWidget());
        ASSERT_NE(content, nullptr);
        act(content);
    });
}

// Types the name into the add dialog and presses OK; a refused name is cancelled after its
// refusal text is recorded.
void answerAddDialog(const QString &name, QString *refusal = nullptr)
{
    onNextDialog<BvAddCustomLayout>([name, refusal](BvAddCustomLayout *d) {
        QTest::keyClicks(d->nameEdit(), name);
        d->okButton()->click();
        if (refusal)
            *refusal = d->lastRefusal();
        if (d->isVisible() && d->window()->isVisible() && QApplication::activeModalWidget() == d->window())
            d->cancelButton()->click();
    });
}

void answerDeleteDialog(bool yes)
{
    onNextDialog<Widget_ConfirmBox>([yes](Widget_ConfirmBox *box) { (yes ? box->yesButton() : box->cancelButton())->click(); });
}

struct Editor : ::testing::Test
{
    NumberedTexts texts;
    void SetUp() override { bvcustomcutwidget::clearStoredLayouts(); }
    void TearDown() override { bvcustomcutwidget::clearStoredLayouts(); }

    static void add(bvcustomcutwidget &editor, const QString &name)
    {
        answerAddDialog(name);
        editor.AddLayout();
    }
    // Drags over the grid from cell (r0, c0) to cell (r1, c1) and merges.
    static void merge(bvcustomcutwidget &editor, int r0, int c0, int r1, int c1)
    {
        bvCustomScreen *g = editor.grid();
        const QPoint a = g->m_cells[r0 * g->m_nColumns + c0].rect.center();
        const QPoint b = g->m_cells[r1 * g->m_nColumns + c1].rect.center();
        QTest::mousePress(g, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseRelease(g, Qt::LeftButton, Qt::NoModifier, b);
        editor.mergeButton()->click();
    }
};

TEST_F(Editor, AnEmptyListDisablesEverythingButAdd)
{
    bvcustomcutwidget editor;
    EXPECT_EQ(editor.listWidget()->count(), 0);
    EXPECT_TRUE(editor.addButton()->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(editor.mergeButton()), static_cast<QWidget *>(editor.unmergeButton()),
                       static_cast<QWidget *>(editor.deleteButton()), static_cast<QWidget *>(editor.grid())})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(editor.grid()->m_cells.size(), 9);
}

TEST_F(Editor, FiveLayoutsAtMost)
{
    bvcustomcutwidget editor;
    for (const char *name : {"a", "b", "c", "d"})
        add(editor, QLatin1String(name));
    EXPECT_TRUE(editor.addButton()->isEnabled());
    add(editor, QStringLiteral("e"));
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 5);
    EXPECT_FALSE(editor.addButton()->isEnabled());
    EXPECT_TRUE(editor.mergeButton()->isEnabled());

    // Opened again with five stored layouts: add is off from the start.
    bvcustomcutwidget again;
    EXPECT_EQ(again.listWidget()->count(), 5);
    EXPECT_FALSE(again.addButton()->isEnabled());
    answerDeleteDialog(true);
    again.DelLayout();
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 4);
    EXPECT_TRUE(again.addButton()->isEnabled());
}

TEST_F(Editor, NamesKeepFourCharactersAndAreUniqueWithCase)
{
    BvAddCustomLayout dialog;
    dialog.nameEdit()->insert(QStringLiteral("abcdef")); // a paste
    EXPECT_EQ(dialog.getName(), QStringLiteral("abcd"));
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("xy"));
    EXPECT_EQ(dialog.getName(), QStringLiteral("abcd"));

    bvcustomcutwidget editor;
    add(editor, QStringLiteral("Door"));
    QString refusal;
    answerAddDialog(QStringLiteral("Door"), &refusal);
    editor.AddLayout();
    EXPECT_EQ(refusal, NumberedTexts::text(1293));
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 1);

    answerAddDialog(QString(), &refusal);
    editor.AddLayout();
    EXPECT_EQ(refusal, NumberedTexts::text(1292));

    add(editor, QStringLiteral("door"));
    ASSERT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 2);
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets[1]->m_name, QStringLiteral("door"));
}

TEST_F(Editor, EditsAreKeptWhenTheSelectionMoves)
{
    bvcustomcutwidget editor;
    add(editor, QStringLiteral("one"));
    add(editor, QStringLiteral("two"));
    editor.listWidget()->setCurrentRow(0);
    merge(editor, 0, 0, 1, 1);
    EXPECT_EQ(editor.grid()->windowCount(), 6);

    editor.listWidget()->setCurrentRow(1);
    EXPECT_EQ(editor.grid()->windowCount(), 9);
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets[0]->windowCount(), 6);

    editor.listWidget()->setCurrentRow(0);
    EXPECT_EQ(editor.grid()->windowCount(), 6);
    ASSERT_EQ(editor.grid()->m_windows.size(), 1);
    EXPECT_EQ(editor.grid()->m_windows[0].cells, (QVector<int>{0, 1, 3, 4}));
}

TEST_F(Editor, TheSizeBoxGivesNewLayoutsTheirGridAndDropsMerges)
{
    bvcustomcutwidget editor;
    add(editor, QStringLiteral("a"));
    merge(editor, 0, 0, 1, 1);
    editor.sizeBox()->setCurrentIndex(1); // "4*4": the merge is gone once stored
    editor.SaveCurLayout();
    const bvCustomScreen *a = bvcustomcutwidget::m_CustomWidgets[0];
    EXPECT_EQ(a->m_nRows, 4);
    EXPECT_TRUE(a->m_windows.isEmpty());
    EXPECT_EQ(a->windowCount(), 16);

    editor.sizeBox()->setCurrentIndex(3); // "6*6"
    add(editor, QStringLiteral("six"));
    const bvCustomScreen *six = bvcustomcutwidget::m_CustomWidgets[1];
    EXPECT_EQ(six->m_nRows, 6);
    EXPECT_EQ(six->m_nColumns, 6);
    EXPECT_EQ(six->windowCount(), 36);
    EXPECT_EQ(editor.nameEdit()->text(), QStringLiteral("six"));
}

TEST_F(Editor, DeletingTheOnlyLayoutDisablesTheGridAndKeepsAdd)
{
    bvcustomcutwidget editor;
    add(editor, QStringLiteral("a"));
    answerDeleteDialog(false);
    editor.DelLayout();
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 1);

    answerDeleteDialog(true);
    editor.DelLayout();
    EXPECT_TRUE(bvcustomcutwidget::m_CustomWidgets.isEmpty());
    EXPECT_EQ(editor.listWidget()->count(), 0);
    EXPECT_FALSE(editor.grid()->isEnabled());
    EXPECT_FALSE(editor.deleteButton()->isEnabled());
    EXPECT_TRUE(editor.addButton()->isEnabled());
}

} // namespace
