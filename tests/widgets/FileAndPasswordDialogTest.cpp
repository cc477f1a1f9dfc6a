/*
 * Drives modal file choosers and password dialogs through their own event loops and checks what
 * they hand back. The call that opens such a dialog blocks until it closes, so each test arms its
 * answer first, as a polling timer or a zero-delay shot, and only then opens the dialog. The
 * password checks go through a frame's exec() result, or work on the bare widget by watching its
 * doneRequest signal and the toast text. The tests that install a Model_MsgHelper share it through
 * a static instance, which points at a local object and is cleared at the end.
 */
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "widgets/dialogs/BvFileDialog.h"
#include "widgets/dialogs/CheckCurrentPassword.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/bvVerifyPassWord.h"
#include "widgets/inputs/bvLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QFileDialog>
#include <QToolButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Ends the next modal chooser with the given answer once it runs; counts the runs.
struct ChooserDriver
{
    int runs = 0;
    bool idle = true;  // no poll pending
    // Call this before the blocking showDialog(): the timer can fire only inside an event loop,
    // which the chooser itself provides. The timer's handler writes to this object, so the driver
    // must outlive a pending poll.
    void answerNext(bool accept)
    {
        // Polls until the chooser's own loop runs it as the modal window (bounded).
        idle = false;
        auto *poll = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [this, accept, poll, tries] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // The count goes up only on a miss. Misses 1 to 49 return and wait for the next tick;
            // the 50th falls through and gives up, after about 50 x 10 ms = half a second.
            if (!d && ++*tries < 50)
                return;
            poll->deleteLater();
            poll->stop();
            // Set before the chooser is answered and also on giving up, so a waiting test is
            // released either way; runs tells the two apart.
            idle = true;
            if (!d)
                return;
            ++runs;
            // QFileDialog declares accept() protected while QDialog has it public. Calling through
            // the base gets past the access check, and virtual dispatch still runs the file
            // dialog's own version.
            if (accept)
                static_cast<QDialog *>(d)->accept();
            else
                d->reject();
        });
        poll->start(10);
    }
};

