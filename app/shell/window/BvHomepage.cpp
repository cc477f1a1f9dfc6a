#include "shell/window/BvHomepage.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "shell/Model_ServiceLocator.h"
#include "users/BvCurUserRight.h"
#include "users/bvAccountTableModel.h"
#include "widgets/chrome/HomeToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {
struct HomeButtonRow
{
    const char *objectName;
    int text;
    int pageId;
    const char *picture;
};

// Operation row first (ten), then the configuration row (ten).
const HomeButtonRow kHomeButtons[] = {
    {"m_pBtnPreview", 647, 0, "home/controlPanel/01_MainView"},
    {"m_pBtnRemotePlayBack", 648, 1, "home/controlPanel/02_RemotePB"},
    {"m_pBtnLocalPlayBack", 649, 2, "home/controlPanel/03_LocalPB"},
    {"m_pBtnLocalLog", 744, 3, "home/controlPanel/04_Log"},
    {"m_pBtnFaceID", 651, 5, "home/controlPanel/06_Face"},
    {"m_pBtnTopology", 1851, 21, "home/controlPanel/22_Topology"},
    {"m_pFaceAttendance", 1269, 16, "home/controlPanel/17_Attendance"},
    {"m_pBtnAISearch", 1677, 15, "home/controlPanel/19_AI_Search"},
    {"m_pDataAnalysis", 1678, 19, "home/controlPanel/20_Data_Analysis"},
    {"m_pBtnScene", 1679, 20, "home/controlPanel/21_Scene"},
    {"m_pBtnDeviceManege", 919, 6, "home/controlPanel/07_Device"},
    {"m_pBtnAlarmConfig", 652, 7, "home/controlPanel/08_AlarmConfig"},
    {"m_pBtnCruiseSetting", 653, 8, "home/controlPanel/09_Cruise"},
    {"m_pBtnAccountManege", 654, 9, "home/controlPanel/10_Account"},
    {"m_pBtnLocalRecord", 1152, 10, "home/controlPanel/11_Record"},
    {"m_pBtnFileManege", 650, 4, "home/controlPanel/05_File"},
    {"m_pBtnSystemConfig", 655, 11, "home/controlPanel/12_Config"},
    {"m_pBtnIntelligentSearch", 656, 12, "home/controlPanel/13_Intelligent"},
    {"m_pBtnEmap", 1236, 13, "home/controlPanel/14_Map"},
    {"m_pBtnFaceConfig", 1523, 18, "home/controlPanel/16_AISearch"},
};

const int kHomeInfoTexts[] = {657, 658, 659, 660, 661, 662, 663, 664, 665, 666, 667,
                              668, 669, 1237, 1239, 1680, 1271, 1276, 1304, 1681, 1682, 1852};

bool homeEdition(int flag)
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    return s && s->isEdition(flag);
}

bool homeRight(bool (BvCurUserRight::*check)() const)
{
    BvCurUserRight *r = Model_ServiceLocator::getCurUserRight();
    return r && (r->*check)();
}
}  // namespace

BvHomepage::BvHomepage(QWidget *parent) : QWidget(parent)
{
    InitWindows();
    CreateLayout();
    // The button rows grow with the window height; on a narrow screen they must not widen the
    // whole window past the screen (that hides the title-bar buttons and other pages' buttons).
    // An explicit minimum keeps the page stack from taking the rows' width as its own.
    setMinimumSize(1, 1);
}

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
        m_buttons[i]->setParent(frame);
        row->addWidget(m_buttons[i]);
    }
    row->addStretch();
    v->addLayout(row);
    return frame;
}

void BvHomepage::buildButtons()
{
    for (const HomeButtonRow &row : kHomeButtons) {
        auto *b = new HomeToolButton(this);
        b->setObjectName(QLatin1String(row.objectName));
        b->setFixedSize(row.pageId == 13 ? QSize(112, 136) : QSize(116, 136));
        b->setTextAndID(LoadStringFromID(row.text), row.pageId);
        const QString normal = QLatin1String(row.picture);
        b->setStatusIcon(ResFun::GetPngResUrlByName(normal, true),
                         ResFun::GetPngResUrlByName(normal + QStringLiteral("_hover"), true), QString(), QString());
        m_buttons << b;
    }
}

