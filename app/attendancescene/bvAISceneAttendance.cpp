/*
 * Shows today's attendance of one device: live video, a clock, group counts and cards of the
 * persons seen. Choosing a device loads its saved channels and groups and starts a chain of
 * requests in which each reply handler sends the next one: face ids group by group, the day's snap
 * search, the snaps in pages, the matched faces in pages, and at last OnSearchOk, which builds the
 * cards. The stages hand over through member counters and lists, so their order matters. Live
 * recognitions come in beside the chain, gather in a pending list and end in OnSearchOk too. The
 * page table entry at the end creates the page and links its buttons to other pages.
 */
#include "attendancescene/bvAISceneAttendance.h"

#include "aiscene/bvAISceneScreen.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendance/bvAttentdanceSceneTable.h"
#include "attendancescene/bvAISceneWidgetShow.h"
#include "attendancescene/bvSelectDeviceLabel.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using attendancescene::Theme;

// These tags go out as MsgId and are looked for again in the replies, which is how
// Attendance_rspSlot tells the stages apart. kFaces and kNewFaces are sent to the same path with
// the same message type, so only the tag decides whether a reply continues the paging or just
// completes live recognitions.
const QString kGroupFacesId = QStringLiteral("Attendance_GetAddedFacesId_VMS");
const QString kSearch = QStringLiteral("Attendance_SearchSnapedFaces_VMS");
const QString kSnaps = QStringLiteral("Attendance_GetSnapedFaces_VMS");
const QString kFaces = QStringLiteral("Attendance_GetAddedFacesById_VMS");
const QString kNewFaces = QStringLiteral("Attendance_NewGetAddedFacesById_VMS");

// The arguments stand in the order grey, white, dark. Dark leaves the switch and shares the last
// return with any value the cases do not name, so the function returns a text in every case.
QString byTheme(const char *grey, const char *white, const char *dark)
{
    switch (attendancescene::theme()) {
    case Theme::Grey:
        return QLatin1String(grey);
    case Theme::White:
        return QLatin1String(white);
    case Theme::Dark:
        break;
    }
    return QLatin1String(dark);
}

QIcon png(const char *name) { return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true)); }

// An invalid time becomes -1, below midnight's 0, so the descending sort in
// caseInsensitiveLessThan puts persons without a time last.
int msOf(QTime t) { return t.isValid() ? t.msecsSinceStartOfDay() : -1; }

// A count a device reports, never negative and never beyond what the page keeps.
int deviceCount(const QJsonValue &v, int limit)
{
    // The value is compared as a double before the cast, because casting a double too large for
    // int is undefined. With a limit of 50, 7.9 gives 7, -3 and a text give 0, and 1e12 gives 50.
    // The negated test also turns a NaN into 0.
    const double d = v.toDouble(0);
    if (!(d > 0))
        return 0;
    return d >= limit ? limit : int(d);
}

// A grid of cards in a scroll area of its own: the page gets the height there is (a 720-line
// screen with the alarm list open leaves it little), and cards that do not fit are a scroll away
// instead of cut off, while the page buttons below stay in view.
QScrollArea *scrolled(QWidget *parent, QWidget *grid)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The grid takes the width of the viewport and grows only downwards. With the horizontal bar
    // switched off, this is what keeps the cards within reach.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(grid);
    return area;
}

// With fixed set the button keeps exactly w by h; otherwise that is only its smallest size and the
// layout may enlarge it.
QPushButton *button(QWidget *parent, int w, int h, bool fixed)
{
    auto *b = new QPushButton(parent);
    if (fixed)
        b->setFixedSize(w, h);
    else
        b->setMinimumSize(w, h);
    b->setIconSize(QSize(40, 40));
    return b;
}

}  // namespace

// The three steps depend on each other: init styles the widgets buildForm made and creates the
// timers, and CreateConnect connects both and then picks the first device, which may start the
// first pass at once.
bvAISceneAttendance::bvAISceneAttendance(QWidget *parent, BvEquipmentModel *registry, bvTreeModel *tree,
                                         bvAttendanceConfigTable *store)
    : QWidget(parent), m_registry(registry), m_tree(tree), m_store(store)
{
    buildForm();
    init();
    CreateConnect();
}

// The page owns the persons, the group records and the attendance objects through plain pointers,
// so they are deleted here. m_listGroup only repeats pointers held by m_mapGroup, and the channels
// in m_listChannel are not deleted by the page.
bvAISceneAttendance::~bvAISceneAttendance()
{
    clearPersons();
    qDeleteAll(m_mapGroup);
    clearAttendance();
}

