/*
 * Puts the shared state of the tour tests in place, takes it away again, and builds the scripted
 * answers to modal questions. SetUp() hooks the modal runner, so a question shows no dialog but
 * takes the next entry of the answers queue. Such an answer casts the frame's main widget to the
 * content it expects, clicks that content's own button and returns the result the frame then
 * holds. A test must therefore queue its answers in asking order before the click that raises the
 * question.
 */
#include "ToursFixture.h"

#include "DatabaseFixture.h"

#include "preview/AddCruiseTaskDialog.h"
#include "preview/BvModifyNameDialog.h"
#include "preview/BvPreview.h"
#include "videowindow/BvVideoScreen.h"
#include "preview/CruiseSetting.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "widgets/inputs/bvBaseLineEdit.h"

void ToursTest::SetUp()
{
    // Made before the base set-up and released after the base tear-down, so the texts outlast the
    // tree and the registry.
    texts = std::make_unique<NumberedTexts>();
    TreeDbTest::SetUp();
    bvTreeServices::setTreeModel(model.get());
    BvVideoScreen::liveViewRight() = [this](bvChannelData *c) { return !noRight.contains(c); };
    CruiseSetting::modalRunner() = [this](Dialog_Base &dlg) {
        // Counted even when no answer is queued.
        ++questions;
        if (answers.empty()) {
            ADD_FAILURE() << "an unexpected question";
            return -1;
        }
        // Taken off the queue before it runs, so a question raised inside an answer gets the next
        // entry.
        Answer a = std::move(answers.front());
        answers.pop_front();
        return a(dlg);
    };
    clearToast();
}

void ToursTest::TearDown()
{
    EXPECT_TRUE(answers.empty()) << "questions expected but not asked: " << answers.size();
    // Both hooks capture this fixture, so they must go before it does.
    CruiseSetting::modalRunner() = nullptr;
    BvVideoScreen::liveViewRight() = nullptr;
    // A static map: a tour left marked here would still count as playing in the next test.
    BvPreview::m_allCruiseStrategy.clear();
    registry.reset();
    bvTreeServices::setTreeModel(nullptr);
    TreeDbTest::TearDown();
    texts.reset();
}

BvCruisePlans &ToursTest::startRegistry()
{
    // On a second call the new registry is built before the old one is destroyed; references from
    // the first call are dead afterwards.
    registry = std::make_unique<BvCruisePlans>();
    BvCruisePlans::setRegistry(registry.get());
    return *registry;
}

ToursTest::Answer ToursTest::typeName(const QString &name)
{
    return [name](Dialog_Base &dlg) {
        auto *content = qobject_cast<BvModifyNameDialog *>(dlg.getMainWidget());
        EXPECT_NE(content, nullptr);
        if (!content)
            return -1;
        // A refused click leaves this 0, which differs from accepted (1) and cancelled (-1).
        dlg.setResult(0);
        content->nameEdit()->setText(name);
        content->okButton()->click();
        return dlg.result();
    };
}

ToursTest::Answer ToursTest::cancelName()
{
    return [](Dialog_Base &dlg) {
        auto *content = qobject_cast<BvModifyNameDialog *>(dlg.getMainWidget());
        EXPECT_NE(content, nullptr);
        if (content)
            content->cancelButton()->click();
        return dlg.result();
    };
}

ToursTest::Answer ToursTest::saveEditor(std::function<void(AddCruiseTaskDialog &)> edit)
{
    return [edit](Dialog_Base &dlg) {
        auto *editor = qobject_cast<AddCruiseTaskDialog *>(dlg.getMainWidget());
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return -1;
        edit(*editor);
        editor->saveButton()->click();
        return dlg.result();
    };
}

ToursTest::Answer ToursTest::confirm(bool yes)
{
    return [yes](Dialog_Base &dlg) {
        auto *box = qobject_cast<Widget_ConfirmBox *>(dlg.getMainWidget());
        EXPECT_NE(box, nullptr);
        if (!box)
            return -1;
        (yes ? box->yesButton() : box->cancelButton())->click();
        return dlg.result();
    };
}

QString ToursTest::lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

void ToursTest::clearToast()
{
    Widget_Popup *p = Msg().toastPopup();
    if (p && p->textLabel())
        p->textLabel()->clear();
}

int ToursTest::rowCount(const QString &tableAndWhere)
{
    return baseScalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndWhere).toInt();
}
