#include "aisearch/bvFaceSearch.h"

#include "aisearch/BvFaceID.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Per tab, its button's picture name; "_on" for the shown tab, "_off" for the others.
const char *const kIcons[3] = {"faceID/Faceid", "faceID/humanAndvehicle", "faceID/Repeat_Visitors"};

QIcon tabIcon(int tab, bool on)
{
    return QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(kIcons[tab]) + (on ? "_on" : "_off"), true));
}
}  // namespace

bvFaceSearch::bvFaceSearch(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvFaceSearch"));
    resize(1140, 710);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(9, outer->contentsMargins().top(), 0, outer->contentsMargins().bottom());
    auto *row = new QHBoxLayout;
    row->setSpacing(3);
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 6);
    for (QPushButton *&b : m_buttons) {
        b = new QPushButton(this);
        b->setMinimumSize(48, 48);
        column->addWidget(b);
    }
    column->addStretch();
    row->addLayout(column);
    auto *container = new QWidget(this);
    auto *cg = new QGridLayout(container);
    cg->setSpacing(0);
    cg->setContentsMargins(0, 0, 0, 0);
    m_stackedWidget = new QStackedWidget(container);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    const char *const pageNames[3] = {"m_facePage", "m_HumanVehiclePage", "m_RepeatVisitorsPage"};
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget(m_stackedWidget);
        page->setObjectName(QLatin1String(pageNames[i]));
        auto *pg = new QGridLayout(page);
        pg->setSpacing(0);
        pg->setContentsMargins(0, 0, 6, 0);
        m_pageGrids[i] = new QGridLayout;
        pg->addLayout(m_pageGrids[i], 0, 0);
        m_stackedWidget->addWidget(page);
    }
    m_stackedWidget->setCurrentIndex(1);
    cg->addWidget(m_stackedWidget, 0, 0);
    row->addWidget(container, 1);
    outer->addLayout(row, 0, 0);
    init();
    CreateConnect();
    // From 1 to 0: the face page is made now, the others wait for their tabs.
    m_stackedWidget->setCurrentIndex(0);
}

std::function<QWidget *(QWidget *)> &bvFaceSearch::repeatVisitorsFactory()
{
    static std::function<QWidget *(QWidget *)> factory;
    return factory;
}

void bvFaceSearch::setbuttonUpdata(QWidget *button, bool selected)
{
    button->setProperty("selected", selected);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void bvFaceSearch::init()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    const QColor background = bvNodeEnv::editionFlag(81)   ? QColor(119, 119, 119)
                              : bvNodeEnv::editionFlag(65) ? QColor(185, 185, 185)
                                                           : QColor(214, 226, 236);
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    const int tips[3] = {1431, 1238, 1270};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i]->setToolTip(LoadStringFromID(tips[i]));
        m_buttons[i]->setObjectName(QStringLiteral("tabbutton"));
        m_buttons[i]->setIconSize(QSize(48, 48));
        m_buttons[i]->setIcon(tabIcon(i, i == 0));
    }
    setbuttonUpdata(m_buttons[0], true);
}

void bvFaceSearch::CreateConnect()
{
    connect(m_stackedWidget, &QStackedWidget::currentChanged, this, &bvFaceSearch::stackedWidgetChange);
    for (int i = 0; i < 3; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { showTab(i); });
}

void bvFaceSearch::stackedWidgetChange(int index)
{
    if (index < 0 || index > 2)
        return;
    QWidget *made = nullptr;
    if (index == 0 && !m_pFaceSearch)
        made = m_pFaceSearch = new BvFaceID(true, nullptr, this);
    else if (index == 1 && !m_pHVSearch)
        made = m_pHVSearch = new BvFaceID(false, nullptr, this);
    else if (index == 2 && !m_pRepeatVisitors && repeatVisitorsFactory())
        made = m_pRepeatVisitors = repeatVisitorsFactory()(this);
    if (made)
        m_pageGrids[index]->addWidget(made, 0, 0);
}

void bvFaceSearch::showTab(int index)
{
    m_stackedWidget->setCurrentIndex(index);
    // Of the two search pages only the one on screen takes the devices' answers; the repeat
    // visitors tab leaves both as they were.
    if (index == 0 || index == 1) {
        if (m_pHVSearch)
            m_pHVSearch->connectSignal(index == 1);
        if (m_pFaceSearch)
            m_pFaceSearch->connectSignal(index == 0);
    }
    for (int i = 0; i < 3; ++i) {
        setbuttonUpdata(m_buttons[i], i == index);
        m_buttons[i]->setIcon(tabIcon(i, i == index));
    }
}