void bvAISceneAttendance::buildForm()
{
    setObjectName(QStringLiteral("bvAISceneAttendance"));
    // The widget has not been shown yet, so Qt keeps the resize event until it is. That matters
    // because resizeEvent reads m_pWidFaceShow, which is created only further down.
    resize(1124, 743);
    auto *grid6 = new QGridLayout(this);
    auto *row2 = new QHBoxLayout;
    grid6->addLayout(row2, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(9);
    widget_3 = new QWidget(this);
    row2->addLayout(column, 1);
    row2->addWidget(widget_3, 1);

    auto *top = new QHBoxLayout;
    m_pLabCustomName = new bvSelectDeviceLabel(this, m_registry, m_tree);
    m_pLabStatus = new QLabel(this);
    m_pBtnRefresh = button(this, 40, 40, false);
    m_pBtnSearch = button(this, 40, 40, false);
    m_pBtnSetup = button(this, 40, 40, false);
    top->addWidget(m_pLabCustomName);
    top->addWidget(m_pLabStatus);
    top->addStretch(1);
    top->addWidget(m_pBtnRefresh);
    top->addWidget(m_pBtnSearch);
    top->addWidget(m_pBtnSetup);
    column->addLayout(top);

    auto *clock = new QGridLayout;
    clock->setSpacing(0);
    m_pLabTime = new QLabel(this);
    m_pLabDate = new QLabel(this);
    m_pLabWeek = new QLabel(this);
    m_pWidAllGroupdata = new bvAIsceneAttendancedata(this, QString());
    clock->addWidget(m_pLabTime, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignTop);
    clock->addWidget(m_pLabDate, 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    clock->addWidget(m_pLabWeek, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    clock->addItem(new QSpacerItem(198, 25, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2, 2, 1);
    clock->addWidget(m_pWidAllGroupdata, 0, 3, 2, 1);
    column->addLayout(clock);

    widget = new QWidget(this);
    auto *grid2 = new QGridLayout(widget);
    grid2->setVerticalSpacing(0);
    grid2->setContentsMargins(-1, 16, -1, 9);
    m_pWidPreview = new bvAISceneScreen(widget);
    m_pWidPreview->setMinimumSize(0, 0);
    grid2->addWidget(m_pWidPreview, 0, 0);
    grid2->setRowStretch(0, 1);
    auto *row3 = new QHBoxLayout;
    m_pBtnRayout1 = button(widget, 40, 40, false);
    m_pBtnRayout4 = button(widget, 40, 40, false);
    m_pBtnSelectChn = button(widget, 40, 40, true);
    row3->addWidget(m_pBtnRayout1);
    row3->addWidget(m_pBtnRayout4);
    row3->addWidget(m_pBtnSelectChn);
    row3->addStretch(1);
    grid2->addLayout(row3, 1, 0);
    column->addWidget(widget, 5);

    widget_2 = new QWidget(this);
    auto *column2 = new QVBoxLayout(widget_2);
    column2->setSpacing(0);
    column2->setContentsMargins(-1, 13, -1, 0);
    m_pWidGroup = new bvAISceneWidgetShow(widget_2);
    column2->addWidget(scrolled(widget_2, m_pWidGroup), 1);
    auto *row8 = new QHBoxLayout;
    row8->setSpacing(3);
    // Made as SSToolButton but kept in QToolButton members. init casts them back with static_cast
    // to set tooltips and border images, so another button class here would make those casts
    // invalid.
    auto *prev3 = new SSToolButton(widget_2);
    auto *next3 = new SSToolButton(widget_2);
    m_pBtnPrve_3 = prev3;
    m_pBtnNext_3 = next3;
    for (QToolButton *b : {m_pBtnPrve_3, m_pBtnNext_3}) {
        b->setFixedSize(40, 40);
        b->setIconSize(QSize(40, 40));
        row8->addWidget(b);
    }
    m_pBtnSelectGro = button(widget_2, 40, 40, true);
    row8->addWidget(m_pBtnSelectGro);
    auto *row7 = new QHBoxLayout;
    row7->addLayout(row8);
    row7->addStretch(1);
    column2->addLayout(row7);
    column->addWidget(widget_2, 3);

    auto *grid5 = new QGridLayout(widget_3);
    grid5->setContentsMargins(30, -1, -1, 0);
    m_pWidFaceShow = new bvAISceneWidgetShow(widget_3);
    grid5->addWidget(scrolled(widget_3, m_pWidFaceShow), 0, 0);
    grid5->setRowStretch(0, 1);
    auto *row5 = new QHBoxLayout;
    row5->setSpacing(3);
    m_pBtnPrve_2 = new SSToolButton(widget_3);
    m_pBtnNext_2 = new SSToolButton(widget_3);
    for (QToolButton *b : {m_pBtnPrve_2, m_pBtnNext_2}) {
        b->setFixedSize(48, 48);
        b->setIconSize(QSize(48, 48));
    }
    m_pEditPage_2 = new bvBaseLineEdit(widget_3);
    m_pEditPage_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pEditPage_2->setMinimumSize(36, 32);
    m_pEditPage_2->setMaximumWidth(36);
    // Three characters bound what can be typed to 999; the paging methods still check the number
    // against the real page count.
    m_pEditPage_2->setMaxLength(3);
    // At 36 px the family's 10-px text margins and the theme's padding left no room for
    // the page number.
    m_pEditPage_2->setTextMargins(0, 0, 0, 0);
    m_pEditPage_2->setAlignment(Qt::AlignCenter);
    m_pLabPage_2 = new QLabel(widget_3);
    row5->addWidget(m_pBtnPrve_2);
    row5->addWidget(m_pEditPage_2);
    row5->addWidget(m_pLabPage_2);
    row5->addWidget(m_pBtnNext_2);
    auto *row4 = new QHBoxLayout;
    row4->addLayout(row5);
    row4->addStretch(1);
    grid5->addLayout(row4, 1, 0);
}

// Gives the finished form its colours, icons and start values and creates both timers. Nothing is
// connected yet, so no slot of the page can run from a timer or a button in here.
void bvAISceneAttendance::init()
{
    QPalette pal = palette();
    const Theme t = attendancescene::theme();
    pal.setBrush(QPalette::Window, t == Theme::Grey    ? QColor("#f0f0f0")
                                   : t == Theme::White ? QColor("#ffffff")
                                                       : QColor(24, 32, 40));
    // A child widget does not paint its palette's window colour by itself; without this the brush
    // set above would not show.
    setAutoFillBackground(true);
    setPalette(pal);
    update();
    const QString plain = byTheme("background-color: #f0f0f0; border:none", "background-color: #ffffff; border:none",
                                  "background-color: #182028; border:none");
    for (QPushButton *b : {m_pBtnRayout1, m_pBtnRayout4, m_pBtnSearch, m_pBtnSetup, m_pBtnRefresh, m_pBtnSelectChn})
        b->setStyleSheet(plain);
    setLayoutIcons();
    static_cast<SSToolButton *>(m_pBtnPrve_2)->setToolTip(LoadStringFromID(1052));
    static_cast<SSToolButton *>(m_pBtnNext_2)->setToolTip(LoadStringFromID(1053));
    // The arrows are strips of four states, drawn as the buttons' border images.
    const QString back = ResFun::GetPngResUrlByName(QStringLiteral("preview/action_back"), true);
    const QString forward = ResFun::GetPngResUrlByName(QStringLiteral("preview/action_forward"), true);
    for (QToolButton *b : {m_pBtnPrve_2, m_pBtnPrve_3})
        static_cast<SSToolButton *>(b)->setBorderImage(back, 3, 48, 6, 0);
    for (QToolButton *b : {m_pBtnNext_2, m_pBtnNext_3})
        static_cast<SSToolButton *>(b)->setBorderImage(forward, 3, 48, 6, 0);
    m_pBtnSelectGro->setStyleSheet(byTheme("background-color: #2c3742; border:none",
                                           "background-color: #D3E5DA; border:none",
                                           "background-color: #2c3742; border:none"));
    m_pEditPage_2->setStyleSheet(byTheme("background-color: #2b3741; font-size: 12px; color:#ffffff;",
                                         "background-color: #D3E5DA; font-size: 12px; color:#00b450;",
                                         "background-color: #2b3741; font-size: 12px; color:#ffffff;"));
    m_pBtnSearch->setIcon(png("faceID/attendance_statistic_on"));
    m_pBtnSetup->setIcon(png("faceID/attendance_setup_on"));
    m_pBtnSelectGro->setIcon(png("faceID/attendance_group"));
    m_pBtnSelectChn->setIcon(png("faceID/attendance_channel"));
    m_pBtnRefresh->setIcon(png("faceID/attendance_refresh"));
    m_pWidPreview->setIsAtten(true);
    if (BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance())
        if (BvVideoScreenLayout *four = layouts->getLayout(1))
            m_pWidPreview->setLayout(*four);
    m_pLabTime->setStyleSheet(byTheme("font-size: 50px; color:#fa4616;", "font-size: 50px; color:#00b450;",
                                      "font-size: 50px; color:#0f4cb2;"));
    m_pLabDate->setStyleSheet(byTheme("font-size: 25px; color:#fa4616;", "font-size: 25px; color:#00b450;",
                                      "font-size: 25px; color:#0f4cb2;"));
    m_pLabWeek->setStyleSheet(byTheme("font-size: 20px; color:#fa4616;", "font-size: 20px; color:#00b450;",
                                      "font-size: 25px; color:#0f4cb2;"));
    m_pLabCustomName->setStyleSheet(byTheme("font-size: 30px; color:#878787;", "font-size: 30px; color:#00b450;",
                                            "font-size: 30px; color:#ffffff;"));
    m_pLabPage_2->setStyleSheet(byTheme("font-size: 12px; color:#000000", "font-size: 12px; color:#00b450;",
                                        "font-size: 12px; color:#ffffff;"));
    // The clock timer runs from the start, once a second. The face timer only gets its interval
    // here; the first live recognition of an unknown person starts it.
    m_pClockTimer = new QTimer(this);
    m_pClockTimer->start(1000);
    m_pFaceTimer = new QTimer(this);
    m_pFaceTimer->setInterval(kPendingFetchMs);
    m_pEditPage_2->setText(QStringLiteral("1"));
    // Lets eventFilter see Enter in the page field, which jumps to the page typed.
    m_pEditPage_2->installEventFilter(this);
    m_pLabPage_2->setText(QStringLiteral("/1"));
    // Fills the clock labels now, as the timer's first timeout is a second away.
    tick();
}

// The highlighted icon follows m_bFourScreen, so this has to be called after each change of that
// flag.
void bvAISceneAttendance::setLayoutIcons()
{
    m_pBtnRayout1->setIcon(png(m_bFourScreen ? "faceID/layout_1" : "faceID/layout_1-on"));
    m_pBtnRayout4->setIcon(png(m_bFourScreen ? "faceID/layout_4-on" : "faceID/layout_4"));
}

void bvAISceneAttendance::CreateConnect()
{
    connect(m_pClockTimer, &QTimer::timeout, this, &bvAISceneAttendance::tick);
    connect(m_pBtnRayout1, &QPushButton::clicked, this, &bvAISceneAttendance::switchScreenLayout1);
    connect(m_pBtnRayout4, &QPushButton::clicked, this, &bvAISceneAttendance::switchScreenLayout4);
    connect(m_pBtnPrve_2, &QToolButton::clicked, this, &bvAISceneAttendance::onPrveClicked);
    connect(m_pBtnNext_2, &QToolButton::clicked, this, &bvAISceneAttendance::onNextClicked);
    connect(m_pBtnPrve_3, &QToolButton::clicked, this, &bvAISceneAttendance::onDataPrveClicked);
    connect(m_pBtnNext_3, &QToolButton::clicked, this, &bvAISceneAttendance::onDataNextClicked);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &bvAISceneAttendance::onSearchClicked);
    connect(m_pBtnSetup, &QPushButton::clicked, this, &bvAISceneAttendance::onSetupClicked);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &bvAISceneAttendance::onRefreshClicked);
    connect(m_pFaceTimer, &QTimer::timeout, this, &bvAISceneAttendance::onFaceTimer);
    connect(m_pBtnSelectChn, &QPushButton::clicked, this, &bvAISceneAttendance::chooseChannels);
    connect(m_pBtnSelectGro, &QPushButton::clicked, this, &bvAISceneAttendance::chooseGroups);
    connect(m_pLabCustomName, &bvSelectDeviceLabel::setCurDevice, this, &bvAISceneAttendance::curDeviceChange);
    connect(m_pLabCustomName, &bvSelectDeviceLabel::setCurDevStatus, this, &bvAISceneAttendance::setCurDeviceStatus);
    // Comes last, after the two label connections, so that a device announced by this call already
    // reaches curDeviceChange.
    m_pLabCustomName->setFirstDevice();
}

void bvAISceneAttendance::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_pLabDate->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    m_pLabTime->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the texts used are 1702 to 1708.
    m_pLabWeek->setText(LoadStringFromID(1701 + now.date().dayOfWeek()));
}

void bvAISceneAttendance::setDisplaybar(bool show) { m_pWidPreview->setdisplaybar(show); }

void bvAISceneAttendance::windowBaseMoveRes() { m_pWidPreview->reMovesize(); }

bool bvAISceneAttendance::isFaceTimerActive() const { return m_pFaceTimer->isActive(); }

// Being online is asked of the device at each call and not stored, so the answer can change
// between two calls for the same device.
bool bvAISceneAttendance::loggedIn() const { return m_pCurDevice && m_pCurDevice->isOnlineDev(); }

// ---- the device --------------------------------------------------------------------------

void bvAISceneAttendance::clearPersons()
{
    qDeleteAll(m_listPerson);
    m_listPerson.clear();
}

void bvAISceneAttendance::clearAttendance()
{
    qDeleteAll(m_mapAttendance);
    m_mapAttendance.clear();
}

// Drops everything a pass has gathered but keeps the device and the chosen channels and groups.
// setcurGroupdata at the end builds the group records anew from that choice, so the page is ready
// for the next pass.
void bvAISceneAttendance::forgetAnswers()
{
    // The grids show the persons and groups: emptied before those go.
    m_pWidGroup->clearRayout();
    m_pWidFaceShow->clearRayout();
    m_pWidAllGroupdata->setCurData(0, 0, 0, -1);
    clearPersons();
    clearAttendance();
    m_listFaceInfo.clear();
    m_arrFaceIds = QJsonArray();
    m_arrMatchedFaceIds = QJsonArray();
    m_mapGroupFaceIds.clear();
    m_listPendingFaceId.clear();
    // Zero pages also switches the paging off: onNextClicked and the Enter key do nothing while
    // m_nPageCount is 0.
    m_nSnapCount = m_nSnapFetched = 0;
    m_nFacePage = m_nFacePageCount = 0;
    m_nPageCount = m_nGroupPage = 0;
    m_nCurGroupId = 0;
    m_pLabPage_2->setText(QStringLiteral("1"));
    m_pEditPage_2->setText(QStringLiteral("1"));
    setcurGroupdata();
}

// Empties the page for a missing or offline device. The grids are cleared before clearPersons
// deletes what they show. m_listGroup can simply be cleared, since the records themselves belong
// to m_mapGroup.
void bvAISceneAttendance::offlineView()
{
    m_pLabStatus->setStyleSheet(byTheme("font-size: 30px; color:#708090", "font-size: 30px; color:#708090",
                                        "font-size: 30px; color:#ff0000;"));
    m_pLabStatus->setText(LoadStringFromID(1111));
    m_pWidGroup->clearRayout();
    m_pWidFaceShow->clearRayout();
    m_pWidAllGroupdata->setCurData(0, 0, 0, -1);
    m_pWidPreview->setChannelVideo({});
    clearPersons();
    m_listGroup.clear();
}

// Takes over a new device: cuts the signals of the old one, resets the page and, if the device is
// online, connects its signals and loads its scene, which starts a pass. An offline device is
// remembered as the current one, but its signals are not connected.
void bvAISceneAttendance::curDeviceChange(DeviceIteminfo *dev)
{
    // Choosing the shown device again changes nothing. A null device is skipped only while
    // m_bDeviceShown is false; if a device was on show and its pointer is null by now, the call
    // goes on, so that offlineView removes what is left of it.
    if (dev == m_pCurDevice && (dev || !m_bDeviceShown)) {
        if (!dev)
            m_pLabCustomName->setText(LoadStringFromID(1846));
        return;
    }
    // Replies carry only the stage's tag and no device is checked on arrival. Without this
    // disconnect, a late reply of the old device would be counted into the new one's pass.
    if (m_pCurDevice)
        if (FaceOperateObj *own = FaceOperateObj::ofDevice(m_pCurDevice)) {
            disconnect(own, &FaceOperateObj::Attendance_Req, this, &bvAISceneAttendance::Attendance_rspSlot);
            disconnect(own, &FaceOperateObj::UpdataAttendancePic, this,
                       &bvAISceneAttendance::curDeviceattendanceChange);
        }
    m_pCurDevice = dev;
    m_bDeviceShown = dev != nullptr;
    // The persons fetched belonged to the device before: the next quick opening reads them afresh.
    AttendanceServices::personsRequested() = false;
    if (dev) {
        m_pLabCustomName->setText(dev->Name);
        m_pLabPage_2->setText(QStringLiteral("1"));
        m_pEditPage_2->setText(QStringLiteral("1"));
    }
    // m_pCurDevice is already the new device here, which loggedIn needs. It is also false for a
    // null device, so dev is not null in anything below.
    if (!loggedIn()) {
        offlineView();
        return;
    }
    // Each new device starts in the four-picture layout, whatever was chosen for the one before.
    // Flag, layout and icons have to change together.
    m_bFourScreen = true;
    if (BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance())
        if (BvVideoScreenLayout *four = layouts->getLayout(1))
            m_pWidPreview->setLayout(*four);
    setLayoutIcons();
    setCurDeviceStatus();
    // The id is written to the settings only for a device that was online when chosen.
    if (BvAppSettings *s = BvAppSettings::instance())
        s->sceneAttendanceDevice.setValue(qulonglong(dev->ID));
    // The unique connection keeps a device chosen a second time from delivering each reply twice,
    // which would advance the chain two steps at once.
    if (FaceOperateObj *own = FaceOperateObj::ofDevice(dev)) {
        connect(own, &FaceOperateObj::Attendance_Req, this, &bvAISceneAttendance::Attendance_rspSlot,
                Qt::UniqueConnection);
        connect(own, &FaceOperateObj::UpdataAttendancePic, this, &bvAISceneAttendance::curDeviceattendanceChange,
                Qt::UniqueConnection);
    }
    clearPersons();
    m_listGroup.clear();
    // Loads the saved choice and starts the pass. The signals are connected above, so the first
    // reply finds its slot.
    setcurGroupChannel(quint64(dev->ID));
}

void bvAISceneAttendance::setCurDeviceStatus()
{
    if (!loggedIn()) {
        m_pLabStatus->setStyleSheet(byTheme("font-size: 30px; color:#708090", "font-size: 30px; color:#708090",
                                            "font-size: 30px; color:#ff0000;"));
        m_pLabStatus->setText(LoadStringFromID(1111));
        return;
    }
    m_pLabStatus->setStyleSheet(byTheme("font-size: 30px; color:#fa4616", "font-size: 30px; color:#00b450",
                                        "font-size: 30px; color:#0f4cb2;"));
    m_pLabStatus->setText(LoadStringFromID(1840));
}

// ---- the scene's choice ------------------------------------------------------------------

QList<bvChannelData *> bvAISceneAttendance::deviceChannels() const
{
    if (!m_pCurDevice || !m_tree)
        return {};
    return m_tree->getChannelbyDevID(quint64(m_pCurDevice->ID));
}

// The groups a user can choose from, also the default when no scene is saved. Group 4 and any
// group named Stranger are left out.
QList<qint64> bvAISceneAttendance::offeredGroupIds() const
{
    QList<qint64> out;
    if (!m_pCurDevice)
        return out;
    for (auto it = m_pCurDevice->m_faceGroupMap.cbegin(); it != m_pCurDevice->m_faceGroupMap.cend(); ++it)
        if (it.key() != 4 && it.value().value(QLatin1String("Name")).toString() != QLatin1String("Stranger"))
            out << it.key();
    return out;
}

// Restores the saved channels and groups of the device, or takes all channels and all offered
// groups if there is no saved scene, then shows them and starts a new pass. chooseGroups calls it
// as well, to apply a changed choice.
void bvAISceneAttendance::setcurGroupChannel(quint64 deviceId)
{
    m_listGroupId.clear();
    m_listChannel.clear();
    m_pWidGroup->clearRayout();
    m_pWidFaceShow->clearRayout();
    m_pWidAllGroupdata->setCurData(0, 0, 0, -1);
    bvAttentdanceSceneTable table;
    // The scoped pointer deletes the row at the end of the method, whether or not it is used.
    QScopedPointer<attendanceScene> row(table.getAttendanceScene(deviceId));
    const QList<bvChannelData *> channels = deviceChannels();
    // A row counts as a saved scene only with a ThemeName, which saveDeviceInfo fills with the
    // device's name. Such a row is followed even where its channel list is empty: the preview then
    // shows no channel and does not fall back to all of them.
    if (row && !row->ThemeName.isEmpty()) {
        if (!row->ChannelIDList.isEmpty())
            for (const QString &part : row->ChannelIDList.split(QLatin1Char('-'))) {
                // The list is text such as "0-2-5". Parts that are no number, and channels the
                // device does not have now, are dropped: with channels 0 to 3 the example leaves 0
                // and 2.
                bool ok = false;
                const quint64 no = part.toULongLong(&ok);
                for (bvChannelData *c : channels)
                    if (ok && c->m_chNo == no)
                        m_listChannel << c;
            }
        // Splitting an empty text yields one empty part, which toInt turns into 0. Without this
        // test group 0 would be chosen, and 0 is the value of m_nCurGroupId that means no group
        // has been asked yet.
        if (!row->GroupIDList.isEmpty())
            for (const QString &part : row->GroupIDList.split(QLatin1Char('-')))
                m_listGroupId << part.toInt();
    } else {
        m_listChannel = channels;
        for (qint64 id : offeredGroupIds())
            m_listGroupId << int(id);
    }
    setCurCommuteTime();
    m_pWidPreview->setChannelVideo(m_listChannel);
    // The group records have to exist before the pass starts, because the replies write their
    // counts into them. The group id and the face ids are reset so that the pass begins with the
    // first group and an empty list.
    setcurGroupdata();
    m_nCurGroupId = 0;
    m_arrFaceIds = QJsonArray();
    OnAttendanceGroupPicAdd();
}

// A store handed to the constructor goes before the shared one. With neither, the duty times keep
// the values they had.
void bvAISceneAttendance::setCurCommuteTime()
{
    bvAttendanceConfigTable *store = m_store ? m_store : AttendanceServices::configTable();
    if (store) {
        const basic b = store->getbasic();
        m_OnDutyTime = b.On_duty_time;
        m_OffDutyTime = b.Off_duty_time;
    }
    qDebug() << "setCurCommuteTime" << m_OnDutyTime << m_OffDutyTime;
}

void bvAISceneAttendance::showGroups()
{
    // An empty list leaves the grid as it is; callers that want it blank use clearRayout first.
    // Otherwise the display always returns to the first page.
    if (m_listGroup.isEmpty())
        return;
    m_nGroupPage = 0;
    m_pWidGroup->AddGroupData(m_listGroup.mid(0, m_nGroupPageSize));
}

// Replaces all group records. The old ones are deleted first, so callers clear the group grid
// beforehand. An empty choice means every group the device has, including those offeredGroupIds
// leaves out.
void bvAISceneAttendance::setcurGroupdata()
{
    qDeleteAll(m_mapGroup);
    m_mapGroup.clear();
    m_listGroup.clear();
    if (!m_pCurDevice)
        return;
    const QMap<qint64, QJsonObject> &groups = m_pCurDevice->m_faceGroupMap;
    QList<qint64> ids;
    if (m_listGroupId.isEmpty())
        ids = groups.keys();
    else
        for (int id : qAsConst(m_listGroupId))
            ids << id;
    for (int i = 0; i < ids.size(); ++i) {
        auto *g = new AttendanceStruct;
        g->groupName = groups.value(ids[i]).value(QLatin1String("Name")).toString();
        // The colour follows the position in the choice and not the id: of the groups 7, 2 and 9,
        // group 9 gets index 2.
        g->colorIndex = i;
        // insert replaces the pointer of an id already present, so a choice that names an id twice
        // would otherwise leak the first record.
        delete m_mapGroup.value(ids[i], nullptr);
        m_mapGroup.insert(ids[i], g);
    }
    m_listGroup = m_mapGroup.values();
    showGroups();
}

// Writes the current choice as one row per device, with the numbers joined by dashes as
// setcurGroupChannel reads them: channels 0, 2 and 3 become "0-2-3". Both choosers call it, and
// each call stores both lists.
void bvAISceneAttendance::saveDeviceInfo()
{
    if (!m_pCurDevice)
        return;
    QStringList channels, groups;
    for (bvChannelData *c : qAsConst(m_listChannel))
        channels << QString::number(c->m_chNo);
    for (int id : qAsConst(m_listGroupId))
        groups << QString::number(id);
    attendanceScene scene;
    scene.DeviceID = m_pCurDevice->ID;
    scene.ThemeName = m_pCurDevice->Name;
    scene.ChannelIDList = channels.join(QLatin1Char('-'));
    scene.GroupIDList = groups.join(QLatin1Char('-'));
    bvAttentdanceSceneTable table;
    QScopedPointer<attendanceScene> row(table.getAttendanceScene(quint64(m_pCurDevice->ID)));
    if (row && !row->ThemeName.isEmpty()) {
        // The row's own id makes this an update of that row; without a usable row the scene is
        // added as a new one.
        scene.ID = row->ID;
        table.ModifyAttendanceScene(&scene);
    } else {
        table.addAttendanceScene(&scene);
    }
}

// A replaceable step in place of the modal dialog. It is empty at first; once set, runChooser
// calls it with the content and title and returns its result, where 0 means accepted. The static
// lives in the function, so it exists at the first use.
std::function<int(QWidget *, const QString &)> &bvAISceneAttendance::chooserSeam()
{
    static std::function<int(QWidget *, const QString &)> seam;
    return seam;
}

namespace {
// Runs the content in a modal frame and returns the frame's result; both callers take anything but
// 0 as cancelled. Without a widget to stand beside, the frame is not moved.
int runChooser(QWidget *content, const QString &title, const QString &style, QWidget *near)
{
    if (bvAISceneAttendance::chooserSeam())
        return bvAISceneAttendance::chooserSeam()(content, title);
    // The callers pass a chooser that lives on their stack. The guarded pointer tells after the
    // dialog whether the content still exists before it is touched.
    QPointer<QWidget> keep(content);
    Dialog_Base frame(content, title, nullptr, true, 0);
    frame.setStyleSheet(style);
    if (near) {
        // Beside the button, but kept on its screen: a long list would run off the bottom.
        frame.adjustSize();
        QPoint at = near->mapToGlobal(QPoint(near->width(), 0));
        if (const QScreen *screen = near->screen()) {
            const QRect room = screen->availableGeometry();
            // The position is held so that the whole frame fits: on a screen from 0 to 1919, a
            // frame 400 wide starts at 1520 at most. The inner qMax covers a frame larger than the
            // screen, where the upper bound would fall below the lower one; the frame then starts
            // at the left or top edge.
            at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - frame.width() + 1)));
            at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() - frame.height() + 1)));
        }
        frame.move(at);
    }
    const int result = frame.exec();
    // A stack object must not be deleted by a parent. Taking the content out before the frame is
    // destroyed at the end of this function leaves its deletion to the caller.
    if (keep)
        keep->setParent(nullptr);
    return result;
}
}  // namespace

