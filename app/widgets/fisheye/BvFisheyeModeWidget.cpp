/*
 * Shows four mount buttons over a stack of four pages of display buttons and turns clicks into
 * mode values. The page number 0..3 ties everything together: it indexes the button tables, the
 * mount list, the stack and pageList. Each page has its own exclusive group and so remembers its
 * choice while another is shown. Requests hang on clicked, not on the checked state, so code can
 * change a selection silently with setChecked or request a mode with click().
 */
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One display button: the picture's resource name, the text id of its tool tip, and the mode value
// its click emits.
struct DisplayButton
{
    const char *picture;
    int tip;
    int value;
};

// Per page in the order ceiling, wall, desktop, tilt: the buttons in their order.
const QList<DisplayButton> &pageButtons(int page)
{
    // Built on the first call and kept, so the returned reference stays valid. The values do not
    // follow the button order: on page 0 the sixth button (index 5) has value 4 and the seventh
    // has 3. The page is not checked here; valueOf does that for outside callers.
    static const QList<DisplayButton> pages[4] = {
        {{"fisheye/Fisheye", 1396, 0}, {"fisheye/VR", 1397, 1}, {"fisheye/Cylinder", 1398, 2},
         {"fisheye/2ptz", 1399, 5}, {"fisheye/4ptz", 1400, 6}, {"fisheye/panorama180", 1402, 4},
         {"fisheye/panorama360", 1405, 3}, {"fisheye/360_ptz", 1406, 7}, {"fisheye/360_3ptz", 1407, 8},
         {"fisheye/360_6ptz", 1408, 9}, {"fisheye/360_8ptz", 1409, 10}, {"fisheye/3ptz", 1410, 11},
         {"fisheye/8ptz", 1411, 12}},
        {{"fisheye/Fisheye", 1396, 25}, {"fisheye/VR", 1397, 26}, {"fisheye/panorama", 1401, 27},
         {"fisheye/4ptz", 1400, 28}, {"fisheye/panorama180_3ptz", 1403, 29}, {"fisheye/panorama180_8ptz", 1404, 30},
         {"fisheye/3ptz", 1410, 31}, {"fisheye/8ptz", 1411, 32}},
        {{"fisheye/Fisheye", 1396, 13}, {"fisheye/VR", 1397, 14}, {"fisheye/Cylinder", 1398, 15},
         {"fisheye/4ptz", 1400, 18}, {"fisheye/panorama180", 1402, 17}, {"fisheye/panorama360", 1405, 16},
         {"fisheye/360_ptz", 1406, 19}, {"fisheye/360_3ptz", 1407, 20}, {"fisheye/360_6ptz", 1408, 21},
         {"fisheye/360_8ptz", 1409, 22}, {"fisheye/3ptz", 1410, 23}, {"fisheye/8ptz", 1411, 24}},
        {{"fisheye/Fisheye", 1396, 33}, {"fisheye/VR", 1397, 34}, {"fisheye/panorama", 1401, 35},
         {"fisheye/4ptz", 1400, 36}, {"fisheye/panorama180_3ptz", 1403, 37}, {"fisheye/panorama180_8ptz", 1404, 38},
         {"fisheye/3ptz", 1410, 39}, {"fisheye/8ptz", 1411, 40}},
    };
    return pages[page];
}

struct MountButton
{
    const char *name, *picture, *checked;
    int tip;
};
// A row's index is also the page it opens, so this order must match pageButtons, kPageNames and
// kButtonPrefix.
const MountButton kMounts[4] = {
    {"m_pBtnCeil", "fisheye/ceil", "fisheye/ceil_on", 1392},
    {"m_pBtnWall", "fisheye/wall", "fisheye/wall_on", 1394},
    {"m_pBtnDesktop", "fisheye/desktop", "fisheye/desktop_on", 1393},
    {"m_pBtnTilt", "fisheye/tile", "fisheye/tile_on", 1395},
};
const char *const kPageNames[4] = {"m_pCeilWidget", "m_pWallWidget", "m_pDesktopWidget", "m_pTileWidget"};
const char *const kButtonPrefix[4] = {"m_pBtnCeil", "m_pBtnWall", "m_pBtnDesktop", "m_pBtnTilt"};

QString png(const char *name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true); }

}  // namespace

int BvFisheyeModeWidget::valueOf(int page, int button)
{
    // A bad page or button gives FISH_NONE (41), one past the highest real value. The wall page
    // has 8 buttons, so valueOf(1, 8) returns 41.
    if (page < 0 || page > 3 || button < 0 || button >= pageButtons(page).size())
        return FISH_NONE;
    return pageButtons(page)[button].value;
}

