/*
 * Boils the login device's abilities down to the record types worth offering and turns the chosen
 * one into a bit mask. InitWindows has the device read into plain DeviceTraits, recordEntries
 * makes text and index pairs from them, and each index travels as the combo item's data.
 * getRecordType reads that data back and translates it by one set of rules for a recorder and
 * another for an IPC. The stream combo starts with one entry; updateStreamRadio adds the second,
 * using the wrapper pointer that InitWindows stores as its last step.
 */
#include "playback/Widget_Playback_Optionl.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "videowindow/PlaybackEnv.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvSwitchControl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The low 32 bits; the answer for index 0, the first entry in most of the lists below.
constexpr quint64 kEveryType = 0xFFFFFFFFu;

// The placeholder lasts only until InitWindows sets the translated text. Only the labels above the
// combo boxes ask for the fixed minimum size.
QLabel *choiceLabel(QWidget *parent, const char *name, const char *placeholder, bool sized)
{
    auto *l = new QLabel(QLatin1String(placeholder), parent);
    l->setObjectName(QLatin1String(name));
    if (sized)
        l->setMinimumSize(125, 23);
    return l;
}

QTimeEdit *choiceTimeEdit(QWidget *parent, const char *name, const QTime &t)
{
    auto *e = new QTimeEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumSize(80, 35);
    // The seconds are not displayed, but the edit keeps those it was given: an untouched end time
    // shows 23:59 and getEndTime still returns 23:59:59.
    e->setDisplayFormat(QStringLiteral("hh:mm"));
    e->setTime(t);
    return e;
}

// A label over its combo box, the label pushed left by a spacer.
QVBoxLayout *labelledCombo(const char *layout, const char *row, QLabel *label, BvXPComboBox *combo)
{
    auto *v = new QVBoxLayout;
    v->setObjectName(QLatin1String(layout));
    auto *h = new QHBoxLayout;
    h->setObjectName(QLatin1String(row));
    h->addWidget(label);
    h->addStretch(1);
    v->addLayout(h);
    v->addWidget(combo);
    return v;
}

// Searches by record-type index and not by text id, since one index appears under different texts:
// index 1 comes with 49, 133 or 1432. Returns -1 when the index is absent.
int entryOf(const Widget_Playback_Optionl::Entries &e, int index)
{
    for (int i = 0; i < e.size(); ++i)
        if (e[i].second == index)
            return i;
    return -1;
}

// An entry joins when the device has the feature and leaves when it has not.
void keepIf(Widget_Playback_Optionl::Entries &e, int text, int index, bool has)
{
    // An entry already in the right state is left alone, so calling this after a list was built
    // with the feature adds no duplicate. A joining entry goes to the end, which also fixes its
    // place in the combo.
    const int at = entryOf(e, index);
    if (at < 0 && has)
        e.append({text, index});
    else if (at >= 0 && !has)
        e.remove(at);
}

}  // namespace

// InitWindows fills widgets created above it, and CreateConnection follows so that resetting the
// switch there is not forwarded as changeRemotePlayBackWay.
Widget_Playback_Optionl::Widget_Playback_Optionl(QWidget *parent) : Widget_Playback_SearchConfig(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Widget_Playback_Optionl"));
    resize(240, 236);
    setWindowTitle(QStringLiteral("Frame"));
    auto *v3 = new QVBoxLayout(this);
    v3->setObjectName(QStringLiteral("verticalLayout_3"));
    v3->setSpacing(2);
    v3->setContentsMargins(3, 3, 3, 3);
    auto *g2 = new QGridLayout;
    g2->setObjectName(QStringLiteral("gridLayout_2"));
    v3->addLayout(g2);

    m_pStreamLab = choiceLabel(this, "m_pLabStream", "Strean type", true);
    m_pStream = new BvXPComboBox(this);
    m_pStream->setObjectName(QStringLiteral("m_pComStreamType"));
    m_pStream->setMinimumSize(125, 35);
    g2->addLayout(labelledCombo("verticalLayout_2", "horizontalLayout", m_pStreamLab, m_pStream), 0, 0);

    m_pRecordLab = choiceLabel(this, "m_pLabRecord", "Record type", true);
    m_pRecord = new BvXPComboBox(this);
    m_pRecord->setObjectName(QStringLiteral("m_pComRecordType"));
    m_pRecord->setMinimumSize(125, 35);
    g2->addLayout(labelledCombo("verticalLayout", "horizontalLayout_3", m_pRecordLab, m_pRecord), 1, 0);

    auto *g = new QGridLayout;
    g->setObjectName(QStringLiteral("gridLayout"));
    m_pBeginLab = choiceLabel(this, "m_pLabStartTime", "Start Time", false);
    m_pBegin = choiceTimeEdit(this, "m_pEditBeginTime", QTime(0, 0, 0));
    m_pEndLab = choiceLabel(this, "m_pLabEndTime", "End Time", false);
    m_pEnd = choiceTimeEdit(this, "m_pEditEndTime", QTime(23, 59, 59));
    g->addWidget(m_pBeginLab, 0, 0);
    g->addWidget(m_pBegin, 0, 1);
    g->addWidget(m_pEndLab, 1, 0);
    g->addWidget(m_pEnd, 1, 1);
    g2->addLayout(g, 2, 0);

    auto *h2 = new QHBoxLayout;
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pSyncLab = choiceLabel(this, "m_SynchronousLab", "Synchronous Playback", false);
    m_pSync = new BvSwitchControl(this);
    m_pSync->setObjectName(QStringLiteral("m_pSynchronous"));
    m_pSync->setMinimumSize(40, 20);
    m_pSync->setMaximumHeight(25);
    h2->addWidget(m_pSyncLab);
    h2->addWidget(m_pSync);
    g2->addLayout(h2, 3, 0);

    setWindowFlags(Qt::Popup);
    InitWindows();
    CreateConnection();
}