void bvAISceneAttendance::chooseChannels()
{
    if (!m_pCurDevice)
        return;
    const QList<bvChannelData *> all = deviceChannels();
    // Channel numbers start at 0 but are shown from 1, so channel 0 ends in "1". The same text is
    // used for the list, the ticks and the way back from the selection, so all three have to come
    // from this function.
    auto text = [](bvChannelData *c) { return LoadStringFromID(1573) + QString::number(c->m_chNo + 1); };
    QStringList items, ticked;
    for (bvChannelData *c : all)
        items << text(c);
    for (bvChannelData *c : qAsConst(m_listChannel))
        ticked << text(c);
    const QString style = attendancescene::theme() == Theme::White
                              ? QStringLiteral(".Dialog_Base{background-color: #ffffff; border:1px solid #00b450;}")
                              : QStringLiteral(".Dialog_Base{background-color: #2b3741; border:1px solid #0f4cb2;}");
    bvAlarmOutWidget chooser(items, ticked, true);
    // Any result but 0 leaves the choice and the saved row untouched.
    if (runChooser(&chooser, LoadStringFromID(1782), style, m_pBtnSelectChn) != 0)
        return;
    const QStringList chosen = chooser.getSelectedItems();
    m_listChannel.clear();
    // Walking the device's channels on the outside keeps them in the device's order, whatever
    // order the chooser returns its items in.
    for (bvChannelData *c : all)
        for (const QString &t : chosen)
            if (t == text(c))
                m_listChannel << c;
    saveDeviceInfo();
    // Only the preview follows the chosen channels. The attendance search asks all channels of the
    // device, so no new pass is needed here.
    m_pWidPreview->setChannelVideo(m_listChannel);
}

