/*
 * Checks, text for text, which style sheet title bars and calendar day buttons get for a given
 * operation, index or status, and set of edition flags. The three table tests call a BvStyleSheet
 * directly: a row's flags go into the shared settings object, a fresh widget gets a marker sheet,
 * one method runs, and the widget's sheet is compared with the row. The last test goes through the
 * widgets instead, which find the style object through Model_ServiceLocator while a locator lives
 * and fall back to the kit's looks afterwards. Flags must be set before the styling call, since
 * the sheet is chosen at that moment.
 */
#include "settings/BvAppSettings.h"
#include "shell/BvStyleSheet.h"
#include "shell/Model_ServiceLocator.h"
#include "widgets/KitEnvironment.h"
#include "widgets/calendar/BvCalendarButton.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace stylesheettest {

// Put on a widget just before the call under test. A new title bar already has a sheet from its
// constructor, so without the marker a call that does nothing could not be told from one that sets
// the same look again.
const char *const kMarker = "QWidget{color:rgb(1,2,3);}";  // a sheet no operation produces

// The sheets are compared as plain strings, not as parsed styles, so even the blanks inside rgb()
// count: changing "rgb(228, 51, 51)" to "rgb(228,51,51)" on one side only fails the test.
const char *const kBlue = "background: rgb(15,76,178);color: white;";
const char *const kRedLarge = "background: rgb(228, 51, 51);font-size:20px;color: white;";
const char *const kRedPlain = "background: rgb(228, 51, 51);color: white;";
const char *const kWine = "background: rgb(151,27,47);color: white;";
const char *const kWineLarge = "background: rgb(151,27,47);font-size:20px;color: white;";

const char *const kDayDefault =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
    "QPushButton:hover{background-color: rgb(172, 203, 219);}QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kDay79 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
    "QPushButton:hover{background-color: rgb(203,163,168);}QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kDay82 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
    "QPushButton:hover{color: rgb(255,255,255);background-color: rgb(29,98,175);}"
    "QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kWeekendDefault =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
    "QPushButton:hover{background-color: rgb(172, 203, 219);}QPushButton:disabled{color:rgb(129,120,137)}";
// Unlike the default weekend sheet, this one has a blank before "color:red"; the comparison
// depends on it.
const char *const kWeekend81 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:red;}"
    "QPushButton:hover{background-color: rgb(65, 67, 69);}QPushButton:disabled{color:rgb(27, 32, 38)}";
const char *const kWeekend89 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
    "QPushButton:hover{background-color: rgb(211, 229, 218);}QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kSelected1 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(22, 39, 47);"
    "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}";
// Differs from the flag 1 sheet in the background alone, so the row with flags 1 and 81 shows by
// this one colour which flag won.
const char *const kSelected81 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(27, 32, 38);"
    "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}";
const char *const kSelectedDefault =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(59,146,201);"
    "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}";
// Enabled and disabled text share one colour, and there is no hover rule, so these days look the
// same whether or not they can be clicked.
const char *const kGreyDefault =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}"
    "QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kGrey81 =
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(195, 195, 195);}"
    "QPushButton:disabled{color:rgb(195, 195, 195)}";
const char *const kFalseDay =
    "QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);color:white}"
    "QPushButton:hover{background-color: rgb(255,128,0)}QPushButton:disabled{color:white}";
const char *const kFalseSelected =
    "QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(255,128,0);"
    "color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kFalseGrey =
    "QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);"
    "color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}";
const char *const kHolidayDay =
    "QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);border-radius:0px; "
    "color:black;}QPushButton:hover{border-color: rgb(255,85,0);}"
    "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}";
const char *const kHolidaySelected =
    "QPushButton{border: 0px;color:black;border-radius:0px;background-color: rgb(51,110,211);}"
    "QPushButton:pressed{margin: 0px;}";
// The same as the ordinary holiday sheet except for the text colour.
const char *const kHolidayGrey =
    "QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);border-radius:0px; "
    "color:rgb(129,120,137);}QPushButton:hover{border-color: rgb(255,85,0);}"
    "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}";

// Expected: the sheet, or null for "the widget keeps the sheet it had".
struct SheetCase
{
    // Indexes into the settings' edition array that are on for this row, all others being off; an
    // empty list means no edition flag at all.
    std::vector<int> flags;
    QString operation;  // operation or state text
    // The title bar test passes it to the bar's constructor; the two calendar tests pass it as the
    // status argument of the call.
    int index;          // style index or day status
    const char *expected;
};

