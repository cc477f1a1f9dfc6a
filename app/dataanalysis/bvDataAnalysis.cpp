/*
 * Builds the data analysis page and runs what its tabs share. The constructor lays out the
 * widgets, sets their looks and then connects them, in that order, because each step uses objects
 * made by the one before. A click goes to select(), which reads the tab's row in kTabs to restyle
 * the buttons and pick the stack page. Waiting takes another path: a statistics page emits
 * startWaitsig, a modal dialog opens here, and stopWaitsig, the timer or the destructor closes it.
 * The page list at the end hands the host a factory for the widget.
 */
#include "dataanalysis/bvDataAnalysis.h"

#include "attendancerules/bvAttendanceDataAnalysis.h"
#include "base/BvPageDescriptor.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "dataanalysis/bvDataAnalysisCross.h"
#include "dataanalysis/bvDataAnalysisFace.h"
#include "dataanalysis/bvDataAnalysisHeatMap.h"
#include "dataanalysis/bvDataAnalysisHumanVehicle.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One row per tab button. The position in kTabs is the Tab value, so a row moved there changes
// which button it describes.
struct TabRow
{
    const char *objectName;
    int tooltip;
    const char *on;
    const char *off;
    int stackIndex;
    bool clearsFaceChecks;
};

// In button order; the stack holds heat map (2) before cross counting (3).
const TabRow kTabs[] = {
    {"m_pBtnFaceInfoPage", 1158, "faceID/faceRec_on", "faceID/faceRec_off", 0, true},
    {"m_pBtnCarInfoPage", 1504, "faceID/humanVehicle_on", "faceID/humanVehicle_off", 1, true},
    {"m_pBtnCrossPage", 1502, "faceID/Cross_on", "faceID/Cross_off", 3, false},
    {"m_pBtnHeatMapPage", 1505, "faceID/heatmap_on", "faceID/heatMap_off", 2, false},
    {"m_pBtnAttendancePage", 1269, "faceID/attendanceRec_on", "faceID/attendanceRec_off", 4, false},
};

QIcon icon(const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)); }

}  // namespace

bvDataAnalysis::bvDataAnalysis(QWidget *parent, bvTreeModel *tree, BvEquipmentModel *registry)
    : QWidget(parent), m_tree(tree), m_registry(registry)
{
    buildForm();
    init();
    CreateConnect();
}

// A dialog still open is released here, while the timer that stopWaitForDialg() stops still exists
// as a child of this page.
bvDataAnalysis::~bvDataAnalysis() { stopWaitForDialg(); }

void bvDataAnalysis::buildForm()
{
    setObjectName(QStringLiteral("bvDataAnalysis"));
    setWindowTitle(QStringLiteral("Form"));
    resize(925, 717);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_5"));
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new QPushButton(this);
        m_buttons[i]->setMinimumSize(48, 48);
        m_buttons[i]->setMaximumSize(48, 48);
        column->addWidget(m_buttons[i]);
    }
    column->addStretch();
    grid->addLayout(column, 0, 0);
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    grid->addWidget(m_stackedWidget, 0, 1);

    // The pages start without a parent; addWidget() below makes the stack their owner.
    m_pWidgetFace = new bvDataAnalysisFace(nullptr, m_tree);
    m_pWidgetFace->setObjectName(QStringLiteral("m_pWidgetFace"));
    m_pWidgetHumanVehicle = new bvDataAnalysisHumanVehicle(nullptr, m_tree);
    m_pWidgetHumanVehicle->setObjectName(QStringLiteral("m_pWidgetHumanVehicle"));
    m_pWidgetHeatMap = new bvDataAnalysisHeatMap(nullptr, m_tree);
    m_pWidgetHeatMap->setObjectName(QStringLiteral("m_pWidgetHeatMap"));
    m_pWidgetCross = new bvDataAnalysisCross(nullptr, m_tree);
    m_pWidgetCross->setObjectName(QStringLiteral("m_pWidgetCross"));
    // The attendance analysis runs a waiting dialog of its own.
    m_pWidgetAttendance = new bvAttendanceDataAnalysis(nullptr, m_registry);
    m_pWidgetAttendance->setObjectName(QStringLiteral("m_pWidgetAttendance"));
    // The order of this list gives the page numbers that stackIndex in kTabs refers to, so the two
    // must change together.
    for (QWidget *page : {static_cast<QWidget *>(m_pWidgetFace), static_cast<QWidget *>(m_pWidgetHumanVehicle), static_cast<QWidget *>(m_pWidgetHeatMap),
                          static_cast<QWidget *>(m_pWidgetCross), static_cast<QWidget *>(m_pWidgetAttendance)})
        m_stackedWidget->addWidget(page);
}

void bvDataAnalysis::init()
{
    setAutoFillBackground(true);
    // Default colour, kept when there are no settings or neither grey edition applies. If both
    // flags were set, the first would win.
    QColor background(214, 226, 236);
    const BvAppSettings *s = BvAppSettings::instance();
    if (s && s->isEdition(EditionFlag::kFirstGrey))
        background = QColor(119, 119, 119);
    else if (s && s->isEdition(EditionFlag::kSecondGrey))
        background = QColor(185, 185, 185);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(background, Qt::SolidPattern));
    setPalette(pal);
    m_pWaitTimer = new QTimer(this);
    setbuttonUpdata(m_buttons[FaceTab], true);
    for (int i = 0; i < 5; ++i) {
        m_buttons[i]->setObjectName(QStringLiteral("tabbutton"));
        m_buttons[i]->setIconSize(QSize(48, 48));
        m_buttons[i]->setToolTip(LoadStringFromID(kTabs[i].tooltip));
        // Only the face tab starts with its "on" icon, to match page 0 chosen below.
        m_buttons[i]->setIcon(icon(i == FaceTab ? kTabs[i].on : kTabs[i].off));
    }
    m_stackedWidget->setCurrentIndex(0);
}

