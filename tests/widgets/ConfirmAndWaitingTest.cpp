/*
 * Runs the confirmation box and the waiting dialog through real exec() loops and checks their
 * result codes and their lifetime. Since exec() blocks, each reaction is queued on a zero timer
 * beforehand and runs inside the loop. The waiting dialogs live on the heap and are watched
 * through a QPointer, because closing or dismissing one also deletes it. Where that deletion is
 * deferred, the test delivers the pending delete events itself before it checks the pointer.
 */
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

#include <QCheckBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows the box inside its frame, lets answer act on both once the loop is running, and returns
// the frame's result. The lambda may hold references to locals because exec() keeps this function
// on the stack; with the frame as context the timer cannot fire after the frame is gone.
int askWith(std::function<void(Dialog_Base &, Widget_ConfirmBox &)> answer)
{
    auto *box = new Widget_ConfirmBox("Delete it?");
    Dialog_Base frame(box, "Confirm");
    QTimer::singleShot(0, &frame, [&] { answer(frame, *box); });
    return frame.exec();
}

TEST(ConfirmBox, AnswersByButtonsAndKeys)
{
    struct Case {
        const char *what;
        std::function<void(Dialog_Base &, Widget_ConfirmBox &)> answer;
        int want;
    };
    // Accepting gives 0 and every way of declining gives -1. Callers must therefore compare the
    // result with 0: used as a truth value it would read the wrong way round.
    const Case cases[] = {
        {"yes button", [](Dialog_Base &, Widget_ConfirmBox &b) { b.yesButton()->click(); }, 0},
        {"cancel button", [](Dialog_Base &, Widget_ConfirmBox &b) { b.cancelButton()->click(); }, -1},
        {"Return", [](Dialog_Base &, Widget_ConfirmBox &b) { QTest::keyClick(&b, Qt::Key_Return); }, 0},
        {"Enter", [](Dialog_Base &, Widget_ConfirmBox &b) { QTest::keyClick(&b, Qt::Key_Enter); }, 0},
        // Escape passes through the box to the frame and declines: never a "yes".
        {"Escape on the box", [](Dialog_Base &, Widget_ConfirmBox &b) { QTest::keyClick(&b, Qt::Key_Escape); }, -1},
        {"Escape on the frame", [](Dialog_Base &f, Widget_ConfirmBox &) { QTest::keyClick(&f, Qt::Key_Escape); }, -1},
        {"close button", [](Dialog_Base &f, Widget_ConfirmBox &) { f.getDialogTitle()->closeButton()->click(); }, -1},
        {"window closed", [](Dialog_Base &f, Widget_ConfirmBox &) { f.close(); }, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(askWith(c.answer), c.want) << c.what;
}

// The box is never shown here, so isVisible() would be false for every child. isHidden() tells
// apart the parts that were hidden on purpose.
TEST(ConfirmBox, Layout)
{
    Widget_ConfirmBox box("Message");
    EXPECT_EQ(box.size(), QSize(330, 120));
    EXPECT_EQ(box.objectName(), "Mydialogwidget");
    EXPECT_TRUE(box.checkBox()->isHidden());
    EXPECT_EQ(box.yesButton()->objectName(), "tablebtn");
    box.hideCancelBtn();
    EXPECT_TRUE(box.cancelButton()->isHidden());
    Widget_ConfirmBox withCheck("Message", nullptr, true, "Do not ask again");
    EXPECT_FALSE(withCheck.checkBox()->isHidden());
    EXPECT_EQ(withCheck.checkBox()->text(), "Do not ask again");
    EXPECT_FALSE(withCheck.isChecked());
}

TEST(WaitingDialog, StartStopAndEscape)
{
    // The second argument decides about the close button: 1 hides it, while 0, used further down,
    // leaves it available.
    QPointer<WaitingDialog> w = new WaitingDialog(nullptr, 1);
    EXPECT_FALSE(w->isStopped());
    EXPECT_TRUE(w->closeButton()->isHidden());
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    w->Stop();
    w->Stop();
    EXPECT_TRUE(w->isStopped());
    w->Start();
    EXPECT_FALSE(w->isStopped());

    w->show();
    // Escape must not close this dialog. With delete-on-close set, a close would destroy it while
    // the caller is still waiting, so the pointer is checked before anything else.
    QTest::keyClick(w.data(), Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isStopped());
    delete w.data();
}

TEST(WaitingDialog, DeletedFromAHandlerInsideExec)
{
    // The page's reply handler deletes the dialog while exec() runs: exec returns.
    QPointer<WaitingDialog> w = new WaitingDialog(nullptr, 1);
    // The delete happens inside the dialog's own loop, so nothing in exec() may touch the dialog
    // once that loop has ended.
    QTimer reply;
    reply.setSingleShot(true);
    QObject::connect(&reply, &QTimer::timeout, [&w] {
        w->Stop();
        delete w.data();
    });
    reply.start(0);
    w->exec();
    EXPECT_TRUE(w.isNull());
}

TEST(WaitingDialog, DismissedFromAHandlerInsideExec)
{
    QPointer<WaitingDialog> w = new WaitingDialog(nullptr, 1);
    bool returned = false;
    QTimer::singleShot(0, [&w] { w->dismiss(); });
    w->exec();  // ends; the dialog goes when the loop allows it, never under a caller
    returned = true;
    EXPECT_TRUE(returned);
    // No event loop is running any more at this point, so the deferred delete has to be delivered
    // by hand. The pointer turns null only after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(WaitingDialog, CloseButtonCancelsAndDeletes)
{
    QPointer<WaitingDialog> w = new WaitingDialog(nullptr, 0);
    EXPECT_FALSE(w->closeButton()->isHidden());
    bool cancelled = false;
    // The cancel signal has to be emitted while the dialog still exists, before the close leads to
    // its deletion.
    QObject::connect(w.data(), &WaitingDialog::canselProcessReq, [&] { cancelled = true; });
    QTimer::singleShot(0, [&w] { w->closeButton()->click(); });
    w->exec();
    EXPECT_TRUE(cancelled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

}  // namespace
