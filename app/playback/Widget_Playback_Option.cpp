/*
 * Builds the search panel from one table of record types, so a box's label, colour, visibility and
 * type bits sit in a single row. The constructor creates the widgets with placeholder texts,
 * InitWindows gives them their real texts and starting states, and CreateConnection wires them
 * last. Ticks flow two ways: the all box pushes its state down through CheckAll, and a single box
 * makes UpdateCheckBox work out the all box again from m_deciding. The getters read the widgets at
 * the moment of the call and keep no copy.
 */
#include "playback/Widget_Playback_Option.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "videowindow/PlaybackEnv.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/filters/SearchOptionParts.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/switches/BvSwitchControl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// One row per box, at the position of its Box value. The constructor, InitWindows and
// getRecordType index the table and m_boxes with the same number, so a new type needs its row and
// its enumerator at the same place.
struct OptionBoxSpec {
    const char *name;
    int text;          // 0: the literal label below
    const char *label;
    QRgb colour;
    // Recorders and IPCs number some types differently: the IO box is 0x8 here and 0x4 for an IPC.
    quint64 recorder;
    quint64 ipc;
    // Steers visibility alone; a box that is not shown is still created, initialised and
    // connected.
    bool shown;
};

// The low 32 bits set and the high half clear; each mask in the table fits inside it.
constexpr quint64 kAllTypes = 0xFFFFFFFFu;

// Each selector keeps its own bits: these differ from the record-type pop-up for some types.
const OptionBoxSpec kOptionBoxes[Widget_Playback_Option::BoxCount] = {
    {"m_pChkAllWidget", 14, nullptr, qRgb(16, 170, 16), kAllTypes, kAllTypes, true},
    {"m_pChkNormalWidget", 159, nullptr, qRgb(0, 255, 0), 0x1, 0x1, true},
    {"m_pChkIOWidget", 114, nullptr, qRgb(0, 102, 178), 0x8, 0x4, true},
    {"m_pChkMotionWidget", 146, nullptr, qRgb(255, 255, 0), 0x4, 0x2, true},
    {"m_pChkAlarmWidget", 1, nullptr, qRgb(255, 0, 0), 0x2, 0x1402, true},
    {"m_pChkSmartWidget", 110, nullptr, qRgb(50, 160, 225), 0x80, 0x3E8, true},
    {"m_pChkPIRWidget", 189, nullptr, qRgb(158, 51, 255), 0x10000, 0x400, true},
    {"m_pChkManualWidget", 133, nullptr, qRgb(0, 255, 0), 0x40000, 0x40000, true},
    {"m_pChkSensorWidget", 233, nullptr, qRgb(177, 0, 0), 0x100, 0x100, false},
    {"m_pChkPeaWidget", 0, "In-PEA", qRgb(0, 102, 178), 0x10, 0x10, false},
    {"m_pChkAvdWidget", 0, "In-AVD", qRgb(0, 102, 178), 0x20, 0x20, false},
    {"m_pChkOscWidget", 0, "In-OSC", qRgb(0, 102, 178), 0x40, 0x40, false},
    {"m_pChkInAllWidget", 0, "In-ALL", qRgb(0, 102, 178), 0x7927270, 0x7927270, false},
    {"m_pChkSDWidget", 1301, nullptr, qRgb(158, 51, 255), 0x20000, 0x1000, true},
    {"m_pChkPersonWidget", 1434, nullptr, qRgb(71, 153, 218), 0x200000, 0x200000, true},
};

}  // namespace