TEST(BvFileDialog, OneRunPerObjectAndFilters)
{
    QTemporaryDir dir;
    BvFileDialog chooser;
    chooser.directory = dir.path();
    chooser.fileMode = QFileDialog::ExistingFiles;
    chooser.nameFilter = "Pictures (*.jpg)";
    chooser.nameFilters = QStringList{"Records (*.mp4)", "All (*)"};
    ChooserDriver driver;
    driver.answerNext(false);
    chooser.showDialog();
    ASSERT_NE(chooser.chooser(), nullptr);
    EXPECT_EQ(chooser.chooser()->nameFilters(), chooser.nameFilters);  // the list wins
    EXPECT_TRUE(chooser.selectedFile.isEmpty());                       // cancelled: unchanged
    driver.answerNext(false);
    chooser.showDialog();  // a second run does nothing: the poll finds no chooser
    // This poll has to run out before the driver is armed again, or it would cancel the folder
    // chooser below. Giving up takes about half a second, well inside the 5000 ms limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return driver.idle; }, 5000));
    EXPECT_EQ(driver.runs, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    BvFileDialog folders;
    folders.fileMode = QFileDialog::Directory;
    folders.nameFilter = "Pictures (*.jpg)";
    folders.optionOn = true;
    folders.directory = dir.path();
    // Accepted without typing or selecting anything, so the path expected below can come only from
    // the starting directory.
    driver.answerNext(true);
    folders.showDialog();
    EXPECT_EQ(folders.chooser()->nameFilters(), QStringList{"All Files (*)"});  // filters ignored
    EXPECT_TRUE(folders.chooser()->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_FALSE(folders.selectedFile.isEmpty());
}

// Under the client's theme the chooser's own tool buttons (back, forward, parent folder, new
// folder, list and detail view) show their pictures, not empty squares.
TEST(BvFileDialog, TheChoosersToolButtonsShowTheirPicturesUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    auto *file = new QFileDialog;
    // The frame becomes the chooser's parent and deletes it, so the test must not delete it.
    Dialog_Base frame(file, QStringLiteral("Export"));
    frame.show();
    // Lets the pending layout and paint events run, so the buttons have their final size before
    // they are grabbed.
    QApplication::processEvents();
    const QList<QToolButton *> buttons = file->findChildren<QToolButton *>();
    // Without this check an empty list would skip the loop and the test would pass having looked
    // at nothing.
    ASSERT_GE(buttons.size(), 5);
    for (QToolButton *b : buttons) {
        if (!b->isVisible() || b->icon().isNull())
            continue;
        // The picture's pixels stand out of the button's flat face (read near its top edge).
        const QImage shot = b->grab().toImage();
        const QColor face = shot.pixelColor(shot.width() / 2, 2);
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Lightness runs from 0 to 255. On a face of lightness 51, a pixel counts when it
                // is above 91 or below 11, so slight shading of the button does not pass for a
                // picture.
                if (std::abs(c.lightness() - face.lightness()) > 40)
                    ++drawn;
            }
        EXPECT_GE(drawn, 12) << b->objectName().toStdString() << " " << b->width() << "x" << b->height();
    }
}

TEST(BvFileDialog, VerifySuffix)
{
    Model_MsgHelper helper;
    Model_MsgHelper::setInstance(&helper);
    BvFileDialog d;
    d.nameFilter = "*.xlsx";
    d.selectedFile = "/x/devices.xml";
    d.selectedFiles = QStringList{d.selectedFile};
    d.verifySuffix();
    EXPECT_TRUE(d.selectedFile.isEmpty());
    EXPECT_TRUE(d.selectedFiles.isEmpty());
    d.selectedFile = "/x/devices.xlsx";
    d.verifySuffix();
    EXPECT_EQ(d.selectedFile, "/x/devices.xlsx");
    // The helper is a local object, so the static pointer has to be cleared before it goes out of
    // scope.
    Model_MsgHelper::setInstance(nullptr);
}

// Types into the dialog, clicks OK and returns the frame's result: 1 for an accepted password, -1
// after a mismatch. The result object is read while the frame still exists, but it outlives the
// frame and belongs to the caller, who must delete it.
int runPasswordDialog(const QString &expected, const QString &typed, QObject **result = nullptr)
{
    auto *check = new CheckCurrentPassword(nullptr, expected);
    Dialog_Base frame(check, "Password");
    QTimer::singleShot(0, [&] {
        check->passwordField()->setText(typed);
        check->okButton()->click();
        // A match has already ended and hidden the frame here. Without the cancel, a mismatch
        // would leave exec() running for good.
        if (frame.isVisible())
            check->cancelButton()->click();  // a mismatch keeps it open: leave by cancel
    });
    const int r = frame.exec();
    if (result)
        *result = frame.resultObject();
    return r;
}

TEST(CheckCurrentPassword, AcceptsEveryPasswordTheRulesAllow)
{
    const QString longest = QString(32, QChar('x'));
    EXPECT_EQ(runPasswordDialog("Abc123!?", "Abc123!?"), 1);
    EXPECT_EQ(runPasswordDialog("A-much-longer-password-0123", "A-much-longer-password-0123"), 1);
    EXPECT_EQ(runPasswordDialog(longest, longest), 1);
    // Eleven characters but 17 bytes in UTF-8, so a comparison or limit that worked on bytes or
    // Latin-1 would show up here.
    EXPECT_EQ(runPasswordDialog(QString::fromUtf8(u8"p\u00e4ssw\u00f6rd-\u5bc6\u7801"),
                                QString::fromUtf8(u8"p\u00e4ssw\u00f6rd-\u5bc6\u7801")),
              1);
    EXPECT_EQ(runPasswordDialog("secret", "Secret"), -1);  // case-sensitive
    EXPECT_EQ(runPasswordDialog("secret", ""), -1);

    QObject *typed = nullptr;
    // With no expected password the dialog turns into a plain prompt: whatever is typed is
    // accepted, even nothing, and comes back as a TypedTextResult.
    EXPECT_EQ(runPasswordDialog("", "what I typed", &typed), 1);
    auto *text = qobject_cast<TypedTextResult *>(typed);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "what I typed");
    delete typed;
    EXPECT_EQ(runPasswordDialog("", "", &typed), 1);
    ASSERT_NE(qobject_cast<TypedTextResult *>(typed), nullptr);
    EXPECT_EQ(qobject_cast<TypedTextResult *>(typed)->text(), "");
    delete typed;
}

TEST(CheckCurrentPassword, FieldAndScaling)
{
    CheckCurrentPassword c(nullptr, "x");
    EXPECT_EQ(c.passwordField()->echoMode(), QLineEdit::Password);
    // QLineEdit cuts text to its maximum length, so a limit under 32 would make the longest
    // password above fail to match.
    EXPECT_GE(c.passwordField()->maxLength(), 32);
    c.SetMaxLength(16);
    EXPECT_EQ(c.maxLength(), 16);
    EXPECT_EQ(c.passwordField()->maxLength(), 16);
    // Only the 3840 x 2160 screen enlarges the dialog, and not in proportion: the width grows
    // about 1.51 times, the height about 1.72 times. The two smaller screens keep the base size.
    EXPECT_EQ(CheckCurrentPassword::scaledSize({614, 179}, {3840, 2160}), QSize(930, 307));
    EXPECT_EQ(CheckCurrentPassword::scaledSize({614, 179}, {1920, 1080}), QSize(614, 179));
    EXPECT_EQ(CheckCurrentPassword::scaledSize({614, 179}, {2560, 1440}), QSize(614, 179));
}

}  // namespace