// The edition flags live in a settings object that outlasts each test, so they are cleared on both
// sides: before, so that a test does not depend on what ran earlier, and after, so that it leaves
// no edition on for the next one.
class StyleSheetTest : public ::testing::Test
{
protected:
    void SetUp() override { clearFlags(); }
    void TearDown() override { clearFlags(); }
    static void clearFlags()
    {
        for (bool &flag : BvAppSettings::instance()->edition)
            flag = false;
    }
    // Replaces the whole set rather than adding to it. After a row with {79, 81}, a row with {81}
    // runs with 79 off again. The index is not checked here, so each flag must lie within the
    // edition array.
    static void setFlags(const std::vector<int> &flags)
    {
        clearFlags();
        for (int f : flags)
            BvAppSettings::instance()->edition[f] = true;
    }
    // Names the failing row, since all rows share one EXPECT line. A row with flags 79 and 81 at
    // index 0 reads: flags [79,81] operation "SetStyle" index 0.
    static QString describe(const SheetCase &c)
    {
        QStringList flags;
        for (int f : c.flags)
            flags << QString::number(f);
        return QStringLiteral("flags [%1] operation \"%2\" index %3").arg(flags.join(','), c.operation).arg(c.index);
    }
    // Only a null pointer stands for the marker. Any other text, whatever its length, is expected
    // on the widget as written.
    static QString expectedSheet(const SheetCase &c)
    {
        return c.expected ? QString::fromLatin1(c.expected) : QString::fromLatin1(kMarker);
    }

    BvStyleSheet sheets{nullptr};
};

TEST_F(StyleSheetTest, DialogTitleBarByEditionAndStyleIndex)
{
    // Rows with two flags pin the precedence: 79 wins over 81, 89 over 81 and 65 over 88. The red
    // bars of indexes 1 and 3 change under 79 but not under 81: {81} with index 1 stays red, while
    // {79} with index 1 turns wine. Operation names are case sensitive, so "setstyle" leaves the
    // marker in place.
    const std::vector<SheetCase> cases = {
        {{}, "SetStyle", 0, kBlue},
        {{}, "SetStyle", 1, kRedLarge},
        {{}, "SetStyle", 2, kBlue},
        {{}, "SetStyle", 3, kRedPlain},
        {{}, "SetStyle", 4, nullptr},
        {{}, "SetStyle", -1, nullptr},
        {{79}, "SetStyle", 0, kWine},
        {{79}, "SetStyle", 1, kWineLarge},
        {{79}, "SetStyle", 3, kWine},
        {{79, 81}, "SetStyle", 0, kWine},
        {{79, 81}, "SetStyle", 1, kWineLarge},
        {{81}, "SetStyle", 2, "background: rgb(27, 32, 38);color: white;"},
        {{81}, "SetStyle", 1, kRedLarge},
        {{81}, "SetStyle", 3, kRedPlain},
        {{80}, "SetStyle", 0, "background: rgb(23,23,23);color: white;"},
        {{82}, "SetStyle", 2, "background: rgb(23,23,23);color: white;"},
        {{67}, "SetStyle", 0, "background: rgb(0, 180, 80);color: white;"},
        {{89, 81}, "SetStyle", 0, "background: rgb(0, 180, 80);color: white;"},
        {{65}, "SetStyle", 0, "background: rgb(0,0,0);color: white;"},
        {{65, 88}, "SetStyle", 0, "background: rgb(0,0,0);color: white;"},
        {{88}, "SetStyle", 2, "background: rgb(74,74,74);color: white;"},
        {{6}, "SetStyle", 0, "background: rgb(51,51,51);color: white;"},
        {{47}, "SetStyle", 0, "background: rgb(255, 109, 0);color: white;"},
        {{2}, "SetStyle", 0, kBlue},  // a flag without a colour of its own
        {{}, "setstyle", 0, nullptr},
        {{79}, "SETSTYLE", 0, nullptr},
        {{}, "", 1, nullptr},
    };
    for (const SheetCase &c : cases) {
        setFlags(c.flags);
        // The index travels inside the bar, because DialogTitleBar gets only the operation and the
        // bar.
        Dialog_TitleBar bar(c.index);
        bar.setStyleSheet(QString::fromLatin1(kMarker));
        sheets.DialogTitleBar(c.operation, &bar);
        EXPECT_EQ(bar.styleSheet(), expectedSheet(c)) << describe(c).toStdString();
    }
    sheets.DialogTitleBar(QStringLiteral("SetStyle"), nullptr);  // no bar: nothing to do
}

