/*
 * Chooses style-sheet text by edition flag, widget state and day status, and sets it on title bars
 * and calendar buttons. Static functions look the text up, and the operations that take a widget
 * apply it unless it is null. wireKit() installs hooks through which the title bars and calendar
 * buttons ask for their style; each request then goes to the locator's style object. The edition
 * is read again at each lookup, so a widget keeps its old sheet until it is styled again.
 */
#include "shell/BvStyleSheet.h"

#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "widgets/calendar/BvCalendarButton.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QPushButton>

#include <initializer_list>

namespace {

// One row of an edition table: the sheet applies when any of its flags is set; a row with no
// flags is the default and always matches. Rows are tried in order, the first match wins.
struct EditionRow
{
    // The list only refers to a temporary array that lives until the firstMatch() call has ended,
    // so rows must not be stored for later use.
    std::initializer_list<int> flags;
    const char *sheet;
};

// Without settings no flag counts as set, so the flagless default row is chosen.
bool styleEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}

// For example, with only flag 89 set, titleBarColour() passes over {79} and {80, 82}, matches {67,
// 89} and returns the green bar. With 79 and 89 both set, the earlier row {79} wins, so the order
// of rows is the priority of editions.
QString firstMatch(std::initializer_list<EditionRow> rows)
{
    for (const EditionRow &row : rows) {
        // A row without flags starts out as a match. For the others, the || stops asking for
        // editions after the first flag that is set.
        bool match = row.flags.size() == 0;
        for (int f : row.flags)
            match = match || styleEdition(f);
        if (match)
            return QString::fromLatin1(row.sheet);
    }
    // Reached only by a table without a flagless row; the tables in this file all end with one.
    return QString::fromLatin1("");
}

const QLatin1String kSelectTrue("select_true");
const QLatin1String kSelectFalse("select_false");

QString titleBarColour()
{
    // The flagless row has to stay last, because a row placed after it would never be reached.
    return firstMatch({
        {{79}, "background: rgb(151,27,47);color: white;"},
        {{80, 82}, "background: rgb(23,23,23);color: white;"},
        {{67, 89}, "background: rgb(0, 180, 80);color: white;"},
        {{81}, "background: rgb(27, 32, 38);color: white;"},
        {{65}, "background: rgb(0,0,0);color: white;"},
        {{88}, "background: rgb(74,74,74);color: white;"},
        {{6}, "background: rgb(51,51,51);color: white;"},
        {{47}, "background: rgb(255, 109, 0);color: white;"},
        {{}, "background: rgb(15,76,178);color: white;"},
    });
}

// The four statuses differ in look: 0 is the ordinary day, 1 has red text, 2 has a filled
// background with white text, and 3 has greyed text. Only 0 and 1 react to the mouse with a hover
// colour.
QString calendarSelectTrue(int status)
{
    switch (status) {
    case 0:
        return firstMatch({
            {{79}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
                   "QPushButton:hover{background-color: rgb(203,163,168);}"
                   "QPushButton:disabled{color:rgb(129,120,137)}"},
            {{80, 82}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
                       "QPushButton:hover{color: rgb(255,255,255);background-color: rgb(29,98,175);}"
                       "QPushButton:disabled{color:rgb(129,120,137)}"},
            {{67, 89}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
                       "QPushButton:hover{background-color: rgb(211, 229, 218);}"
                       "QPushButton:disabled{color:rgb(129,120,137)}"},
            {{81}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:white;}"
                   "QPushButton:hover{background-color: rgb(65, 67, 69);}"
                   "QPushButton:disabled{color:rgb(195, 195, 195)}"},
            {{}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
                 "QPushButton:hover{background-color: rgb(172, 203, 219);}"
                 "QPushButton:disabled{color:rgb(129,120,137)}"},
        });
    // With flag 79 alone the search therefore ends at the default row: red text and the pale blue
    // hover of rgb(172, 203, 219).
    case 1:
        // Flag 79 has no weekend look of its own.
        return firstMatch({
            {{80, 82}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
                       "QPushButton:hover{background-color: rgb(29,98,175);}"
                       "QPushButton:disabled{color:rgb(129,120,137)}"},
            {{67, 89}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
                       "QPushButton:hover{background-color: rgb(211, 229, 218);}"
                       "QPushButton:disabled{color:rgb(129,120,137)}"},
            {{81}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:red;}"
                   "QPushButton:hover{background-color: rgb(65, 67, 69);}"
                   "QPushButton:disabled{color:rgb(27, 32, 38)}"},
            {{}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
                 "QPushButton:hover{background-color: rgb(172, 203, 219);}"
                 "QPushButton:disabled{color:rgb(129,120,137)}"},
        });
    // Flag 1 has a row in this table only; elsewhere an edition with just that flag gets the
    // default look.
    case 2:
        return firstMatch({
            {{79}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(152,27,47);"
                   "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}"},
            {{80, 82}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(29,98,175);"
                       "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}"},
            {{67, 89}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(0,180,80);"
                       "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}"},
            {{81}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(27, 32, 38);"
                   "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}"},
            {{1}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(22, 39, 47);"
                  "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(65, 67, 69)}"},
            {{}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(59,146,201);"
                 "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}"},
        });
    // Enabled and disabled buttons share one text colour within each row, so disabling such a day
    // does not change its text.
    case 3:
        return firstMatch({
            {{81}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(195, 195, 195);}"
                   "QPushButton:disabled{color:rgb(195, 195, 195)}"},
            {{}, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}"
                 "QPushButton:disabled{color:rgb(129,120,137)}"},
        });
    default:
        return QString::fromLatin1("");
    }
}