void bvAISceneAttendance::chooseGroups()
{
    if (!m_pCurDevice)
        return;
    const QList<qint64> offered = offeredGroupIds();
    auto name = [this](qint64 id) {
        return m_pCurDevice->m_faceGroupMap.value(id).value(QLatin1String("Name")).toString();
    };
    QStringList items, ticked;
    for (qint64 id : offered) {
        items << name(id);
        // Groups are ticked from the current choice but listed from offeredGroupIds, so a chosen
        // group that is not offered does not appear and is gone after OK.
        if (m_listGroupId.contains(int(id)))
            ticked << name(id);
    }
    const QString style = attendancescene::theme() == Theme::White
                              ? QStringLiteral(".Dialog_Base{background-color: #ffffff; border:1px solid #00b450;}")
                              : QStringLiteral(".Dialog_Base{background-color: #2b3741; border:1px solid #0f4cb2;}");
    bvAlarmOutWidget chooser(items, ticked, true);
    if (runChooser(&chooser, LoadStringFromID(1783), style, m_pBtnSelectGro) != 0)
        return;
    const QStringList chosen = chooser.getSelectedItems();
    m_listGroupId.clear();
    for (qint64 id : offered)
        for (const QString &t : chosen)
            if (t == name(id))
                m_listGroupId << int(id);
    // Has to come before the next call, which reads the choice back from the table. With nothing
    // ticked an empty list is saved, and the pass then takes all groups of the device.
    saveDeviceInfo();
    setcurGroupChannel(quint64(m_pCurDevice->ID));
}