TEST_F(StyleSheetTest, CalendarDayButtonByStateStatusAndEdition)
{
    // Precedence depends on the status. With 79 and 82 on, an ordinary day (status 0) takes the 79
    // sheet; with 79 and 81 on, a weekend day (status 1) takes the 81 sheet. A known operation
    // with an unlisted status, such as 5, still replaces the marker, whereas an unknown operation
    // leaves it alone.
    const std::vector<SheetCase> cases = {
        {{}, "select_true", 0, kDayDefault},
        {{79}, "select_true", 0, kDay79},
        {{82}, "select_true", 0, kDay82},
        {{79, 82}, "select_true", 0, kDay79},
        {{}, "select_true", 1, kWeekendDefault},
        {{79}, "select_true", 1, kWeekendDefault},  // flag 79 has no weekend row
        {{79, 81}, "select_true", 1, kWeekend81},
        {{89}, "select_true", 1, kWeekend89},
        {{}, "select_true", 2, kSelectedDefault},
        {{1}, "select_true", 2, kSelected1},
        {{1, 81}, "select_true", 2, kSelected81},  // 81 comes before 1
        {{}, "select_true", 3, kGreyDefault},
        {{81}, "select_true", 3, kGrey81},
        {{79}, "select_true", 3, kGreyDefault},
        {{}, "select_true", 5, ""},
        {{81}, "select_true", -1, ""},
        {{}, "select_false", 0, kFalseDay},
        {{79}, "select_false", 1, kFalseDay},  // no edition dependence
        {{}, "select_false", 2, kFalseSelected},
        {{}, "select_false", 3, kFalseGrey},
        {{}, "select_false", 4, ""},
        {{}, "Select_true", 0, nullptr},
        {{}, "selected", 2, nullptr},
        {{}, "", 0, nullptr},
    };
    // Declared before the buttons so that it outlives them. Each button is a stack object that
    // leaves its parent when destroyed; a parent destroyed first would try to delete it.
    QWidget calendar;
    for (const SheetCase &c : cases) {
        setFlags(c.flags);
        BvCalendarButton button(0, &calendar);
        button.setStyleSheet(QString::fromLatin1(kMarker));
        sheets.BvCalendarButton_(c.operation, &button, c.index);
        EXPECT_EQ(button.styleSheet(), expectedSheet(c)) << describe(c).toStdString();
    }
}

// No holiday-calendar widget exists yet; its day button is a push button with a status.
TEST_F(StyleSheetTest, HolidayCalendarDayButtonByStatusOnly)
{
    // Flags 79 and 81 appear only to show that they change nothing here. Unlike the calendar
    // button, this one has no sheets for "select_false", so the marker stays.
    const std::vector<SheetCase> cases = {
        {{}, "select_true", 0, kHolidayDay},
        {{81}, "select_true", 1, kHolidayDay},
        {{}, "select_true", 2, kHolidaySelected},
        {{79}, "select_true", 2, kHolidaySelected},
        {{}, "select_true", 3, kHolidayGrey},
        {{}, "select_true", 4, ""},
        {{}, "select_false", 0, nullptr},
        {{}, "SELECT_TRUE", 2, nullptr},
    };
    for (const SheetCase &c : cases) {
        setFlags(c.flags);
        QPushButton button;
        button.setStyleSheet(QString::fromLatin1(kMarker));
        sheets.BvHolidayCalendarButton_(c.operation, &button, c.index);
        EXPECT_EQ(button.styleSheet(), expectedSheet(c)) << describe(c).toStdString();
    }
}

// The kit's title bars and day buttons take the edition looks once the locator has its style
// object, and go back to the kit's own looks when it is gone.
TEST_F(StyleSheetTest, KitWidgetsUseTheLocatorsStyleObject)
{
    // Stays on for the whole test, so the change of looks in the second half comes from the
    // locator's end and not from the flags.
    setFlags({81});
    QWidget calendar;
    {
        // The inner block sets the locator's lifetime: widgets made inside it see the style
        // object, those made after it do not.
        Model_ServiceLocator locator;
        locator.createUserServices();
        ASSERT_NE(Model_ServiceLocator::getWidgetStyleSheet(), nullptr);
        locator.createUserServices();  // a repeated stage creates nothing twice
        BvStyleSheet *first = Model_ServiceLocator::getWidgetStyleSheet();
        // As the QObject parent, the locator deletes the style object in its own destruction.
        EXPECT_EQ(first->parent(), &locator);

        Dialog_TitleBar bar(0);
        EXPECT_EQ(bar.styleSheet(), QStringLiteral("background: rgb(27, 32, 38);color: white;"));
        EXPECT_EQ(bar.objectName(), QStringLiteral("dialog_titlebar"));
        EXPECT_EQ(bar.closeButton()->objectName(), QStringLiteral("toolbutton"));

        BvCalendarButton day(0, &calendar);
        day.select(StatusOtherMonth);
        EXPECT_EQ(day.styleSheet(), QString::fromLatin1(kGrey81));
        // Overwriting the sheet by hand makes a skipped update visible: had the repeated select
        // styled the button again, the grey sheet would be back in place of the marker.
        day.setStyleSheet(QString::fromLatin1(kMarker));
        day.select(StatusOtherMonth);  // same status: nothing is set again
        EXPECT_EQ(day.styleSheet(), QString::fromLatin1(kMarker));
        day.select(StatusWeekend);
        EXPECT_EQ(day.styleSheet(), QString::fromLatin1(kWeekend81));
    }
    // The static accessor must give null once the locator is gone, or later widgets would style
    // themselves through a deleted object.
    EXPECT_EQ(Model_ServiceLocator::getWidgetStyleSheet(), nullptr);

    // Flag 81 is still on, yet the bar now takes the kit's sheet for index 1, so the edition look
    // depends on the locator's object being there.
    Dialog_TitleBar bar(1);
    EXPECT_EQ(bar.styleSheet(), KitEnvironment::titleBarStyle(1));
    BvCalendarButton day(0, &calendar);
    day.select(StatusSelected);
    EXPECT_EQ(day.styleSheet(), BvCalendarButton::styleForStatus(StatusSelected));
}

}  // namespace stylesheettest