void bvDataAnalysis::CreateConnect()
{
    connect(m_pWaitTimer, &QTimer::timeout, this, &bvDataAnalysis::stopWaitForDialg);
    connect(m_buttons[AttendanceTab], &QPushButton::clicked, this, &bvDataAnalysis::onAttendanceBtnClicked);
    // Covers tabs 0 to 3; the attendance button has its own slot above. The lambda copies i, so
    // each button keeps its own tab number.
    for (int i = 0; i < AttendanceTab; ++i)
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { select(i); });
    connect(m_pWidgetFace, &bvDataAnalysisFace::startWaitsig, this, &bvDataAnalysis::startWaitForDialg);
    connect(m_pWidgetFace, &bvDataAnalysisFace::stopWaitsig, this, &bvDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetHumanVehicle, &bvDataAnalysisHumanVehicle::startWaitsig, this, &bvDataAnalysis::startWaitForDialg);
    connect(m_pWidgetHumanVehicle, &bvDataAnalysisHumanVehicle::stopWaitsig, this, &bvDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetHeatMap, &bvDataAnalysisHeatMap::startWaitsig, this, &bvDataAnalysis::startWaitForDialg);
    connect(m_pWidgetHeatMap, &bvDataAnalysisHeatMap::stopWaitsig, this, &bvDataAnalysis::stopWaitForDialg);
    connect(m_pWidgetCross, &bvDataAnalysisCross::startWaitsig, this, &bvDataAnalysis::startWaitForDialg);
    connect(m_pWidgetCross, &bvDataAnalysisCross::stopWaitsig, this, &bvDataAnalysis::stopWaitForDialg);
}

// Qt does not work out style sheet rules again when a dynamic property changes. Taking the style
// off and putting it back makes rules on "selected" take effect.
void bvDataAnalysis::setbuttonUpdata(QWidget *button, bool selected)
{
    if (!button)
        return;
    button->setProperty("selected", selected);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

// Expects a Tab value from 0 to 4, since it indexes kTabs without a check. For CrossTab (2) it
// lights button 2 and shows stack page 3.
void bvDataAnalysis::select(int tab)
{
    for (int i = 0; i < 5; ++i) {
        setbuttonUpdata(m_buttons[i], i == tab);
        m_buttons[i]->setIcon(icon(i == tab ? kTabs[i].on : kTabs[i].off));
    }
    m_stackedWidget->setCurrentIndex(kTabs[tab].stackIndex);
    // Runs on every click on such a tab, even when its page is already showing.
    if (kTabs[tab].clearsFaceChecks && m_tree)
        m_tree->clearChkForFaceStatistics();
}

void bvDataAnalysis::onAttendanceBtnClicked() { select(AttendanceTab); }

void bvDataAnalysis::quickSetCurDevice(DeviceIteminfo *device)
{
    // The tab does not change here: the main window selects it first.
    m_pWidgetAttendance->setCurDevice(device);
}

// Does not return until the dialog is closed, because exec() runs an event loop of its own. A page
// must therefore send its request before it emits startWaitsig.
void bvDataAnalysis::startWaitForDialg(QWidget *parent)
{
    // One dialog at a time: a second start neither opens another nor restarts the 90 s.
    if (m_pWaitingDialog)
        return;
    auto *dialog = new WaitingDialog(parent, 1);
    m_pWaitingDialog = dialog;
    dialog->Start();
    m_pWaitTimer->start(kWaitMs);
    dialog->exec();
}

// May be called at any time and more than once; without an open dialog it does nothing.
void bvDataAnalysis::stopWaitForDialg()
{
    if (!m_pWaitingDialog)
        return;
    m_pWaitTimer->stop();
    // The member is cleared before the dialog is touched, so a nested call during Stop() or
    // dismiss() returns at once, and a new wait can open its own dialog.
    WaitingDialog *dialog = m_pWaitingDialog;
    m_pWaitingDialog = nullptr;
    // Without a parent, the dialog can no longer be deleted along with the widget it was opened
    // over while its loop is still running.
    dialog->setParent(nullptr);
    dialog->Stop();
    // Ends its modal loop and deletes it once the loop has unwound.
    dialog->dismiss();
}

namespace {
// The host's page stack becomes the parent and so the owner; the tree model and the device
// registry are passed in from outside.
QWidget *makeDataAnalysisPage(QWidget *parent, BvPageHost &host)
{
    return new bvDataAnalysis(host.pageStackOf(parent), bvTreeServices::treeModel(), host.deviceRegistry());
}
}  // namespace

// Gives the host one row, with page number 19 and the user right to ask. It holds only the address
// of the factory, so no widget is built until that is called.
BvPageList bvPages_dataanalysis()
{
    return {
        {19, "Data_Analysis", "home/Header/Data_Analysis", 1678, &makeDataAnalysisPage,
         &BvCurUserRight::isPermissionDataAnalyzeOP, nullptr,
         {"m_pDataAnalysis", 1678, "home/controlPanel/20_Data_Analysis", 0, 8}, 1681},
    };
}