// Copies the device's abilities into plain values, so recordEntries needs no device. Without a
// device, or without its wrapper, the features stay false; a null device also keeps type 0 and so
// is treated as a plain kind.
Widget_Playback_Optionl::DeviceTraits Widget_Playback_Optionl::traitsOf(DeviceIteminfo *d, bool edition2)
{
    DeviceTraits t;
    t.edition2 = edition2;
    if (!d)
        return t;
    t.devType = d->DevType;
    if (BvDevParamWrap *w = d->paramWrap()) {
        // The two wireless camera lines whose recordings know only a few kinds.
        t.wirelessModel1 = w->m_isLowType2120105;
        t.wirelessModel2 = w->m_isLowType2120901;
        t.pir = w->isSupportPir();
        t.intelAnalysis = w->isSupportIntelAnalysis();
        t.alarmInputs = w->m_alarmInValid;
        t.wireless = w->isWirelessDev();
        t.person = w->isSupportPerson();
        t.model = w->m_DeviceNameType;
    }
    return t;
}

// The rules run in order and the later ones win: several replace the whole list and so drop what
// earlier steps added or removed. Moving a step changes the result. With default traits the seven
// starting entries gain 20, then lose 9, 18, 2 and 4, which leaves the indexes 0, 1, 3 and 20.
Widget_Playback_Optionl::Entries Widget_Playback_Optionl::recordEntries(const DeviceTraits &t)
{
    const bool plainKind = t.devType == 0 || t.devType == 6;
    Entries e{{14, 0}, {49, 1}, {1, 2}, {146, 3}, {847, 4}, {189, 18}, {846, 9}};
    if (!(t.edition2 && plainKind))
        e.append({1301, 20});
    // Both branches start a new list, so index 20 appended just above is not offered to these
    // devices.
    if (t.edition2 && t.devType == 3) {
        if (t.wirelessModel1) {
            e = {{14, 0}, {146, 3}};
        } else {
            // These recorders name their alarm and I/O kinds the other way round.
            e = {{14, 0}, {49, 1}, {1, 4}, {146, 3}, {847, 2}};
            if (t.pir)
                e.append({189, 18});
        }
    }
    // Applied to whichever list stands so far, including the two built for type 3.
    keepIf(e, 846, 9, t.intelAnalysis);
    keepIf(e, 189, 18, t.pir);
    // Only types 0 and 6 have these two entries tied to their alarm inputs; other types keep what
    // their list says.
    if (plainKind) {
        keepIf(e, 1, 2, t.alarmInputs);
        keepIf(e, 847, 4, t.alarmInputs);
    }
    // From here a match replaces the list outright. A device that is both wirelessModel2 and
    // wireless ends with the wireless list, and a matching model name overrides both.
    if (t.wirelessModel2)
        e = {{14, 0}, {49, 1}, {146, 3}};
    if (t.wireless)
        e = {{133, 1}, {146, 3}};
    if (t.model == QLatin1String("P735T4"))
        e = {{1432, 1}, {1433, 3}, {1434, 21}};
    // Comes last so that no replacement can drop the entry; the lookup keeps it from appearing
    // twice when the model's list already has index 21.
    if (entryOf(e, 21) < 0 && t.person)
        e.append({1434, 21});
    return e;
}

// Indexes with no regular place are answered by the switch, the two regular runs by a shift. Index
// 3 gives 1 << 2 = 0x4, index 9 gives 1 << 7 = 0x80 and index 18 gives 1 << 16 = 0x10000. An index
// outside these, such as 22, gives 0 and so selects no type.
quint64 Widget_Playback_Optionl::GetRightRecordType(unsigned index)
{
    switch (index) {
    case 0: return kEveryType;
    case 5:
    case 6: return 0x10;
    case 7: return 0x20;
    case 8: return 0x40;
    case 19: return 0x7FFFFFFF;
    case 20: return 0x20000;
    case 21: return 0x200000;
    default: break;
    }
    // 1..4 are bits 0..3, 9..18 bits 7..16.
    if (index >= 1 && index <= 4)
        return quint64(1) << (index - 1);
    // The shift is one less than the index in the first run and two less here, as 5 and 6 share
    // the single bit 0x10.
    if (index >= 9 && index <= 18)
        return quint64(1) << (index - 2);
    return 0;
}