// The widgets must exist before InitWindows, which uses them without a null check. The connections
// come after it, so the starting states set there reach none of this panel's slots. Both calls are
// virtual, but inside a constructor they run this class's versions.
Widget_Playback_Option::Widget_Playback_Option(QWidget *parent) : Widget_Playback_SearchConfig(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_Option"));
    resize(260, 432);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(QStringLiteral("Frame"));
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    auto *h = new QHBoxLayout;
    h->setObjectName(QStringLiteral("horizontalLayout"));
    // The two radio buttons share one parent, so Qt's auto-exclusive rule unchecks one when the
    // other is checked.
    m_pMain = new QRadioButton(QStringLiteral("MainStream"), this);
    m_pMain->setObjectName(QStringLiteral("m_pCbMainStreamType"));
    m_pSub = new QRadioButton(QStringLiteral("subStream"), this);
    m_pSub->setObjectName(QStringLiteral("m_pCbSubStreamType"));
    h->addWidget(m_pMain);
    h->addWidget(m_pSub);
    v->addLayout(h);
    m_pGroup = new QGroupBox(this);
    m_pGroup->setObjectName(QStringLiteral("m_pSearchConfigGroupBox"));
    auto *g3 = new QGridLayout(m_pGroup);
    g3->setObjectName(QStringLiteral("gridLayout_3"));
    g3->setSpacing(2);
    g3->setContentsMargins(3, 5, 3, 3);
    for (int i = 0; i < BoxCount; ++i) {
        auto *b = new Widget_Playback_CheckBox(m_pGroup);
        b->setObjectName(QLatin1String(kOptionBoxes[i].name));
        b->setMinimumHeight(22);
        g3->addWidget(b, i, 0);
        m_boxes[size_t(i)] = b;
    }
    v->addWidget(m_pGroup);
    auto *g = new QGridLayout;
    g->setObjectName(QStringLiteral("gridLayout"));
    m_pBeginLab = new QLabel(QStringLiteral("Start Time"), this);
    m_pBeginLab->setObjectName(QStringLiteral("label"));
    m_pBegin = newSearchTimeEdit(this, "m_pEditBeginTime", QTime(0, 0, 0));
    m_pEndLab = new QLabel(QStringLiteral("End Time"), this);
    m_pEndLab->setObjectName(QStringLiteral("label_2"));
    m_pEnd = newSearchTimeEdit(this, "m_pEditEndTime", QTime(23, 59, 59));
    g->addWidget(m_pBeginLab, 0, 0);
    g->addWidget(m_pBegin, 0, 1);
    g->addWidget(m_pEndLab, 1, 0);
    g->addWidget(m_pEnd, 1, 1);
    v->addLayout(g);
    auto *h2 = new QHBoxLayout;
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pSyncLab = new QLabel(QStringLiteral("Synchronous Playback"), this);
    m_pSyncLab->setObjectName(QStringLiteral("m_SynchronousLab"));
    m_pSync = new BvSwitchControl(this);
    m_pSync->setObjectName(QStringLiteral("m_pSynchronous"));
    m_pSync->setMinimumSize(40, 20);
    m_pSync->setMaximumHeight(25);
    h2->addWidget(m_pSyncLab);
    h2->addWidget(m_pSync);
    v->addLayout(h2);
    v->addStretch(1);
    // A popup is a window of its own that closes on a press outside it; closeEvent turns that
    // close into a hide.
    setWindowFlags(Qt::Popup);
    InitWindows();
    CreateConnection();
}

void Widget_Playback_Option::InitWindows()
{
    m_pMain->setText(LoadStringFromID(839));
    m_pSub->setText(LoadStringFromID(840));
    m_pSub->hide();
    m_pGroup->setTitle(LoadStringFromID(841));
    // The style sheet gives this name its background.
    m_pGroup->setObjectName(QStringLiteral("Widget_Playback_SearchConfig_"));
    m_pBeginLab->setText(LoadStringFromID(798));
    m_pEndLab->setText(LoadStringFromID(799));
    m_pSyncLab->setText(LoadStringFromID(842));
    m_pSync->setImage(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true, QStringLiteral("svg")),
                      ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true, QStringLiteral("svg")));
    m_pSync->setChecked(false, false);
    for (int i = 0; i < BoxCount; ++i) {
        const OptionBoxSpec &s = kOptionBoxes[i];
        m_boxes[size_t(i)]->OnInitDlg(s.text ? LoadStringFromID(s.text) : QString::fromLatin1(s.label),
                                      QColor(s.colour), i == All);
        m_boxes[size_t(i)]->setChecked(true);
    }
    const bool tarvo = PlaybackEnv::edition(EditionFlag::kTarvo);
    (tarvo ? m_pSub : m_pMain)->setChecked(true);
    // InitWindows can be called again, and without this a second run would list the boxes twice.
    m_deciding.clear();
    // Types whose row has shown set to false stay out: the user cannot tick them, so they must not
    // sway the all box.
    for (Box b : {Normal, IO, Motion, Alarm, Smart, Manual, PIR, Person})
        m_deciding << m_boxes[b];
    DeviceIteminfo *d = NodeSession::get().loginDevice();
    // SD counts towards the all box except in the kTarvo edition with no login device or one of
    // type 0 or 6. With kTarvo and type 3 it counts; outside kTarvo the device does not matter.
    if (!(tarvo && (!d || d->DevType == 0 || d->DevType == 6)))
        m_deciding << m_boxes[SD];
    for (int i = 0; i < BoxCount; ++i)
        m_boxes[size_t(i)]->setVisible(kOptionBoxes[i].shown);
    m_pSyncLab->hide();
    m_pSync->hide();
}