TEST(bvVerifyPassWord, AcceptsOnlyTheStoredPasswordExactly)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    Model_MsgHelper helper;
    Model_MsgHelper::setInstance(&helper);
    // Blanks the previous toast before clicking, so the text returned comes from this click and
    // not from an earlier identical message. With no toast yet it returns an empty string.
    const auto toastAfter = [&](bvVerifyPassWord &v, const QString &typed) {
        if (helper.toastPopup())
            helper.toastPopup()->setText(QString(), 0);
        v.passwordField()->setText(typed);
        v.okButton()->click();
        return helper.toastPopup() ? helper.toastPopup()->getUrlText() : QString();
    };
    const QString empty = LoadStringFromID(1823);
    const QString wrong = LoadStringFromID(1824);
    // An empty message would equal the result of showing no toast, and two equal messages could
    // not be told apart, so the checks below would prove nothing.
    ASSERT_FALSE(empty.isEmpty());
    ASSERT_NE(empty, wrong);
    {
        // No stored password: nothing is accepted.
        bvVerifyPassWord none;
        none.setPassword(QString());
        // QSignalSpy can record an argument only if its type is registered, so this comes before
        // the first spy. Registration lasts for the whole process and serves the second spy too.
        qRegisterMetaType<ResultType>("ResultType");
        QSignalSpy done(&none, &Widget_DialogBase::doneRequest);
        EXPECT_EQ(toastAfter(none, QString()), empty);
        EXPECT_EQ(toastAfter(none, "anything"), wrong);
        EXPECT_TRUE(done.isEmpty());
        EXPECT_FALSE(none.m_bVerified);
    }
    bvVerifyPassWord v;
    v.setPassword("s3cret");
    v.setPassword(QString());  // ignored: the stored one stays
    QSignalSpy done(&v, &Widget_DialogBase::doneRequest);
    // Wrong case, a trailing space, a leading space and a missing last letter: the comparison
    // neither folds case, trims nor accepts a prefix.
    for (const char *typed : {"S3CRET", "s3cret ", " s3cret", "s3cre"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(toastAfter(v, typed), wrong);
        EXPECT_TRUE(helper.toastPopup()->textLabel()->styleSheet().contains(QLatin1String("#E43333")))
            << "drawn as a failure, not with the success mark";
        EXPECT_EQ(v.passwordField()->text(), QString::fromLatin1(typed)) << "the input stays";
    }
    EXPECT_TRUE(done.isEmpty());
    EXPECT_FALSE(v.m_bVerified);
    v.passwordField()->setText("s3cret");
    v.okButton()->click();
    EXPECT_TRUE(v.m_bVerified);
    // The spy has watched since before the four failures, so a count of one shows that only the
    // exact match sent a result.
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.first().at(0).toInt(), 1);
    Model_MsgHelper::setInstance(nullptr);
}

TEST(bvVerifyPassWord, ClosingTheFrameLeavesItUnverifiedAndTheToggleShowsAndMasks)
{
    auto *v = new bvVerifyPassWord;
    v->setPassword("pw");
    Dialog_Base frame(v, LoadStringFromID(1815));
    QTimer::singleShot(0, &frame, [&] { frame.reject(); });
    frame.exec();
    EXPECT_FALSE(v->m_bVerified);

    EXPECT_EQ(v->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(v->showPicture(), "login/Invisible");
    // The field starts masked, so three clicks cover showing, masking and showing again, with the
    // picture changing along with the mode each time.
    const struct
    {
        QLineEdit::EchoMode mode;
        const char *picture;
    } clicks[] = {{QLineEdit::Normal, "login/Visible"},
                  {QLineEdit::Password, "login/Invisible"},
                  {QLineEdit::Normal, "login/Visible"}};
    for (const auto &c : clicks) {
        v->showAction()->trigger();
        EXPECT_EQ(v->passwordField()->echoMode(), c.mode);
        EXPECT_EQ(v->showPicture(), QString::fromLatin1(c.picture));
    }
    // Any other mode is left alone.
    v->passwordField()->setEchoMode(QLineEdit::NoEcho);
    v->showAction()->trigger();
    EXPECT_EQ(v->passwordField()->echoMode(), QLineEdit::NoEcho);
}
