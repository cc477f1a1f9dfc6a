/*
 * Builds the control panel from PageTable: each row with a tile object name becomes one button,
 * sorted by tile row and then by order. The buttons live in one list whose first part fills the
 * operation frame and the rest the configuration frame, so list order and frame limits must agree.
 * Rights and edition decide only whether a button is visible, and are checked again when the
 * current user changes. A click leaves as openPageRequest with the page id; entering or leaving a
 * button shows or hides the information line.
 */
#include "shell/window/BvHomepage.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/PageTable.h"
#include "users/BvCurUserRight.h"
#include "users/bvAccountTableModel.h"
#include "widgets/chrome/HomeToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {
// Without settings the answer is false for each flag, so the page falls back to its default look.
bool homeEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}

// The pages with a tile, in the order of the two rows (operation first, then configuration).
std::vector<const PageTable::Row *> tilePages()
{
    // The pointers refer to the table's own rows, so rows() must hand out storage that outlives
    // this vector.
    std::vector<const PageTable::Row *> pages;
    for (const PageTable::Row &r : PageTable::rows()) {
        if (r.tile.objectName)
            pages.push_back(&r);
    }
    // The pair compares row first: (0, 5) comes before (1, 0). Two tiles with the same row and
    // order have no fixed sequence, so the pairs should be unique.
    std::sort(pages.begin(), pages.end(), [](const PageTable::Row *a, const PageTable::Row *b) {
        return std::make_pair(a->tile.row, a->tile.order) < std::make_pair(b->tile.row, b->tile.order);
    });
    return pages;
}

// Because row 0 sorts first, this count is also the index of the first configuration button in
// m_buttons. With 6 such tiles, the operation row takes 0 to 5 and the configuration row starts at
// 6.
int operationTiles()
{
    int n = 0;
    for (const PageTable::Row *r : tilePages())
        n += r->tile.row == 0 ? 1 : 0;
    return n;
}
}  // namespace

BvHomepage::BvHomepage(QWidget *parent) : QWidget(parent)
{
    // InitWindows must come first: CreateLayout places the frames and connects the buttons it
    // makes.
    InitWindows();
    CreateLayout();
    // The button rows grow with the window height; on a narrow screen they must not widen the
    // whole window past the screen (that hides the title-bar buttons and other pages' buttons).
    // An explicit minimum keeps the page stack from taking the rows' width as its own.
    setMinimumSize(1, 1);
}

// Puts buttons first to last, both included, into a new frame and returns the title label through
// the last argument. A last below first, such as 0 to -1 when a row has no tiles, leaves the row
// empty.
QFrame *BvHomepage::makeRow(const QString &frameName, const QString &titleName, int titleText, int first, int last,
                            QLabel **title)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(frameName);
    frame->setMinimumHeight(200);
    auto *v = new QVBoxLayout(frame);
    *title = new QLabel(LoadStringFromID(titleText), frame);
    (*title)->setObjectName(titleName);
    v->addWidget(*title);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->setContentsMargins(0, 15, 0, 25);
    row->addStretch();
    for (int i = first; i <= last; ++i) {
        // Changing the parent hides a widget; CheckBasePermission sets the visibility at the end
        // of InitWindows.
        m_buttons[i]->setParent(frame);
        row->addWidget(m_buttons[i]);
    }
    row->addStretch();
    v->addLayout(row);
    return frame;
}

// Appends in tilePages order, on which the index ranges given to makeRow depend, so it must run
// before the frames are made.
void BvHomepage::buildButtons()
{
    for (const PageTable::Row *row : tilePages()) {
        auto *b = new HomeToolButton(this);
        b->setObjectName(QLatin1String(row->tile.objectName));
        // These are starting sizes only; resizeBtnsRsp later replaces them with one square size
        // for all buttons.
        b->setFixedSize(row->id == 13 ? QSize(112, 136) : QSize(116, 136));
        b->setTextAndID(LoadStringFromID(row->tile.text), row->id);
        const QString normal = QLatin1String(row->tile.picture);
        b->setStatusIcon(ResFun::GetPngResUrlByName(normal, true),
                         ResFun::GetPngResUrlByName(normal + QStringLiteral("_hover"), true), QString(), QString());
        m_buttons << b;
    }
}

