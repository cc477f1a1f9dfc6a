// Page 19's host headless: its tabs and their stack pages, the selected look, the attendance
// entry and the one waiting dialog with its time-out.
#include "attendancerules/bvAttendanceDataAnalysis.h"
#include "dataanalysis/bvDataAnalysis.h"
#include "dataanalysis/bvDataAnalysisCross.h"
#include "dataanalysis/bvDataAnalysisHeatMap.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace data_analysis_page_test {

TEST(DataAnalysisPage, TabsShowTheirPages)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvDataAnalysis page;
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    EXPECT_TRUE(page.tabButton(bvDataAnalysis::FaceTab)->property("selected").toBool());
    EXPECT_EQ(page.tabButton(bvDataAnalysis::CrossTab)->toolTip(), LoadStringFromID(1502));
    EXPECT_EQ(page.stack()->count(), 5);
    const struct
    {
        int tab;
        int index;
        QWidget *shown;
    } cases[] = {{bvDataAnalysis::HeatMapTab, 2, page.heatMapPage()},
                 {bvDataAnalysis::CrossTab, 3, page.crossPage()},
                 {bvDataAnalysis::HumanVehicleTab, 1, nullptr},
                 {bvDataAnalysis::AttendanceTab, 4, page.attendancePage()},
                 {bvDataAnalysis::FaceTab, 0, nullptr}};
    for (const auto &c : cases) {
        page.tabButton(c.tab)->click();
        EXPECT_EQ(page.stack()->currentIndex(), c.index) << c.tab;
        if (c.shown) {
            EXPECT_EQ(page.stack()->currentWidget(), c.shown) << c.tab;
        }
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(page.tabButton(b)->property("selected").toBool(), b == c.tab) << c.tab << " " << b;
    }
    // The quick entry hands the device over and leaves the tab as it is.
    page.quickSetCurDevice(nullptr);
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    page.onAttendanceBtnClicked();
    EXPECT_EQ(page.stack()->currentIndex(), 4);
    EXPECT_EQ(page.stack()->currentWidget()->objectName(), "m_pWidgetAttendance");
}

// One dialog for two requests, closed by the first reply; a wait nobody ends closes by itself.
TEST(DataAnalysisPage, OneWaitingDialogWithItsTimeout)
{
    bvDataAnalysis page;
    bool shown = false, secondIgnored = false;
    QTimer::singleShot(0, &page, [&] {
        shown = page.waitingDialog() != nullptr && page.waitTimer()->isActive() &&
                page.waitTimer()->interval() == bvDataAnalysis::kWaitMs;
        WaitingDialog *first = page.waitingDialog();
        emit page.crossPage()->startWaitsig();
        secondIgnored = page.waitingDialog() == first;
        // What the time-out does.
        QMetaObject::invokeMethod(page.waitTimer(), "timeout");
    });
    emit page.crossPage()->startWaitsig();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(secondIgnored);
    EXPECT_EQ(page.waitingDialog(), nullptr);
    EXPECT_FALSE(page.waitTimer()->isActive());
    emit page.heatMapPage()->stopWaitsig();
    EXPECT_EQ(page.waitingDialog(), nullptr);
}

}  // namespace data_analysis_page_test
