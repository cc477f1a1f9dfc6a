#pragma once
// The device management pages over a real "base": the tree and the registry of the tree
// fixture, registered where the pages find them; dialogs answered by the test.
#include "TreeFixture.h"

#include <QStringList>

#include <functional>

class Dialog_Base;
class widget_device_table;

// Clears every edition flag of the process's settings (the settings file of the test user may
// have set some); tests set the ones they show.
void clearEditionFlags();

class DevicePageTest : public TreeDbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Every modal frame goes to this answer (the frame's content is ready to be driven).
    std::function<int(Dialog_Base *)> answer;
    // Toasts of the device management pages (the tree's own go to TreeTest::toasts).
    QStringList messages;
    // Inserts an account row and answers its ID.
    qint64 insertUser(const QString &name);
    // Waits until the table has no batch in flight.
    bool waitStored(widget_device_table &table, int timeoutMs = 10000);
    // A row count of "base".
};