// Works in two steps: the index becomes a set of table positions, then the bits at those positions
// are joined. Index 3 selects position 3 and gives 0x2, where a recorder has 0x4; index 20 gives
// 0x1000, where a recorder has 0x20000.
quint64 Widget_Playback_Optionl::GetNewRightRecordType(unsigned index)
{
    // An IPC's bits by position; 17 and 19 have none.
    static const quint64 kBits[21] = {kEveryType, 0x1,   0x2,   0x2,   0x4,   0x10,  0x8,
                                      0x10,      0x20,  0x80,  0x100, 0x40,  0x400, 0x800,
                                      0x80,      0x100, 0x200, 0,     0x400, 0,     0x1000};
    quint64 positions = 0;
    if (index == 0)
        positions = 0x1FFFFF;
    else if (index == 2)
        positions = 0x17;
    else if (index < 64)
        positions = quint64(1) << index;
    quint64 r = 0;
    for (int p = 0; p < 21; ++p)
        if (positions & (quint64(1) << p))
            r |= kBits[p];
    return r;
}

// Can be run again to follow the login device: both combo boxes are emptied before filling, and
// the times and the switch return to their defaults. The stream combo is back to one entry, which
// lets updateStreamRadio add the second one again.
void Widget_Playback_Optionl::InitWindows()
{
    m_pStreamLab->setText(LoadStringFromID(843));
    m_pRecordLab->setText(LoadStringFromID(844));
    m_pBeginLab->setText(LoadStringFromID(798));
    m_pEndLab->setText(LoadStringFromID(799));
    m_pSyncLab->setText(LoadStringFromID(842));
    m_pSync->setImage(ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true, QStringLiteral("svg")),
                      ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true, QStringLiteral("svg")));
    m_pSync->setChecked(false, false);
    m_pStream->clear();
    m_pStream->addItem(LoadStringFromID(845));
    m_pStream->setCurrentIndex(0);
    m_pBegin->setTime(QTime(0, 0, 0));
    m_pEnd->setTime(QTime(23, 59, 59));
    m_pSyncLab->hide();
    m_pSync->hide();
    DeviceIteminfo *d = NodeSession::get().loginDevice();
    m_pRecord->clear();
    for (const auto &entry : recordEntries(traitsOf(d, PlaybackEnv::edition(EditionFlag::kTarvo))))
        m_pRecord->addItem(LoadStringFromID(entry.first), entry.second);
    m_pRecord->setCurrentIndex(0);
    // A QPointer, so it turns null by itself if the wrapper is destroyed, and updateStreamRadio
    // then takes its ordinary branch.
    m_pWrap = d ? d->paramWrap() : nullptr;
}

void Widget_Playback_Optionl::CreateConnection()
{
    connect(m_pSync, &BvSwitchControl::checkedChanged, this, &Widget_Playback_Optionl::changeRemotePlayBackWay);
}

// The sub-stream choice joins once, when the settings allow playback of the sub stream.
void Widget_Playback_Optionl::updateStreamRadio()
{
    BvAppSettings *s = BvAppSettings::instance();
    // A count other than 1 means the second entry has already joined, so repeated calls change
    // nothing.
    if (m_pStream->count() != 1 || !s || !s->subStream.value())
        return;
    // These devices name both streams differently, so the first entry is replaced too. The order
    // matters: getStreamType takes position 1, here SD, as the sub stream.
    if (m_pWrap && m_pWrap->isUseHDAndSD()) {
        m_pStream->clear();
        m_pStream->addItem(QStringLiteral("HD"));
        m_pStream->addItem(QStringLiteral("SD"));
    } else {
        m_pStream->addItem(LoadStringFromID(275));
    }
}

void Widget_Playback_Optionl::setRemotePlayWay(bool on) { m_pSync->setChecked(on, false); }

void Widget_Playback_Optionl::setRemoteEnable(bool on) { m_pSync->setEnabled(on); }

// With no current entry the data is invalid and the mask is 0. Otherwise the index stored by
// InitWindows is translated: 18 becomes 0x10000 for a recorder and 0x400 for an IPC.
quint64 Widget_Playback_Optionl::getRecordType(bool isIPC) const
{
    const QVariant data = m_pRecord->currentData();
    if (!data.isValid())
        return 0;
    const unsigned v = data.toUInt();
    return isIPC ? GetNewRightRecordType(v) : GetRightRecordType(v);
}

QString Widget_Playback_Optionl::getEndTime() const { return m_pEnd->time().toString(QStringLiteral("hh:mm:ss")); }

QString Widget_Playback_Optionl::getStartTime() const
{
    return m_pBegin->time().toString(QStringLiteral("hh:mm:ss"));
}

// Goes by position and not by text, so it holds for both pairs of stream names. While the combo
// has its single entry the answer is the main stream.
QString Widget_Playback_Optionl::getStreamType(bool supportsSubType) const
{
    return supportsSubType && m_pStream->currentIndex() == 1 ? QStringLiteral("sub stream")
                                                             : QStringLiteral("main stream");
}

// Refusing the close keeps the panel and its choices alive for the next showing; the hide is
// needed because a refused close leaves the window open.
void Widget_Playback_Optionl::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}
