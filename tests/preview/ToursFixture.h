#pragma once
// View tours over a real "base" from the template and a tree of stored devices: texts read
// "T<n>", modal questions are answered in place by the test, the registry is the test's.
#include "NumberedTexts.h"
#include "TreeFixture.h"

#include "preview/BvCruisePlans.h"

class AddCruiseTaskDialog;
#include "widgets/dialogs/Dialog_Base.h"

#include <QSet>

#include <deque>
#include <functional>
#include <memory>

class ToursTest : public TreeDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The registry as the locator makes it at start-up.
    BvCruisePlans &startRegistry();
    // The next modal question gets this answer; a question without one fails the test.
    using Answer = std::function<int(Dialog_Base &)>;
    void answer(Answer a) { answers.push_back(std::move(a)); }
    // Typical answers: the content's own buttons, the result the frame ended with.
    static Answer typeName(const QString &name);
    static Answer cancelName();
    static Answer confirm(bool yes);
    // The tour-view editor: edit() fills it in, then Save is clicked.
    static Answer saveEditor(std::function<void(AddCruiseTaskDialog &)> edit);
    // The text of the last toast ("" when none yet).
    static QString lastToast();
    static void clearToast();
    // Rows of a table of "base" matching a condition the test writes.
    static int rowCount(const QString &tableAndWhere);

    std::unique_ptr<BvCruisePlans> registry;
    std::deque<Answer> answers;
    int questions = 0;
    QSet<bvChannelData *> noRight;
    std::unique_ptr<NumberedTexts> texts;
};