// ---- the pass ----------------------------------------------------------------------------

bool bvAISceneAttendance::send(const QString &type, const QString &path, QJsonObject data)
{
    if (!m_pCurDevice)
        return false;
    const QJsonObject request{{"msgType", type}, {"data", data}};
    return FaceOperateObj::sendRequest(m_pCurDevice, path, request, kRequestIndex);
}

// Asks the device for the face ids of one group, the next one in the choice. It is called once to
// start a pass and again by each reply until the last group is reached. For the groups 3, 5 and 8,
// m_nCurGroupId goes from 0 to 3, then 5, then 8.
void bvAISceneAttendance::OnAttendanceGroupPicAdd()
{
    // A pass rebuilds the list anyway, so the fetching of single faces pauses; the next live
    // recognition of a person not on show starts the timer again.
    m_pFaceTimer->stop();
    if (!m_pCurDevice) {
        Msg() << LoadStringFromID(1846);
        return;
    }
    // An empty choice is filled with all groups of the device and stays filled, because the walk
    // below needs a list to find its place in.
    if (m_listGroupId.isEmpty())
        for (qint64 id : m_pCurDevice->m_faceGroupMap.keys())
            m_listGroupId << int(id);
    QJsonArray grp;
    if (!m_listGroupId.isEmpty()) {
        const int at = m_listGroupId.indexOf(int(m_nCurGroupId));
        if (m_nCurGroupId == 0) {
            m_nCurGroupId = m_listGroupId.first();
            grp << m_nCurGroupId;
        } else if (at >= 0 && at + 1 < m_listGroupId.size()) {
            m_nCurGroupId = m_listGroupId[at + 1];
            grp << m_nCurGroupId;
        }
    }
    send(QStringLiteral("AI_getAddedFacesId"), QStringLiteral("/API/AI/AddedFaces/GetId"),
         QJsonObject{{"MsgId", kGroupFacesId}, {"GrpId", grp}});
}

// Sends each reply on to the handler of its stage by the tag that went out as MsgId. A reply with
// another tag is ignored.
void bvAISceneAttendance::Attendance_rspSlot(QJsonObject obj)
{
    const QJsonObject data = obj.value(QLatin1String("data")).toObject();
    const QString id = data.value(QLatin1String("MsgId")).toString();
    if (id == kGroupFacesId)
        parseAttendanceObj_GetAddedFacesId(data);
    else if (id == kSearch)
        parseAttendanceObj_SearchSnapedFaces(data);
    else if (id == kSnaps)
        parseAttendanceObj_GetSnapedFaces(data);
    else if (id == kFaces)
        parseAttendanceObj_GetAddedFacesById(data);
    else if (id == kNewFaces)
        parseAttendanceObj_NewGetAddedFacesById(data);
}

void bvAISceneAttendance::parseAttendanceObj_GetAddedFacesId(const QJsonObject &data)
{
    const QJsonArray ids = data.value(QLatin1String("FaceIds")).toArray();
    // What one device can name: a longer list is cut, so that a device cannot make the page
    // keep (and later ask) without end.
    for (const QJsonValue &v : ids) {
        if (m_arrFaceIds.size() >= kSnapLimit)
            break;
        m_arrFaceIds.append(v);
    }
    // The reply is filed under the group asked last; its own group is not read. This works because
    // the next group is asked only after the reply to the one before. On a refresh, insert
    // replaces the earlier list of the group.
    m_mapGroupFaceIds.insert(m_nCurGroupId, ids);
    // A reply while no group is chosen ends the first stage.
    if (!m_listGroupId.isEmpty() && m_nCurGroupId != m_listGroupId.last()) {
        // More groups remain, so the next is asked and the chain waits for its reply. Everything
        // below runs once, after the last group.
        OnAttendanceGroupPicAdd();
        return;
    }
    // Without any enrolled face there is nobody to search for, so the pass ends here.
    if (m_arrFaceIds.isEmpty())
        return;
    for (AttendanceStruct *g : qAsConst(m_mapGroup))
        g->faceCount = g->presentCount = g->absentCount = 0;
    // Until the search has answered, everyone counts as absent: a group of 12 faces shows 12 in
    // total, 0 present and 12 absent. Ids without a group record are skipped.
    for (auto it = m_mapGroupFaceIds.cbegin(); it != m_mapGroupFaceIds.cend(); ++it)
        if (AttendanceStruct *g = m_mapGroup.value(it.key(), nullptr))
            g->faceCount = g->absentCount = it.value().size();
    m_listGroup = m_mapGroup.values();
    showGroups();
    const int n = m_arrFaceIds.size();
    m_pWidAllGroupdata->setCurData(n, 0, n, -1);
    // Emptied before the search, because the handler of each face page appends to it; otherwise a
    // refresh would add to the answers of the pass before.
    m_listFaceInfo.clear();
    OnAttendanceSearchReq();
}