// The edition plays no part here. Statuses 0 and 1 share one sheet, so the red text that sets them
// apart in calendarSelectTrue() does not appear.
QString calendarSelectFalse(int status)
{
    switch (status) {
    case 0:
    case 1:
        return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);"
                              "color:white}QPushButton:hover{background-color: rgb(255,128,0)}"
                              "QPushButton:disabled{color:white}");
    case 2:
        return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(255,128,0);"
                              "color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
    case 3:
        return QStringLiteral("QPushButton{border-color:rgb(255,255,255);border-radius:1px;background-color: rgb(0,174,151);"
                              "color:rgb(129,120,137);}QPushButton:disabled{color:rgb(129,120,137)}");
    default:
        return QString::fromLatin1("");
    }
}

}  // namespace

BvStyleSheet::BvStyleSheet(QObject *parent) : QObject(parent) {}

// Indexes 0 and 2 take the edition's colour. Indexes 1 and 3 give a red bar, in a darker red for
// flag 79, and 1 also sets a 20px font. Any other index gives a null text, which leaves the bar as
// it is.
QString BvStyleSheet::dialogTitleBarSheet(int styleIndex)
{
    switch (styleIndex) {
    case 0:
    case 2:
        return titleBarColour();
    case 1:
        return styleEdition(79) ? QStringLiteral("background: rgb(151,27,47);font-size:20px;color: white;")
                                : QStringLiteral("background: rgb(228, 51, 51);font-size:20px;color: white;");
    case 3:
        return styleEdition(79) ? QStringLiteral("background: rgb(151,27,47);color: white;")
                                : QStringLiteral("background: rgb(228, 51, 51);color: white;");
    default:
        return QString();
    }
}

// The two kinds of unknown input differ. An unknown state gives a null text and the button keeps
// its sheet, while a known state with a status outside 0 to 3 gives a non-null text, which is
// applied. The state is compared with case.
QString BvStyleSheet::calendarSheet(const QString &state, int status)
{
    if (state == kSelectTrue)
        return calendarSelectTrue(status);
    if (state == kSelectFalse)
        return calendarSelectFalse(status);
    return QString();
}

// Only "select_true" has looks here; with another state, "select_false" included, the button keeps
// its sheet. Statuses 0 and 1 look the same, and the edition is not asked.
QString BvStyleSheet::holidayCalendarSheet(const QString &state, int status)
{
    if (state != kSelectTrue)
        return QString();
    switch (status) {
    case 0:
    case 1:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);"
                              "border-radius:0px; color:black;}QPushButton:hover{border-color: rgb(255,85,0);}"
                              "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    case 2:
        return QStringLiteral("QPushButton{border: 0px;color:black;border-radius:0px;background-color: rgb(51,110,211);}"
                              "QPushButton:pressed{margin: 0px;}");
    case 3:
        return QStringLiteral("QPushButton{background-color: rgb(255,255,255);border: 1px solid rgb(231,239,244);"
                              "border-radius:0px; color:rgb(129,120,137);}QPushButton:hover{border-color: rgb(255,85,0);}"
                              "QPushButton:pressed{margin: 0px;border-color: rgb(255,85,0);}");
    default:
        return QString::fromLatin1("");
    }
}

void BvStyleSheet::DialogTitleBar(QString operation, Dialog_TitleBar *bar)
{
    // The null test comes first because the bar is asked for its style index below.
    if (!bar || operation != QLatin1String("SetStyle"))
        return;
    const QString sheet = dialogTitleBarSheet(bar->getStyleIndex());
    if (!sheet.isNull())
        bar->setStyleSheet(sheet);
}

void BvStyleSheet::BvCalendarButton_(QString state, BvCalendarButton *button, int status)
{
    if (!button)
        return;
    const QString sheet = calendarSheet(state, status);
    // The test is isNull() and not isEmpty(), so a sheet that is empty but not null is still set
    // and replaces the old one.
    if (!sheet.isNull())
        button->setStyleSheet(sheet);
}

// wireKit() installs no hook for this operation, so holiday buttons are styled only where it is
// called directly.
void BvStyleSheet::BvHolidayCalendarButton_(QString state, QPushButton *button, int status)
{
    if (!button)
        return;
    const QString sheet = holidayCalendarSheet(state, status);
    if (!sheet.isNull())
        button->setStyleSheet(sheet);
}

// Each hook returns true when a style object took the request and false when there is none. True
// does not mean that a sheet was set: a title-bar operation other than "SetStyle" changes nothing
// and still returns true.
void BvStyleSheet::wireKit()
{
    Dialog_TitleBar::setStyleHook([](const QString &operation, Dialog_TitleBar *bar) {
        // Looked up at each request and not captured, so the hooks can be installed before the
        // style object exists and hold no pointer to it afterwards.
        BvStyleSheet *s = Model_ServiceLocator::getWidgetStyleSheet();
        if (!s)
            return false;
        s->DialogTitleBar(operation, bar);
        return true;
    });
    BvCalendarButton::setStyleHook([](const QString &state, BvCalendarButton *button, int status) {
        BvStyleSheet *s = Model_ServiceLocator::getWidgetStyleSheet();
        if (!s)
            return false;
        s->BvCalendarButton_(state, button, status);
        return true;
    });
}
