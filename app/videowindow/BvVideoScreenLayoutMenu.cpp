#include "videowindow/BvVideoScreenLayoutMenu.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/bvcustomcutwidget.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QToolButton>

namespace {
struct StandardButton
{
    const char *objectName;
    const char *text;
    const char *icon;
    int windows;
    void (BvVideoScreenLayoutMenu::*slot)();
};

// Grid order; the position is the catalogue index the button emits.
const StandardButton kStandard[BvVideoScreenLayoutMenu::kStandardButtons] = {
    {"m_pBtn1", "1", "preview/fullscreen_2", 1, &BvVideoScreenLayoutMenu::layout1Response},
    {"m_pBtn4", "4", "preview/layout4_2", 4, &BvVideoScreenLayoutMenu::layout4Response},
    {"m_pBtn6", "6", "preview/layout6", 6, &BvVideoScreenLayoutMenu::layout6Response},
    {"m_pBtn8", "8", "preview/layout8", 8, &BvVideoScreenLayoutMenu::layout8Response},
    {"m_pBtn9", "9", "preview/layout9", 9, &BvVideoScreenLayoutMenu::layout9Response},
    {"m_pBtn10", "10", "preview/layout10", 10, &BvVideoScreenLayoutMenu::layout10Response},
    {"m_pBtn101", "10", "preview/layout10_1", 10, &BvVideoScreenLayoutMenu::layout101Response},
    {"m_pBtn13", "13", "preview/layout13", 13, &BvVideoScreenLayoutMenu::layout13Response},
    {"m_pBtn131", "13", "preview/layout13_1", 13, &BvVideoScreenLayoutMenu::layout131Response},
    {"m_pBtn14", "14", "preview/layout14", 14, &BvVideoScreenLayoutMenu::layout14Response},
    {"m_pBtn16", "16", "preview/layout16", 16, &BvVideoScreenLayoutMenu::layout16Response},
    {"m_pBtn17", "17", "preview/layout17", 17, &BvVideoScreenLayoutMenu::layout17Response},
    {"m_pBtn19", "19", "preview/layout19", 19, &BvVideoScreenLayoutMenu::layout19Response},
    {"m_pBtn22", "22", "preview/layout22", 22, &BvVideoScreenLayoutMenu::layout22Response},
    {"m_pBtn25", "25", "preview/layout25", 25, &BvVideoScreenLayoutMenu::layout25Response},
    {"m_pBtn32", "32", "preview/layout32", 32, &BvVideoScreenLayoutMenu::layout32Response},
    {"m_pBtn48", "48", "preview/layout48", 48, &BvVideoScreenLayoutMenu::layout48Response},
    {"m_pBtn64", "64", "preview/layout64", 64, &BvVideoScreenLayoutMenu::layout64Response},
    {"m_pBtn128", "128", "preview/layout128", 128, &BvVideoScreenLayoutMenu::layout128Response},
};

void (BvVideoScreenLayoutMenu::*const kCustomSlots[BvVideoScreenLayoutMenu::kCustomButtons])() = {
    &BvVideoScreenLayoutMenu::Custom1Layout, &BvVideoScreenLayoutMenu::Custom2Layout,
    &BvVideoScreenLayoutMenu::Custom3Layout, &BvVideoScreenLayoutMenu::Custom4Layout,
    &BvVideoScreenLayoutMenu::Custom5Layout,
};

QToolButton *makeButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setIconSize(QSize(36, 36));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return b;
}
} // namespace

BvVideoScreenLayoutMenu::BvVideoScreenLayoutMenu(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("BvVideoScreenLayoutMenu"));
    resize(270, 132);
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    for (int i = 0; i < kStandardButtons; ++i) {
        m_standard[i] = makeButton(this, QLatin1String(kStandard[i].objectName), QLatin1String(kStandard[i].text));
        m_grid->addWidget(m_standard[i], i / 6, i % 6);
    }
    m_pBtnEdit = makeButton(this, QStringLiteral("m_pBtnEdit"), QStringLiteral("Edit"));
    m_grid->addWidget(m_pBtnEdit, 4, 0);
    for (int k = 0; k < kCustomButtons; ++k) {
        m_custom[k] = makeButton(this, QStringLiteral("m_pbtnCustom%1").arg(k + 1), QString::number(k + 1));
        m_grid->addWidget(m_custom[k], 4, k + 1);
    }
    Init();
    setWindowFlags(Qt::Popup);
    setStyleSheet(QStringLiteral("background: black;"));
    for (QToolButton *b : m_custom)
        b->hide();
}

BvVideoScreenLayoutMenu::~BvVideoScreenLayoutMenu() = default;

void BvVideoScreenLayoutMenu::Init()
{
    for (int i = 0; i < kStandardButtons; ++i) {
        connect(m_standard[i], &QToolButton::clicked, this, kStandard[i].slot);
        m_standard[i]->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(kStandard[i].icon), true)));
        m_windowCounts.insert(m_standard[i], kStandard[i].windows);
    }
    connect(m_pBtnEdit, &QToolButton::clicked, this, &BvVideoScreenLayoutMenu::CustomEdit);
    m_pBtnEdit->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/CustomEdit"), true)));
    for (int k = 0; k < kCustomButtons; ++k) {
        connect(m_custom[k], &QToolButton::clicked, this, kCustomSlots[k]);
        m_custom[k]->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/CustomLayout"), true)));
    }
    connect(this, &BvVideoScreenLayoutMenu::CustomLayRes, this, &BvVideoScreenLayoutMenu::CustombtnResponse);
    // The style sheet styles every button of the menu by this one name.
    for (QToolButton *b : findChildren<QToolButton *>())
        b->setObjectName(QStringLiteral("toolbutton"));
    m_pBtnEdit->setText(LoadStringFromID(1010));
    m_pBtnEdit->hide();
}