// Asks for the snaps of the computer's current day, from 00:00:00 to 23:59:59, on all channels of
// the device. The reply brings only a count; the snaps are fetched in pages afterwards.
void bvAISceneAttendance::OnAttendanceSearchReq()
{
    if (!m_pCurDevice)
        return;
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QJsonArray chn;
    for (bvChannelData *c : deviceChannels())
        if (c->m_deviceID == quint64(m_pCurDevice->ID))
            chn << qint64(c->m_chNo);
    QJsonObject data{{"MsgId", kSearch},
                     {"StartTime", day + QStringLiteral(" 00:00:00")},
                     {"EndTime", day + QStringLiteral(" 23:59:59")},
                     {"Chn", chn},
                     {"Engine", 0}};
    // The two forms differ in how they name whom to look for: here the single face ids gathered
    // before, with their number as count, otherwise the chosen groups with a count of 0.
    if (m_pCurDevice->m_IsHttps == 2) {
        QJsonArray faces;
        for (const QJsonValue &v : qAsConst(m_arrFaceIds))
            faces << QJsonObject{{"Id", v.toVariant().toLongLong()}};
        data.insert(QStringLiteral("FaceInfo"), faces);
        data.insert(QStringLiteral("count"), faces.size());
    } else {
        QJsonArray groups;
        for (int id : qAsConst(m_listGroupId))
            groups << id;
        data.insert(QStringLiteral("AlarmGroup"), groups);
        data.insert(QStringLiteral("count"), 0);
    }
    send(QStringLiteral("AI_searchSnapedFaces"), QStringLiteral("/API/AI/SnapedFaces/Search"), data);
}

void bvAISceneAttendance::parseAttendanceObj_SearchSnapedFaces(const QJsonObject &data)
{
    m_nSnapCount = deviceCount(data.value(QLatin1String("Count")), kSnapLimit);
    // The captures of the pass before have to go, since setPicInfo adds to existing persons and
    // would count them again.
    clearAttendance();
    if (m_nSnapCount < 1) {
        // Nobody was seen today. OnSearchOk still runs, so that the counts show everyone absent
        // and old cards disappear.
        OnSearchOk();
        return;
    }
    m_nSnapFetched = 0;
    GetAttendanceSnapsByPage();
}

// Fetches the next page of snaps. m_nSnapCount is what remains to be asked and m_nSnapFetched the
// next start index. With pages of 50 and 120 snaps, the counts asked are 50, 50 and 20, starting
// at 0, 50 and 100 if each page comes back full.
void bvAISceneAttendance::GetAttendanceSnapsByPage()
{
    const int n = qMin(m_nSnapCount, kSnapPage);
    // Reduced when asking, not when the answer arrives. The number of requests is therefore fixed
    // by the first count, and a device that returns short or empty pages cannot keep the loop
    // going.
    m_nSnapCount -= n;
    send(QStringLiteral("AI_getSnapedFaces"), QStringLiteral("/API/AI/SnapedFaces/GetByIndex"),
         QJsonObject{{"MsgId", kSnaps},
                     {"Engine", 0},
                     {"MatchedFaces", 1},
                     {"StartIndex", m_nSnapFetched},
                     {"Count", n},
                     {"SimpleInfo", 0},
                     {"WithFaceImage", 0},
                     {"WithBodyImage", 0},
                     {"WithBackgroud", 0},
                     {"WithFeature", 0}});
}

void bvAISceneAttendance::parseAttendanceObj_GetSnapedFaces(const QJsonObject &data)
{
    // The start index moves by what the device says it returned, held to one page.
    m_nSnapFetched += deviceCount(data.value(QLatin1String("Count")), kSnapPage);
    const QJsonArray snaps = data.value(QLatin1String("SnapedFaceInfo")).toArray();
    if (BvAttendanceTableModel *model = AttendanceServices::attendModel())
        model->setInfo(snaps);
    setPicInfo(snaps);
    if (m_nSnapCount > 0) {
        GetAttendanceSnapsByPage();
        return;
    }
    // Despite its name, m_nFacePageCount holds the number of faces still to be asked, not pages;
    // m_nFacePage is the index of the page.
    m_nFacePageCount = m_mapAttendance.size();
    m_nFacePage = 0;
    m_arrMatchedFaceIds = QJsonArray();
    // The ids are copied once. A live recognition may add a person to m_mapAttendance between two
    // pages, and the copy keeps that from shifting the page borders.
    for (auto it = m_mapAttendance.cbegin(); it != m_mapAttendance.cend(); ++it)
        m_arrMatchedFaceIds << it.key();
    GetFaceInfoByPage();
}

// Sorts the snaps by matched person. The first snap of a person creates the object, later ones add
// captures to it. Id 0 means that no face matched, and such snaps are skipped.
void bvAISceneAttendance::setPicInfo(const QJsonArray &snaps)
{
    for (const QJsonValue &v : snaps) {
        const QJsonObject s = v.toObject();
        const qint64 id = s.value(QLatin1String("MatchedFaceId")).toVariant().toLongLong();
        if (id == 0)
            continue;
        BvAttendanceObj *person = m_mapAttendance.value(id, nullptr);
        if (!person) {
            person = new BvAttendanceObj;
            person->personId = id;
            m_mapAttendance.insert(id, person);
        }
        const auto seconds = [&s](const char *key) {
            // The range is tested before the cast, since converting a double outside quint32 is
            // undefined. 4294967295 is the largest value that fits; a missing, negative or larger
            // one becomes 0.
            const double d = s.value(QLatin1String(key)).toDouble(0);
            return d > 0 && d <= 4294967295.0 ? quint32(d) : quint32(0);
        };
        person->addCapture(BvAttendanceObj::capture(seconds("StartTime"), seconds("EndTime"),
                                                    s.value(QLatin1String("UUId")).toVariant(),
                                                    s.value(QLatin1String("Chn")).toInt()));
    }
}

// Asks for one page of matched faces with their pictures. With 25 ids and pages of 10, the pages
// take the indices 0 to 9, 10 to 19 and 20 to 24. The second test in the loop keeps the index
// inside the id list.
void bvAISceneAttendance::GetFaceInfoByPage()
{
    const int n = qMin(m_nFacePageCount, kFacePage);
    m_nFacePageCount -= n;
    FaceOperateObj::s_EngineType = 0;
    QJsonArray ids;
    for (int i = m_nFacePage * kFacePage; i < m_nFacePage * kFacePage + n && i < m_arrMatchedFaceIds.size(); ++i)
        ids << m_arrMatchedFaceIds[i].toVariant().toLongLong();
    send(QStringLiteral("AI_getAddedFacesById"), QStringLiteral("/API/AI/AddedFaces/GetById"),
         QJsonObject{{"MsgId", kFaces},
                     {"FacesId", ids},
                     {"SimpleInfo", 0},
                     {"WithImage", 1},
                     {"WithFeature", 0},
                     {"NeedMD5", 0}});
}

// The request for persons recognised live. It goes out under kNewFaces, so its reply does not
// touch the page counters of a pass that may be under way.
void bvAISceneAttendance::GetFaceInfoById(const QList<qint64> &ids)
{
    QJsonArray list;
    for (qint64 id : ids)
        list << id;
    send(QStringLiteral("AI_getAddedFacesById"), QStringLiteral("/API/AI/AddedFaces/GetById"),
         QJsonObject{{"MsgId", kNewFaces},
                     {"FacesId", list},
                     {"SimpleInfo", 0},
                     {"WithImage", 1},
                     {"WithFeature", 0},
                     {"NeedMD5", 0}});
}

void bvAISceneAttendance::parseAttendanceObj_GetAddedFacesById(const QJsonObject &data)
{
    for (const QJsonValue &v : data.value(QLatin1String("FaceInfo")).toArray())
        if (v.isObject() && !v.toObject().isEmpty())
            m_listFaceInfo << v.toObject();
    if (m_listFaceInfo.isEmpty() || !m_pCurDevice || m_pCurDevice->m_faceGroupMap.isEmpty()) {
        qDebug() << "List is Empty";
        return;
    }
    // The answers of all pages gather in m_listFaceInfo first; the cards are built once, after the
    // last page.
    if (m_nFacePageCount > 0) {
        ++m_nFacePage;
        GetFaceInfoByPage();
        return;
    }
    OnSearchOk();
}

// Adds the new faces to those already known and builds all cards again. OnSearchOk reads the whole
// list, so the earlier persons stay.
void bvAISceneAttendance::parseAttendanceObj_NewGetAddedFacesById(const QJsonObject &data)
{
    for (const QJsonValue &v : data.value(QLatin1String("FaceInfo")).toArray())
        if (v.isObject() && !v.toObject().isEmpty())
            m_listFaceInfo << v.toObject();
    OnSearchOk();
}