void BvHomepage::InitWindows()
{
    setObjectName(QStringLiteral("BvHomepage"));
    QColor background(245, 247, 248);
    if (homeEdition(81))
        background = QColor(119, 119, 119);
    else if (homeEdition(65))
        background = QColor(185, 185, 185);
    else if (homeEdition(88))
        background = QColor(236, 236, 236);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);

    buildButtons();
    m_frameOperation = makeRow(QStringLiteral("m_pFrameOperation"), QStringLiteral("m_pOperationTitleLab"), 817, 0, 9,
                               &m_operationTitle);
    m_frameConfig = makeRow(QStringLiteral("m_pFrameConfig"), QStringLiteral("m_pConfigTitleLab"), 818, 10, 19,
                            &m_configTitle);
    // Object names the style sheet addresses.
    m_operationTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
    m_configTitle->setObjectName(QStringLiteral("HomepageTitleLabe"));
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
    m_infoBtn->hide();
    m_infoLab->hide();

    CheckBasePermission();
}

void BvHomepage::CreateLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addStretch();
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
    if (bvAccountTableModel *users = Model_ServiceLocator::getUsers())
        connect(users, &bvAccountTableModel::curUserChangeSingal, this, &BvHomepage::OnUserChangeResponse);
}

HomeToolButton *BvHomepage::button(const QString &objectName) const
{
    for (HomeToolButton *b : m_buttons) {
        if (b->objectName() == objectName)
            return b;
    }
    return nullptr;
}

void BvHomepage::CheckBasePermission()
{
    BvAppSettings *s = Model_ServiceLocator::getSettings();
    const bool faceAi = s && s->faceAndAi;
    const QList<QPair<const char *, bool>> rules = {
        {"m_pBtnLocalLog", homeRight(&BvCurUserRight::isPermissionLogOP)},
        {"m_pBtnFaceID", false},
        {"m_pBtnTopology", homeEdition(7) && homeRight(&BvCurUserRight::isPermissionTopologyOP)},
        {"m_pFaceAttendance", homeRight(&BvCurUserRight::isPermissionAttendanceOP)},
        {"m_pBtnAISearch", faceAi && homeRight(&BvCurUserRight::isPermissionAISearchOP)},
        {"m_pDataAnalysis", homeRight(&BvCurUserRight::isPermissionDataAnalyzeOP)},
        {"m_pBtnScene", homeRight(&BvCurUserRight::isPermissionAISceneOP)},
        {"m_pBtnDeviceManege", homeRight(&BvCurUserRight::isPermissionDevice)},
        {"m_pBtnAlarmConfig", homeRight(&BvCurUserRight::isPermissionAlrmConfig)},
        {"m_pBtnIntelligentSearch", false},
        {"m_pBtnEmap", homeRight(&BvCurUserRight::isPermissionEmapOP) && !homeEdition(79) && !homeEdition(67) &&
                           !homeEdition(83)},
        {"m_pBtnFaceConfig", homeRight(&BvCurUserRight::isPermissionAIConfigOP)},
    };
    for (const auto &rule : rules) {
        if (HomeToolButton *b = button(QLatin1String(rule.first)))
            b->setVisible(rule.second);
    }
}

void BvHomepage::SetBtnDisable(bool disable)
{
    for (HomeToolButton *b : m_buttons)
        b->setDisable(disable);
}

QString BvHomepage::infoText(int pageId)
{
    const int n = int(sizeof(kHomeInfoTexts) / sizeof(kHomeInfoTexts[0]));
    return pageId >= 0 && pageId < n ? LoadStringFromID(kHomeInfoTexts[pageId]) : QString();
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
    const int side = height * 140 / 768;
    for (HomeToolButton *b : m_buttons)
        b->setFixedSize(side, side);
}