BvFisheyeModeWidget::BvFisheyeModeWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFisheyeModeWidget"));
    resize(237, 373);
    setWindowTitle(QCoreApplication::translate("BvFisheyeModeWidget", "Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_6"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("m_pFisheyeWidget"));
    outer->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    inner->setObjectName(QStringLiteral("verticalLayout_5"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(16);
    inner->addLayout(row);
    m_mountGroup = new QButtonGroup(this);
    m_mountGroup->setExclusive(true);
    for (const MountButton &m : kMounts) {
        auto *b = new SSRadioButton(box);
        b->setObjectName(QLatin1String(m.name));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b->setMinimumSize(32, 32);
        b->setIconSize(QSize(32, 32));
        b->setImage(png(m.picture), QString(), png(m.checked), QString(), 32);
        b->setToolTip(LoadStringFromID(m.tip));
        row->addWidget(b);
        m_mountGroup->addButton(b);
        m_listMountBtn.append(b);
    }
    m_stack = new QStackedWidget(box);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumWidth(200);
    inner->addWidget(m_stack);
    for (int page = 0; page < 4; ++page) {
        auto *w = new QWidget(m_stack);
        w->setObjectName(QLatin1String(kPageNames[page]));
        auto *v = new QVBoxLayout(w);
        v->setObjectName(page == 0 ? QStringLiteral("verticalLayout") : QStringLiteral("verticalLayout_%1").arg(page + 1));
        v->setSpacing(0);
        v->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QGridLayout();
        grid->setObjectName(page == 0 ? QStringLiteral("gridLayout") : QStringLiteral("gridLayout_%1").arg(page + 1));
        grid->setSpacing(16);
        // Keeps the style's bottom margin while the other three sides become 24.
        const int bottom = grid->contentsMargins().bottom();
        grid->setContentsMargins(24, 24, 24, bottom);
        v->addLayout(grid);
        // A group per page, not a shared one: choosing on one page must not clear the choice that
        // onMount repeats on another.
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        const QList<DisplayButton> &buttons = pageButtons(page);
        for (int n = 0; n < buttons.size(); ++n) {
            auto *b = new SSToolButton(w, false);
            b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(kButtonPrefix[page])).arg(n + 1));
            b->setCheckable(true);
            b->setIconSize(QSize(40, 40));
            b->setBorderImage(png(buttons[n].picture), 3, 48, 4, 0);
            b->setToolTip(LoadStringFromID(buttons[n].tip));
            // Three buttons to a row: n = 7 lands in row 2, column 1.
            grid->addWidget(b, n / 3, n % 3);
            group->addButton(b);
            // The list position equals n, which lets the connections below look up the value with
            // valueOf(page, n).
            pageList(page).append(b);
        }
        // The stretch goes in the first free row, the button count divided by 3 and rounded up. 13
        // buttons fill rows 0 to 4 and give (13 + 2) / 3 = 5; 8 buttons give 3.
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), (buttons.size() + 2) / 3, 0);
        m_stack->addWidget(w);
    }
    m_stack->setCurrentIndex(0);
    // The default selection, set before anything is connected: nothing is emitted.
    restoreFishMode();
    for (int page = 0; page < 4; ++page) {
        connect(m_listMountBtn[page], &QAbstractButton::clicked, this, [this, page] { onMount(page); });
        const QList<SSToolButton *> &list = pageList(page);
        for (int n = 0; n < list.size(); ++n) {
            // Copied into the lambda, since the loop variables are gone by the time a click
            // arrives.
            const int value = valueOf(page, n);
            connect(list[n], &QAbstractButton::clicked, this,
                    [this, value] { emit setFisheyeModeReq(FISHEYE_COMB_TYPE_E(value)); });
        }
    }
}

BvFisheyeModeWidget::~BvFisheyeModeWidget() = default;

// Returns the list itself, not a copy, because the constructor appends through it. Any page other
// than 1 to 3 yields the ceiling's list.
QList<SSToolButton *> &BvFisheyeModeWidget::pageList(int page)
{
    switch (page) {
    case 1: return m_listWallBtn;
    case 2: return m_listDesktopBtn;
    case 3: return m_listTiltBtn;
    default: return m_listCeilBtn;
    }
}

void BvFisheyeModeWidget::onMount(int page)
{
    m_stack->setCurrentIndex(page);
    for (SSToolButton *b : pageList(page)) {
        // In an exclusive group, clicking the checked button leaves it checked but still emits
        // clicked, so the mode goes out again. If the wall page was left on its fourth button,
        // returning to it emits 28. One button per page is checked, so one request is sent.
        if (b->isChecked())
            b->click();  // the page's own choice again
    }
}

void BvFisheyeModeWidget::restoreFishMode()
{
    // Blocking the button's signals stops clicked from reaching onMount or the mode request, while
    // the click still checks the button. The earlier blocking state is put back afterwards.
    auto quietClick = [](QAbstractButton *b) {
        const bool was = b->blockSignals(true);
        b->click();
        b->blockSignals(was);
    };
    quietClick(m_listMountBtn[0]);
    for (int page : {0, 2, 3, 1})
        quietClick(pageList(page)[0]);
    // With its signal blocked the mount button does not run onMount, so the page is switched here.
    m_stack->setCurrentIndex(0);
}

void BvFisheyeModeWidget::resetFishBtn()
{
    // setChecked emits no clicked, so no mode is requested yet. This must come before the mount
    // click, or onMount would send the ceiling's old choice instead of 0.
    for (int page = 0; page < 4; ++page)
        pageList(page)[0]->setChecked(true);
    // Left unblocked on purpose: it runs onMount(0), which shows the ceiling page and clicks its
    // first button.
    m_listMountBtn[0]->click();
}