// Sends the ids gathered since the last timeout as one request, so that a crowd passing the camera
// does not cause one request each. The timer keeps running and does nothing while the list is
// empty.
void bvAISceneAttendance::onFaceTimer()
{
    if (m_listPendingFaceId.isEmpty())
        return;
    GetFaceInfoById(m_listPendingFaceId);
    m_listPendingFaceId.clear();
}

// Builds cards, counts and the first page from the captures in m_mapAttendance and the face
// answers in m_listFaceInfo. Both the full pass and the live path end here. It starts from scratch
// each time, so it can run repeatedly on the same data.
void bvAISceneAttendance::OnSearchOk()
{
    clearPersons();
    for (AttendanceStruct *g : qAsConst(m_mapGroup))
        g->presentCount = 0;
    // The first face object of each id, looked up once per person.
    QHash<qint64, int> faceAt;
    // A person recognised twice before the timer fired may be answered twice. Keeping the first
    // object of each id leaves one card per person.
    for (int i = 0; i < m_listFaceInfo.size(); ++i) {
        const qint64 id = m_listFaceInfo[i].value(QLatin1String("Id")).toVariant().toLongLong();
        if (!faceAt.contains(id))
            faceAt.insert(id, i);
    }
    for (auto it = m_mapAttendance.cbegin(); it != m_mapAttendance.cend(); ++it) {
        auto *p = new AttendancePicInfo;
        // The day's first and last capture by time, whatever order the device sent them in.
        for (const BvAttendanceObj::HumanType &c : it.value()->captures) {
            // Captures at 12:30, 08:02 and 18:05 give 08:02 as the first time and 18:05 as the
            // last. With a single capture both are the same. The validity test lets the first
            // capture set both.
            if (!p->onDutyTime.isValid() || c.startTime < p->onDutyTime)
                p->onDutyTime = c.startTime;
            if (!p->offDutyTime.isValid() || c.startTime > p->offDutyTime)
                p->offDutyTime = c.startTime;
        }
        const int at = faceAt.value(it.key(), -1);
        const QJsonObject *face = at >= 0 ? &m_listFaceInfo.at(at) : nullptr;
        // No face answer for this id, for example a live recognition whose request is still under
        // way. The person gets no card now and is picked up by a later run once the face has
        // arrived.
        if (!face) {
            delete p;
            continue;
        }
        p->groupID = face->value(QLatin1String("GrpId")).toVariant().toLongLong();
        p->personName = face->value(QLatin1String("Name")).toString();
        p->picData = QByteArray::fromBase64(face->value(QLatin1String("Image1")).toString().toLatin1());
        // A group without known faces is not counted up, as its absent count, faces minus present,
        // would otherwise drop below zero.
        if (AttendanceStruct *g = m_mapGroup.value(p->groupID, nullptr))
            if (g->faceCount != 0)
                ++g->presentCount;
        if (m_pCurDevice)
            p->groupName = m_pCurDevice->m_faceGroupMap.value(p->groupID).value(QLatin1String("Name")).toString();
        m_listPerson << p;
    }
    for (AttendanceStruct *g : qAsConst(m_mapGroup))
        g->absentCount = g->faceCount - g->presentCount;
    const int n = m_arrFaceIds.size();
    const int present = m_mapAttendance.size();
    m_pWidAllGroupdata->setCurData(n, present, n - present, -1);
    m_listGroup = m_mapGroup.values();
    showGroups();
    // Division rounded up: with 12 to a page, 12 persons make 1 page, 13 make 2 and none make 0.
    m_nPageCount = (m_listPerson.size() + m_nPageSize - 1) / m_nPageSize;
    m_pEditPage_2->setText(QStringLiteral("1"));
    m_pLabPage_2->setText(m_nPageCount >= 1 ? QStringLiteral("/%1").arg(m_nPageCount) : QStringLiteral("1"));
    // Sorted before the first page is cut out, so that page 1 holds the persons seen last.
    std::sort(m_listPerson.begin(), m_listPerson.end(), caseInsensitiveLessThan);
    m_pWidFaceShow->AddImagePic(m_listPerson.mid(0, m_nPageSize));
    m_pWidFaceShow->curdutyTimeChange(m_OnDutyTime, m_OffDutyTime);
}

bool bvAISceneAttendance::caseInsensitiveLessThan(AttendancePicInfo *a, AttendancePicInfo *b)
{
    // Despite its name it compares no text: the person with the later last time comes first, and
    // those without a time come at the end. Equal times give false both ways, as std::sort
    // requires.
    return msOf(a->offDutyTime) > msOf(b->offDutyTime);
}

// ---- live recognitions -------------------------------------------------------------------

void bvAISceneAttendance::curDeviceattendanceChange(QJsonObject obj)
{
    if (obj.isEmpty())
        return;
    const qint64 id = obj.value(QLatin1String("Id")).toVariant().toLongLong();
    // The id is needed as a key further down, so a report without one, or with -1, is dropped.
    if (id == -1 || !obj.contains(QLatin1String("Id")))
        return;
    const auto seconds = [&obj](const char *key) {
        const double d = obj.value(QLatin1String(key)).toDouble(0);
        return d > 0 && d <= 4294967295.0 ? quint32(d) : quint32(0);
    };
    const quint32 start = seconds("StartTime");
    const quint32 end = seconds("EndTime");
    const qint64 group = obj.value(QLatin1String("GrpId")).toVariant().toLongLong();
    const QString name = obj.value(QLatin1String("Name")).toString();
    for (AttendancePicInfo *p : qAsConst(m_listPerson))
        if (p->groupID == group && p->personName == name) {
            // Read as UTC, so the computer's time zone does not move the time of day: 28800
            // seconds become 08:00. The first time of the day stays as it is.
            p->offDutyTime = QDateTime::fromSecsSinceEpoch(end, Qt::UTC).time();
            std::sort(m_listPerson.begin(), m_listPerson.end(), caseInsensitiveLessThan);
            m_nPageCount = (m_listPerson.size() + m_nPageSize - 1) / m_nPageSize;
            m_pEditPage_2->setText(QStringLiteral("1"));
            m_pLabPage_2->setText(QStringLiteral("/%1").arg(m_nPageCount));
            m_pWidFaceShow->AddImagePic(m_listPerson.mid(0, m_nPageSize));
            // The sort has just reordered the list this loop walks through, so the loop has to end
            // here.
            return;
        }
    // Started only when idle. Starting a running timer begins its interval again, and a steady
    // stream of recognitions would then keep it from ever firing.
    if (!m_pFaceTimer->isActive())
        m_pFaceTimer->start();
    BvAttendanceObj *person = m_mapAttendance.value(id, nullptr);
    if (!person) {
        person = new BvAttendanceObj;
        person->personId = id;
        m_mapAttendance.insert(id, person);
    }
    person->addCapture(BvAttendanceObj::capture(start, end, obj.value(QLatin1String("SnapId")).toVariant(),
                                                obj.value(QLatin1String("Chn")).toInt()));
    m_listPendingFaceId << id;
}

// ---- paging ------------------------------------------------------------------------------

void bvAISceneAttendance::showPersons(int first)
{
    // Keeps the start inside the list; a start at its end shows an empty page.
    first = qBound(0, first, m_listPerson.size());
    m_pWidFaceShow->AddImagePic(m_listPerson.mid(first, m_nPageSize));
}

// The field shows pages from 1, so the page after p begins at index p times the page size. With 12
// to a page, going on from page 2 shows the persons from index 24 and writes 3.
void bvAISceneAttendance::onNextClicked()
{
    int p = m_pEditPage_2->text().toInt();
    // A number beyond the end leads to the last page: 9 typed with 5 pages becomes 4, and the step
    // forward then shows page 5. A text that is no number reads as 0 and is refused below.
    if (p > m_nPageCount)
        p = m_nPageCount - 1;
    if (p == m_nPageCount || m_nPageCount == 0 || p < 1)
        return;
    showPersons(p * m_nPageSize);
    m_pEditPage_2->setText(QString::number(p + 1));
}

void bvAISceneAttendance::onPrveClicked()
{
    int p = m_pEditPage_2->text().toInt();
    if (p <= 1 || m_listPerson.isEmpty())
        return;
    // A number typed beyond the last page goes back from the last page.
    p = qMin(p, m_nPageCount + 1);
    // Two less than the number shown, one for the step back and one because the index starts at 0:
    // from page 3 with 12 to a page, the persons from index 12 are shown.
    showPersons((p - 2) * m_nPageSize);
    m_pEditPage_2->setText(QString::number(p - 1));
}

