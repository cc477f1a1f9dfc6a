// Every AI setup page under the client's theme: each push button has room for its whole text.
// The delete buttons under the pictures are 80 pixels wide, and the theme's general padding cut
// the ends off "Delete All".
#include "aisetup/bvSceneCCountWidget.h"
#include "aisetup/bvSetupCCountWidget.h"
#include "aisetup/bvSetupCDWidget.h"
#include "aisetup/bvSetupFDWidget.h"
#include "aisetup/bvSetupHMWidget.h"
#include "aisetup/bvSetupLcdWidget.h"
#include "aisetup/bvSetupPVDWidget.h"
#include "aisetup/bvSetupPidWidget.h"
#include "aisetup/bvSetupRSDWidget.h"
#include "aisetup/bvSetupScheduleWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <functional>
#include <ostream>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One page to check. The page is kept as a factory, so listing the cases builds no widget; it is
// made inside the test body, after the suite's set-up has run.
struct PageCase
{
    const char *name;
    std::function<QWidget *()> make;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of PageCase.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PageCase &c, std::ostream *os) { *os << c.name; }

class RulePageThemeTest : public ::testing::TestWithParam<PageCase>
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
};

TEST_P(RulePageThemeTest, EveryButtonTextFits)
{
    // Declared before the page, so the theme is in force while the page is built and is taken off
    // only after the page is destroyed. Without the loaded check, an unreadable sheet would let
    // the test pass on unpadded buttons.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    std::unique_ptr<QWidget> page(GetParam().make());
    page->resize(1200, 800);
    page->show();
    QApplication::processEvents();
    const QList<QPushButton *> buttons = page->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text().isEmpty())
            continue;
        // A style sheet's font and padding reach a widget when it is polished, which Qt may put
        // off until it is first shown. Buttons on hidden parts of a page would otherwise be
        // measured unstyled.
        b->ensurePolished();
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        // What is left for the label inside border and padding: an 80 pixel button with 12 pixels
        // of padding on each side leaves 56.
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        EXPECT_GE(room.width(), b->fontMetrics().horizontalAdvance(b->text()))
            << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, RulePageThemeTest,
    ::testing::Values(PageCase{"CrossCounting", [] { return new bvSetupCCountWidget; }},
                      PageCase{"CrowdAndQueue", [] { return new bvSetupCDWidget; }},
                      PageCase{"FaceDetection", [] { return new bvSetupFDWidget; }},
                      PageCase{"HeatMap", [] { return new bvSetupHMWidget; }},
                      PageCase{"LineCrossing", [] { return new bvSetupLcdWidget; }},
                      PageCase{"Perimeter", [] { return new bvSetupPidWidget; }},
                      PageCase{"PersonVehicle", [] { return new bvSetupPVDWidget; }},
                      PageCase{"Rsd", [] { return new bvSetupRSDWidget; }},
                      PageCase{"Schedule", [] { return new bvSetupScheduleWidget; }},
                      PageCase{"SceneCrossCounting", [] { return new bvSceneCCountWidget(nullptr, 0); }}),
    [](const ::testing::TestParamInfo<PageCase> &info) { return std::string(info.param.name); });

}  // namespace