// Meant to run once per panel: Qt keeps duplicate connections, so after a second call one flip of
// the switch would emit changeRemotePlayBackWay twice.
void Widget_Playback_Option::CreateConnection()
{
    connect(m_boxes[All], &Widget_Playback_CheckBox::checkAll, this, &Widget_Playback_Option::CheckAll);
    for (int i = All + 1; i < BoxCount; ++i)
        connect(m_boxes[size_t(i)], &Widget_Playback_CheckBox::checked, this, &Widget_Playback_Option::UpdateCheckBox);
    // setChecked does not emit clicked, so the starting choice made in InitWindows announces
    // nothing. A click on the button already checked does emit SwitchstreamType again.
    for (QRadioButton *r : {m_pMain, m_pSub})
        connect(r, &QRadioButton::clicked, this, [this](bool on) {
            if (on)
                emit SwitchstreamType();
        });
    connect(m_pSync, &BvSwitchControl::checkedChanged, this, &Widget_Playback_Option::changeRemotePlayBackWay);
}

// Only reveals the button, never hides it. isHidden reports the explicit hide from InitWindows, so
// the test also works while the panel itself is closed.
void Widget_Playback_Option::updateStreamRadio()
{
    BvAppSettings *s = BvAppSettings::instance();
    if (m_pSub->isHidden() && s && s->subStream.value())
        m_pSub->show();
}

void Widget_Playback_Option::setRemotePlayWay(bool on) { m_pSync->setChecked(on, false); }

void Widget_Playback_Option::setRemoteEnable(bool on) { m_pSync->setEnabled(on); }

// A partly checked all box adds nothing by itself; the single boxes then supply the bits. Normal
// and IO, for example, add 0x1 | 0x8 = 0x9 for a recorder and 0x1 | 0x4 = 0x5 for an IPC.
quint64 Widget_Playback_Option::getRecordType(bool isIPC) const
{
    quint64 r = m_boxes[All]->checkState() == Qt::Checked ? kAllTypes : 0;
    for (int i = All + 1; i < BoxCount; ++i)
        if (m_boxes[size_t(i)]->isChecked())
            r |= isIPC ? kOptionBoxes[i].ipc : kOptionBoxes[i].recorder;
    return r;
}

QString Widget_Playback_Option::getEndTime() const { return m_pEnd->time().toString(QStringLiteral("hh:mm:ss")); }

QString Widget_Playback_Option::getStartTime() const
{
    return m_pBegin->time().toString(QStringLiteral("hh:mm:ss"));
}

// A device without a sub stream gets the main stream whatever button is checked.
QString Widget_Playback_Option::getStreamType(bool supportsSubType) const
{
    return supportsSubType && m_pSub->isChecked() ? QStringLiteral("sub stream") : QStringLiteral("main stream");
}

// Boxes that are not shown follow too, so once the all box is cleared getRecordType finds nothing
// ticked and returns 0.
void Widget_Playback_Option::CheckAll(bool on)
{
    for (int i = All + 1; i < BoxCount; ++i)
        m_boxes[size_t(i)]->setChecked(on);
}

// The new state of the one box is ignored, because the all box depends on the whole m_deciding
// list.
void Widget_Playback_Option::UpdateCheckBox(bool)
{
    // Program-set states of the box are silent.
    m_boxes[All]->setCheckedStatus(allBoxState(m_deciding));
}

// Ignoring the event stops Qt from completing the close, so the hide has to be done by hand; the
// choices survive until the panel is shown again.
void Widget_Playback_Option::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
