/*
 * Drives a dock widget through its setters and through hand-made events, checking what its layout
 * holds and what its hide signal reports.
 */
#include "shell/BvDockWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

TEST(DockWidget, ReplacingWidgetsKeepsOnlyTheLastInTheLayout)
{
    BvDockWidget dock;
    auto *title = new QLabel(&dock);
    auto *first = new QLabel(&dock);
    auto *second = new QLabel(&dock);
    dock.setWidget(first);
    dock.setTitleBarWidget(title);
    dock.setWidget(second);
    dock.setWidget(second);
    EXPECT_EQ(dock.titleBarWidget(), title);
    EXPECT_EQ(dock.widget(), second);
    QLayout *layout = dock.layout();
    ASSERT_EQ(layout->count(), 2);
    // The title was set after the first content widget, yet it must still take index 0.
    EXPECT_EQ(layout->itemAt(0)->widget(), title);
    EXPECT_EQ(layout->itemAt(1)->widget(), second);
    EXPECT_EQ(first->parent(), &dock) << "the replaced widget stays a child";

    // Showing the widget and handling events gives its layout a chance to change; the two entries
    // must come through.
    dock.resize(300, 200);
    dock.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), title);
}

TEST(DockWidget, EnterAndLeaveReportHide)
{
    BvDockWidget dock;
    QList<bool> spy;
    QObject::connect(&dock, &BvDockWidget::hide, [&spy](bool hidden) { spy << hidden; });
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&dock, &enter);
    QCoreApplication::sendEvent(&dock, &leave);
    ASSERT_EQ(spy.count(), 2);
    // Entering reports false and leaving reports true. sendEvent delivers directly, so both values
    // are in the list without running an event loop.
    EXPECT_FALSE(spy.at(0));
    EXPECT_TRUE(spy.at(1));
}

}  // namespace