void BvHomepage::InitWindows()
{
    setObjectName(QStringLiteral("BvHomepage"));
    QColor background(245, 247, 248);
    // The first match wins, so an installation with both flags 81 and 65 gets the darker grey.
    if (homeEdition(81))
        background = QColor(119, 119, 119);
    else if (homeEdition(65))
        background = QColor(185, 185, 185);
    else if (homeEdition(88))
        background = QColor(236, 236, 236);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);
    // A child widget does not paint its palette's window colour unless this is on.
    setAutoFillBackground(true);

    buildButtons();
    const int operation = operationTiles();
    m_frameOperation = makeRow(QStringLiteral("m_pFrameOperation"), QStringLiteral("m_pOperationTitleLab"), 817, 0,
                               operation - 1, &m_operationTitle);
    m_frameConfig = makeRow(QStringLiteral("m_pFrameConfig"), QStringLiteral("m_pConfigTitleLab"), 818, operation,
                            m_buttons.size() - 1, &m_configTitle);
    // Object names the style sheet addresses.
    m_operationTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
    m_configTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
    // These shared names replace the separate ones passed to makeRow, so a search by the m_p names
    // finds nothing. One style rule serves both rows.
    m_frameOperation->setObjectName(QStringLiteral("HomepageOperationFrame"));
    m_frameConfig->setObjectName(QStringLiteral("HomepageOperationFrame"));

    m_infoBottom = new QFrame(this);
    m_infoBottom->setObjectName(QStringLiteral("HomepageBottomFrame"));
    m_infoBottom->setMinimumSize(740, 52);
    m_infoBtn = new QToolButton(m_infoBottom);
    m_infoBtn->setObjectName(QStringLiteral("HomepageMenuInfo"));
    m_infoBtn->setFixedSize(27, 27);
    m_infoBtn->setIconSize(QSize(27, 27));
    m_infoBtn->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("home/controlPanel/MenuInfo"), true)));
    m_infoLab = new QLabel(m_infoBottom);
    m_infoLab->setObjectName(QStringLiteral("HomepageBottomLabe"));
    auto *info = new QHBoxLayout(m_infoBottom);
    info->addWidget(m_infoBtn);
    info->addWidget(m_infoLab, 1);
    // The line stays hidden until the mouse enters a button; its frame keeps its place in the
    // layout.
    m_infoBtn->hide();
    m_infoLab->hide();

    CheckBasePermission();
}

void BvHomepage::CreateLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_frameOperation);
    layout->addStretch();
    layout->addWidget(m_frameConfig);
    layout->addStretch();
    layout->addWidget(m_infoBottom);
    for (HomeToolButton *b : m_buttons) {
        connect(b, &HomeToolButton::mouseClicked, this, &BvHomepage::openPage);
        connect(b, &HomeToolButton::mouseEnter, this, &BvHomepage::showInfo);
        connect(b, &HomeToolButton::mouseLeave, this, &BvHomepage::clearInfo);
    }
    // Without an account model no user change arrives, and the visibility set at construction
    // stays until CheckBasePermission is called again.
    if (bvAccountTableModel *users = Model_ServiceLocator::getUsers())
        connect(users, &bvAccountTableModel::curUserChangeSingal, this, &BvHomepage::OnUserChangeResponse);
}

// Returns the first button with that name, or null if there is none.
HomeToolButton *BvHomepage::button(const QString &objectName) const
{
    for (HomeToolButton *b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

// A tile shows when the user holds its page's right and the edition shows it.
void BvHomepage::CheckBasePermission()
{
    const BvCurUserRight *rights = Model_ServiceLocator::getCurUserRight();
    for (const PageTable::Row *row : tilePages()) {
        HomeToolButton *b = button(QLatin1String(row->tile.objectName));
        if (!b)
            continue;
        // A row without a right is open to everyone. If a right is needed but there is no rights
        // object, the tile is hidden; a row without an edition test passes in each edition.
        const bool right = !row->right || (rights && (rights->*row->right)());
        b->setVisible(right && (!row->edition || row->edition()));
    }
}

void BvHomepage::SetBtnDisable(bool disable)
{
    for (HomeToolButton *b : m_buttons)
        b->setDisable(disable);
}

// An unknown page, or a row whose info id is 0, gives an empty string.
QString BvHomepage::infoText(int pageId)
{
    const PageTable::Row *row = PageTable::row(pageId);
    return row && row->info ? LoadStringFromID(row->info) : QString();
}

void BvHomepage::openPage(int pageId) { emit openPageRequest(pageId); }

void BvHomepage::showInfo(int pageId)
{
    m_infoLab->setText(infoText(pageId));
    m_infoBtn->show();
    m_infoLab->show();
}

void BvHomepage::clearInfo(int)
{
    m_infoBtn->hide();
    m_infoLab->hide();
}

void BvHomepage::OnUserChangeResponse() { CheckBasePermission(); }

void BvHomepage::resizeBtnsRsp(int height)
{
    // Multiplying first keeps the precision of whole numbers, since 140 / 768 alone would be 0. A
    // height of 768 gives 140, and 1080 gives 196.
    const int side = height * 140 / 768;
    for (HomeToolButton *b : m_buttons)
        b->setFixedSize(side, side);
}