void bvAISceneAttendance::onDataPrveClicked()
{
    if (m_nGroupPage == 0 || m_listGroup.isEmpty())
        return;
    --m_nGroupPage;
    m_pWidGroup->AddGroupData(m_listGroup.mid(m_nGroupPage * m_nGroupPageSize, m_nGroupPageSize));
}

void bvAISceneAttendance::onDataNextClicked()
{
    // Stops when the next page would begin at or after the end. With 18 groups and 9 to a page,
    // page 0 may go on since 9 is below 18, while page 1 may not.
    if ((m_nGroupPage + 1) * m_nGroupPageSize >= m_listGroup.size())
        return;
    ++m_nGroupPage;
    m_pWidGroup->AddGroupData(m_listGroup.mid(m_nGroupPage * m_nGroupPageSize, m_nGroupPageSize));
}

bool bvAISceneAttendance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEditPage_2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Needs at least one page, because the bounds 1 and 0 would make the qBound below invalid.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_nPageCount != 0) {
            int p = m_pEditPage_2->text().toInt();
            p = qBound(1, p, m_nPageCount);
            m_pEditPage_2->setText(QString::number(p));
            showPersons((p - 1) * m_nPageSize);
            // Enter is used up here; the other keys go on to the field as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- buttons, layout, paint --------------------------------------------------------------

bool bvAISceneAttendance::deviceUsable() const
{
    if (!m_pCurDevice)
        Msg() << LoadStringFromID(1846);
    else if (!loggedIn())
        Msg() << LoadStringFromID(1310);
    else
        return true;
    return false;
}

void bvAISceneAttendance::onSearchClicked()
{
    if (deviceUsable())
        emit toSearchWidget(m_pCurDevice);
}

void bvAISceneAttendance::onSetupClicked()
{
    if (deviceUsable())
        emit toSetupWidget(m_pCurDevice);
}

void bvAISceneAttendance::onRefreshClicked()
{
    // Back to 0 makes the pass begin with the first group again; otherwise it would look for the
    // group after the last one asked. The face ids are emptied because each reply appends to them.
    m_nCurGroupId = 0;
    m_arrFaceIds = QJsonArray();
    OnAttendanceGroupPicAdd();
}

void bvAISceneAttendance::switchScreenLayout1()
{
    // Pressing the button of the layout already in use turns to the next page of channels; only
    // the other button changes the layout. switchScreenLayout4 mirrors this.
    if (!m_bFourScreen) {
        m_pWidPreview->nextScreenPage();
        return;
    }
    m_bFourScreen = false;
    if (BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance())
        if (BvVideoScreenLayout *one = layouts->getLayout(0))
            m_pWidPreview->setLayout(*one);
    setLayoutIcons();
}

void bvAISceneAttendance::switchScreenLayout4()
{
    if (m_bFourScreen) {
        m_pWidPreview->nextScreenPage();
        return;
    }
    m_bFourScreen = true;
    if (BvVideoScreenLayoutManager *layouts = BvVideoScreenLayoutManager::instance())
        if (BvVideoScreenLayout *four = layouts->getLayout(1))
            m_pWidPreview->setLayout(*four);
    setLayoutIcons();
}

void bvAISceneAttendance::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width of the card grid decides, not that of the page: up to 620 pixels 6 persons and 4
    // groups are shown at a time, above that 12 and 9.
    const bool narrow = m_pWidFaceShow->width() <= 620;
    m_nPageSize = narrow ? 6 : 12;
    m_nGroupPageSize = narrow ? 4 : 9;
    if (!m_listPerson.isEmpty()) {
        // Another page size moves all page borders, so the page count is worked out again and the
        // display returns to page 1.
        m_nPageCount = (m_listPerson.size() + m_nPageSize - 1) / m_nPageSize;
        m_pEditPage_2->setText(QStringLiteral("1"));
        m_pLabPage_2->setText(QStringLiteral("/%1").arg(m_nPageCount));
        showPersons(0);
    }
    showGroups();
    update();
}

// Paints the background pictures of the three panels on the page itself. Child widgets are painted
// after their parent, so the panels' contents appear on top.
void bvAISceneAttendance::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const struct {
        const char *name;
        QWidget *area;
    } pictures[] = {{"faceID/attendance_table", widget_2},
                    {"faceID/attendance_preview", widget},
                    {"faceID/attendance_picShow", widget_3}};
    for (const auto &p : pictures) {
        const QImage image(ResFun::GetSvgResUrlByName(QLatin1String(p.name), true));
        // A picture that cannot be loaded is left out, and the palette's background stays visible
        // there.
        if (!image.isNull())
            painter.drawImage(QRect(mapToParent(p.area->pos()), p.area->size()), image);
    }
    QWidget::paintEvent(event);
}

// ---- page table --------------------------------------------------------------------------

#include "base/BvPageDescriptor.h"
#include "tree/bvTreeServices.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"

namespace {
// The face configuration and data analysis pages' ids in the page table.
constexpr int kFaceConfigPage = 18;
constexpr int kDataAnalysisPage = 19;

// Opens (or brings forward) another page for the device when the user holds its right, else
// says which right is missing. That page is reached through its meta-object only: `show` names
// its slot that shows the part wanted, `bind` the one that takes the device.
void openPageForDevice(BvPageHost &host, DeviceIteminfo *dev, int pageId, bool allowed, int deniedText, const char *show,
                       const char *bind)
{
    if (!allowed) {
        Msg() << LoadStringFromID(deniedText);
        return;
    }
    QWidget *page = host.openPage(pageId);
    if (!page)
        return;
    // Slots are found by name at run time: a misspelt or renamed one compiles and merely fails
    // when called. The direct calls run one after the other, so the wanted part is on show before
    // the device is bound.
    QMetaObject::invokeMethod(page, show, Qt::DirectConnection);
    QMetaObject::invokeMethod(page, bind, Qt::DirectConnection, Q_ARG(DeviceIteminfo *, dev));
}

// Search: the data analysis page on its attendance page. Setup: the face configuration page on
// its attendance tab's personnel page.
void openAttendanceSearch(BvPageHost &host, DeviceIteminfo *dev)
{
    const BvCurUserRight *rights = BvSession::curUserRight();
    openPageForDevice(host, dev, kDataAnalysisPage, !rights || rights->isPermissionDataAnalyzeOP(), 1907,
                      "onAttendanceBtnClicked", "quickSetCurDevice");
}

void openAttendanceSetup(BvPageHost &host, DeviceIteminfo *dev)
{
    const BvCurUserRight *rights = BvSession::curUserRight();
    openPageForDevice(host, dev, kFaceConfigPage, !rights || rights->isPermissionAIConfigOP(), 1908, "quickOpenPage",
                      "setBaseCurDev");
}

// Creates the page for the page table and links its two signals to the pages they open. The
// lambdas keep a plain pointer to the host, which therefore has to outlive the page; with the page
// as context, the connections end when it is destroyed.
QWidget *makeAttendancePage(QWidget *parent, BvPageHost &host)
{
    BvEquipmentModel *registry = host.deviceRegistry();
    auto *page = new bvAISceneAttendance(host.pageStackOf(parent), registry, bvTreeServices::treeModel());
    BvPageHost *pages = &host;
    QObject::connect(page, &bvAISceneAttendance::toSearchWidget, page, [pages](DeviceIteminfo *dev) { openAttendanceSearch(*pages, dev); });
    QObject::connect(page, &bvAISceneAttendance::toSetupWidget, page, [pages](DeviceIteminfo *dev) { openAttendanceSetup(*pages, dev); });
    return page;
}
}  // namespace

// Adds the attendance page to the page table: the entry carries the function that creates the page
// and the user right that belongs to it.
BvPageList bvPages_attendancescene()
{
    return {
        {16, "Face_Attendance", "home/Header/Attendance", 1269, &makeAttendancePage,
         &BvCurUserRight::isPermissionAttendanceOP, nullptr, {"m_pFaceAttendance", 1269, "home/controlPanel/17_Attendance", 0, 6},
         1271},
    };
}