void BvVideoScreenLayoutMenu::layout1Response() { emit currentIndexChanged(0); }
void BvVideoScreenLayoutMenu::layout4Response() { emit currentIndexChanged(1); }
void BvVideoScreenLayoutMenu::layout6Response() { emit currentIndexChanged(2); }
void BvVideoScreenLayoutMenu::layout8Response() { emit currentIndexChanged(3); }
void BvVideoScreenLayoutMenu::layout9Response() { emit currentIndexChanged(4); }
void BvVideoScreenLayoutMenu::layout10Response() { emit currentIndexChanged(5); }
void BvVideoScreenLayoutMenu::layout101Response() { emit currentIndexChanged(6); }
void BvVideoScreenLayoutMenu::layout13Response() { emit currentIndexChanged(7); }
void BvVideoScreenLayoutMenu::layout131Response() { emit currentIndexChanged(8); }
void BvVideoScreenLayoutMenu::layout14Response() { emit currentIndexChanged(9); }
void BvVideoScreenLayoutMenu::layout16Response() { emit currentIndexChanged(10); }
void BvVideoScreenLayoutMenu::layout17Response() { emit currentIndexChanged(11); }
void BvVideoScreenLayoutMenu::layout19Response() { emit currentIndexChanged(12); }
void BvVideoScreenLayoutMenu::layout22Response() { emit currentIndexChanged(13); }
void BvVideoScreenLayoutMenu::layout25Response() { emit currentIndexChanged(14); }
void BvVideoScreenLayoutMenu::layout32Response() { emit currentIndexChanged(15); }
void BvVideoScreenLayoutMenu::layout48Response() { emit currentIndexChanged(16); }
void BvVideoScreenLayoutMenu::layout64Response() { emit currentIndexChanged(17); }
void BvVideoScreenLayoutMenu::layout128Response() { emit currentIndexChanged(18); }

void BvVideoScreenLayoutMenu::Custom1Layout() { emit CustomLayRes(0); }
void BvVideoScreenLayoutMenu::Custom2Layout() { emit CustomLayRes(1); }
void BvVideoScreenLayoutMenu::Custom3Layout() { emit CustomLayRes(2); }
void BvVideoScreenLayoutMenu::Custom4Layout() { emit CustomLayRes(3); }
void BvVideoScreenLayoutMenu::Custom5Layout() { emit CustomLayRes(4); }

void BvVideoScreenLayoutMenu::setLayoutNums(int max)
{
    int hidden = 0;
    for (auto it = m_windowCounts.cbegin(); it != m_windowCounts.cend(); ++it) {
        if (it.value() > max) {
            it.key()->hide();
            ++hidden;
        }
    }
    const int visible = kStandardButtons - hidden;
    if (visible >= 7)
        setFixedSize(290, (visible / 6) * 70 + 110);
    else if (visible == 6)
        setFixedSize(290, 110);
    else
        setFixedSize((visible % 6) * 45 + 20, 110);
}

void BvVideoScreenLayoutMenu::ShowCustomLayout()
{
    for (QToolButton *b : m_custom)
        b->hide();
    m_pBtnEdit->show();
    const QList<bvCustomScreen *> layouts = bvcustomcutwidget::m_CustomWidgets;
    for (int i = 0; i < layouts.size() && i < kCustomButtons; ++i) {
        m_custom[i]->show();
        m_custom[i]->setText(layouts[i]->m_name);
        m_custom[i]->setToolTip(layouts[i]->m_name);
    }
}

void BvVideoScreenLayoutMenu::SetCustomBtnHide()
{
    for (QToolButton *b : m_custom)
        b->hide();
}

void BvVideoScreenLayoutMenu::CustomEdit()
{
    hide();
    auto *editor = new bvcustomcutwidget(QString(), nullptr);
    Dialog_Base dialog(editor, LoadStringFromID(1284), nullptr, true, 0);
    dialog.exec();
    editor->SaveCurLayout();
    bvcustomcutwidget::ExportInfo();
}

void BvVideoScreenLayoutMenu::CustombtnResponse(int index)
{
    const QList<bvCustomScreen *> layouts = bvcustomcutwidget::m_CustomWidgets;
    if (index < 0 || index >= layouts.size())
        return;
    const bvCustomScreen *layout = layouts[index];
    BvVideoScreenLayoutManager *catalogue = BvVideoScreenLayoutManager::instance();
    BvVideoScreenLayout *slot = catalogue ? catalogue->getLayout(index + BvVideoScreenLayoutManager::kFirstCustomSlot) : nullptr;
    if (!slot)
        return;
    slot->SetScreens(layout->m_cells, layout->m_nRows, layout->m_nColumns);
    emit currentIndexChanged(index + BvVideoScreenLayoutManager::kFirstCustomSlot);
}

void BvVideoScreenLayoutMenu::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
