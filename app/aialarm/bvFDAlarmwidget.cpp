/*
 * Edits the alarm linkage of one channel at a time on a private copy of a policy.
 * analysisAlarmInfo fills m_alarmInfo, setAlarmInfo shows one channel's values in the controls,
 * and TemporarySaveInfo writes the controls back for that channel. Switching channels and
 * getObject both save first, because the controls hold the sole copy of fresh edits. The output
 * chooser and the channel copy write to m_alarmInfo directly. Save just emits SendAlarmInfo, and
 * the opener then collects the result with getObject.
 */
#include "aialarm/bvFDAlarmwidget.h"

#include "aialarm/AiAlarmRecords.h"
#include "aialarm/AlarmDialogs.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace {

// analysisAlarmInfo takes over these members and "ShowHide"; a key that is not listed does not
// come back from getObject.
const QStringList &arrayKeys()
{
    static const QStringList k{"ChnAlarmOut", "ChnBuzzerOpt",  "LatchTimeOpt", "SaveImg", "ShowThumbnail", "SendEmail",
                               "UploadToFtp", "UploadToCloud", "Record",       "Push",    "AlarmSchedule"};
    return k;
}
// These members pack one bit per channel, eight channels to an array element. The other arrays
// have one element per channel, which is why copyChannelToChannels treats the two kinds
// differently.
const QStringList &bitmapKeys()
{
    static const QStringList k{"ShowThumbnail", "SendEmail", "UploadToFtp", "UploadToCloud", "Record", "Push"};
    return k;
}

// The position of a text is the value stored in "ChnBuzzerOpt": a stored 3 selects the "40" entry.
// The order is therefore part of the data format, and the same list serves for reading and
// writing.
QStringList buzzerTexts()
{
    const QString s = LoadStringFromID(1587);
    return {LoadStringFromID(70), "10" + s, "20" + s, "40" + s, "60" + s};
}

// As with the buzzer texts, the stored value is the position and not the number shown: a stored 4
// selects "5", a stored 8 selects "60".
QStringList latchTexts()
{
    QStringList out;
    for (const char *v : {"0", "1", "2", "3", "5", "10", "20", "40", "60"})
        out << QLatin1String(v) + LoadStringFromID(1587);
    return out;
}

// Element i of an array, the array grown with `fill` when it is too short: a write never lands
// outside it.
void grow(QJsonArray &a, int i, const QJsonValue &fill)
{
    while (a.size() <= i)
        a.append(fill);
}

// Channel or output n sits in element n / 8 at bit n % 8, lowest bit first: n = 10 is bit 2 of
// element 1. Anything past the end of the array reads as off.
bool bit(const QJsonArray &bitmap, int n)
{
    return n >= 0 && n / 8 < bitmap.size() && (bitmap.at(n / 8).toInt() >> (n % 8)) & 1;
}

// Counterpart of bit that also lengthens the array. Switching on n = 10 in [1] first gives [1, 0]
// and then [1, 4]; the other bits of the element stay. The range check comes before the growth, so
// a huge n cannot inflate the array.
void setBit(QJsonArray &bitmap, int n, bool on)
{
    if (n < 0 || n >= 8 * 1024)
        return;
    grow(bitmap, n / 8, 0);
    const int v = bitmap.at(n / 8).toInt();
    bitmap[n / 8] = on ? v | (1 << (n % 8)) : v & ~(1 << (n % 8));
}

// Outputs and channels beyond these are not the device's: a name that claims one is ignored
// rather than growing the bitmaps to its size.
constexpr int kMaxOutputs = 256;
constexpr int kMaxBits = 1024;

// An output name -> (element of the channel's "ChnAlarmOut", bit index); element -1 when the
// name names no output.
QPair<int, int> checkedOutput(QPair<int, int> o)
{
    // Element 0 is for local outputs and the elements from 1 up are for IP ones, so 256 itself is
    // still allowed for the first number, while the bit index counts from 0 and stops at 1023.
    return o.first >= 0 && o.first <= kMaxOutputs && o.second >= 0 && o.second < kMaxBits ? o : qMakePair(-1, -1);
}

// Turns a displayed name into its place in the data. "Local->3" gives (0, 2): element 0, bit 2.
// For an IP name the two numbers swap roles: "IPC5->2" gives (2, 4), the output number choosing
// the element and the channel number, less one, the bit.
QPair<int, int> outputOf(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("(Local|\\d+)->(\\d+)"));
    if (name.contains(QLatin1String("Local"))) {
        const QRegularExpressionMatch m = re.match(name);
        // Fewer than nine digits always fit an int, so toInt cannot overflow into a failed
        // conversion that returns 0.
        if (m.hasMatch() && m.captured(2).size() < 9)
            return checkedOutput(qMakePair(0, m.captured(2).toInt() - 1));
    } else if (name.contains(QLatin1String("IP"))) {
        // The first three characters are dropped before matching, so the pattern starts on what
        // follows the prefix.
        const QRegularExpressionMatch m = re.match(name.mid(3));
        if (m.hasMatch() && m.captured(1) != QLatin1String("Local") && m.captured(1).size() < 9 &&
            m.captured(2).size() < 9)
            return checkedOutput(qMakePair(m.captured(2).toInt(), m.captured(1).toInt() - 1));
    }
    return qMakePair(-1, -1);
}

BvAlarmConfigBtn *makeSwitch(QWidget *parent)
{
    auto *s = new BvAlarmConfigBtn(parent);
    s->setMinimumHeight(20);
    s->setMaximumWidth(46);
    s->setFrameShape(QFrame::StyledPanel);
    s->setFrameShadow(QFrame::Raised);
    return s;
}

}  // namespace

bvFDAlarmwidget::bvFDAlarmwidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvFDAlarmwidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(497, 337);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(10);
    v->setContentsMargins(10, 10, 10, 10);
    auto *grid = new QGridLayout;
    auto combo = [this] {
        auto *c = new BvXPComboBox(this);
        c->setMinimumSize(150, 35);
        return c;
    };
    m_comChannel = combo();
    m_comBuzzer = combo();
    m_comLatchTime = combo();
    m_BtnSavePicture = makeSwitch(this);
    m_BtnSavethebackg = makeSwitch(this);
    m_BtnShowthumbnall = makeSwitch(this);
    m_BtnSendEmall = makeSwitch(this);
    m_BtnFtp = makeSwitch(this);
    m_BtnCloudPicture = makeSwitch(this);
    const QList<QPair<int, QWidget *>> rows{
        {808, m_comChannel},      {1051, m_comBuzzer},       {1575, m_comLatchTime},
        {1569, m_BtnSavePicture}, {1570, m_BtnSavethebackg}, {1571, m_BtnShowthumbnall},
        {1574, m_BtnSendEmall},   {1578, m_BtnFtp},          {1580, m_BtnCloudPicture}};
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(LoadStringFromID(rows[r].first), this), r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->setColumnStretch(2, 1);
    v->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [this, buttons](int text) {
        auto *b = new QPushButton(LoadStringFromID(text), this);
        b->setMinimumSize(60, 30);
        buttons->addWidget(b);
        return b;
    };
    m_BtnTriggerAlarm = button(1562);
    m_BtnCopy = button(756);
    m_BtnSave = button(757);
    m_BtnCancel = button(28);
    v->addLayout(buttons);

    // activated fires when the user picks an entry, not when code changes the box. setAlarmInfo
    // can thus clear and refill the box without starting currentChannelChange, which would save
    // half-loaded controls into a channel.
    connect(m_comChannel, QOverload<int>::of(&QComboBox::activated), this, &bvFDAlarmwidget::currentChannelChange);
    connect(m_BtnCopy, &QPushButton::clicked, this, &bvFDAlarmwidget::OnCopyClicke);
    connect(m_BtnTriggerAlarm, &QPushButton::clicked, this, &bvFDAlarmwidget::OnTriggerAlarmOutClick);
    connect(m_BtnSave, &QPushButton::clicked, this, &bvFDAlarmwidget::SendAlarmInfo);
    // Cancel reports -1, the result on which the delegate's openLinkage still writes the edits to
    // its model.
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

// Returns null for a key without a switch, and that includes the bitmap keys "Record" and "Push".
// setAlarmInfo and TemporarySaveInfo test for the four keys that have one before they use the
// pointer.
BvAlarmConfigBtn *bvFDAlarmwidget::switchFor(const QString &key) const
{
    if (key == QLatin1String("SavePicture"))
        return m_BtnSavePicture;
    if (key == QLatin1String("SaveBackground"))
        return m_BtnSavethebackg;
    if (key == QLatin1String("ShowThumbnail"))
        return m_BtnShowthumbnall;
    if (key == QLatin1String("SendEmail"))
        return m_BtnSendEmall;
    if (key == QLatin1String("UploadToFtp"))
        return m_BtnFtp;
    if (key == QLatin1String("UploadToCloud"))
        return m_BtnCloudPicture;
    return nullptr;
}

int bvFDAlarmwidget::runDialog(QWidget *content, const QString &title)
{
    return m_runDialog ? m_runDialog(content, title) : aialarm::runFramed(content, title, this);
}

// A missing key gives an empty array, so callers can ask for a size or an element without checking
// first.
QJsonArray bvFDAlarmwidget::array(const QString &key) const { return m_alarmInfo.value(key).toJsonArray(); }

// An empty policy leaves the earlier data and controls alone. Otherwise the map is rebuilt with
// two kinds of value, arrays and the int of "ShowHide"; getObject relies on that split when it
// converts back. A listed member that is no array becomes an empty one.
void bvFDAlarmwidget::analysisAlarmInfo(const QJsonObject &policy, int channel)
{
    if (policy.isEmpty())
        return;
    m_alarmInfo.clear();
    for (auto it = policy.begin(); it != policy.end(); ++it) {
        if (arrayKeys().contains(it.key()))
            m_alarmInfo.insert(it.key(), it.value().toArray());
        else if (it.key() == QLatin1String("ShowHide"))
            m_alarmInfo.insert(it.key(), it.value().isDouble() ? it.value().toInt() : 0);
    }
    setAlarmInfo(channel);
}

void bvFDAlarmwidget::getTriggerList(const QStringList &names)
{
    if (!names.isEmpty())
        m_triggerList = names;
}

// The length of "ChnAlarmOut" decides how many channels are offered. Names count from 1, and
// copyChannelToChannels subtracts that 1 again to get the index.
QStringList bvFDAlarmwidget::setChannel() const
{
    QStringList names;
    const int n = std::min(aialarm::kMaxChannels, int(array(QStringLiteral("ChnAlarmOut")).size()));
    for (int i = 0; i < n; ++i)
        names << (LoadStringFromID(1573) + QStringLiteral("%1")).arg(i + 1);
    return names;
}

void bvFDAlarmwidget::hideWidget()
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_comChannel, m_comBuzzer, m_comLatchTime, m_BtnSavePicture,
                                                       m_BtnSavethebackg, m_BtnShowthumbnall, m_BtnSendEmall, m_BtnFtp,
                                                       m_BtnCloudPicture})
        w->hide();
}

// Loads the controls from m_alarmInfo and overwrites what they showed, so edits to the previous
// channel have to be saved before the call, as currentChannelChange does. The widgets are first
// hidden and then shown again per member found, so a buzzer or latch box without data in the
// policy stays out of sight.
void bvFDAlarmwidget::setAlarmInfo(int channel)
{
    if (m_alarmInfo.isEmpty())
        return;
    hideWidget();
    m_comChannel->clear();
    m_comChannel->addItems(setChannel());
    m_comChannel->show();
    m_comChannel->setCurrentIndex(channel < m_comChannel->count() ? channel : -1);
    m_curChannel = channel;
    for (auto it = m_alarmInfo.begin(); it != m_alarmInfo.end(); ++it) {
        const QString &key = it.key();
        const QJsonArray a = it.value().toJsonArray();
        // The arrays may differ in length. A buzzer or latch box whose array ends before this
        // channel stays on its first entry, which stands for 0.
        const bool has = channel >= 0 && channel < a.size();
        if (key == QLatin1String("ChnBuzzerOpt") || key == QLatin1String("LatchTimeOpt")) {
            BvXPComboBox *box = key == QLatin1String("ChnBuzzerOpt") ? m_comBuzzer : m_comLatchTime;
            const QStringList texts = key == QLatin1String("ChnBuzzerOpt") ? buzzerTexts() : latchTexts();
            box->clear();
            box->addItems(texts);
            box->show();
            if (has) {
                const int v = a.at(channel).toInt();
                if (v >= 0 && v < texts.size())
                    box->setCurrentIndex(v);
                else
                    box->setCurrentText(QString());  // a value the table lacks shows as nothing
            }
        } else if (key == QLatin1String("SaveImg")) {
            m_BtnSavePicture->show();
            m_BtnSavethebackg->show();
            if (has) {
                // One number carries both switches: bit 0 for the picture and bit 2 for the
                // background, so 5 means both on and 4 the background alone.
                m_BtnSavePicture->setBtnStatus(a.at(channel).toInt() & 1);
                m_BtnSavethebackg->setBtnStatus(a.at(channel).toInt() & 4);
            }
        } else if (key == QLatin1String("ShowThumbnail") || key == QLatin1String("SendEmail") ||
                   key == QLatin1String("UploadToFtp") || key == QLatin1String("UploadToCloud")) {
            for (BvAlarmConfigBtn *s : {m_BtnShowthumbnall, m_BtnSendEmall, m_BtnFtp, m_BtnCloudPicture})
                s->show();
            switchFor(key)->setBtnStatus(bit(a, channel));
        }
    }
}

// Writes the controls into the given channel's place in the arrays, the reverse of setAlarmInfo.
// The channel must be the one the controls currently show, or its values would land on another
// channel.
void bvFDAlarmwidget::TemporarySaveInfo(int channel)
{
    if (channel < 0)
        return;
    for (auto it = m_alarmInfo.begin(); it != m_alarmInfo.end(); ++it) {
        const QString &key = it.key();
        QJsonArray a = it.value().toJsonArray();
        if (key == QLatin1String("ChnBuzzerOpt") || key == QLatin1String("LatchTimeOpt")) {
            const QStringList texts = key == QLatin1String("ChnBuzzerOpt") ? buzzerTexts() : latchTexts();
            const BvXPComboBox *box = key == QLatin1String("ChnBuzzerOpt") ? m_comBuzzer : m_comLatchTime;
            grow(a, channel, 0);
            // indexOf gives -1 for a text the table lacks; max turns that into 0 so that no
            // negative value is stored.
            a[channel] = std::max(0, int(texts.indexOf(box->currentText())));
        } else if (key == QLatin1String("SaveImg")) {
            grow(a, channel, 0);
            // The old number is read first so that bits without a switch survive: 7 with the
            // picture off and the background on becomes 6, and bit 1 is kept.
            int v = a.at(channel).toInt();
            v = m_BtnSavePicture->getBtnStatus() ? v | 1 : v & ~1;
            v = m_BtnSavethebackg->getBtnStatus() ? v | 4 : v & ~4;
            a[channel] = v;
        } else if (key == QLatin1String("ShowThumbnail") || key == QLatin1String("SendEmail") ||
                   key == QLatin1String("UploadToFtp") || key == QLatin1String("UploadToCloud")) {
            setBit(a, channel, switchFor(key)->getBtnStatus());
        } else {
            // Members without a control here are skipped before the assignment below. Without
            // this, the int of "ShowHide" would be replaced by an empty array.
            continue;
        }
        it.value() = a;
    }
}

// Saves the visible channel first, so the call changes m_alarmInfo and the result includes edits
// made since the last channel switch.
QJsonObject bvFDAlarmwidget::getObject()
{
    TemporarySaveInfo(m_curChannel);
    QJsonObject out;
    for (auto it = m_alarmInfo.begin(); it != m_alarmInfo.end(); ++it)
        out.insert(it.key(), it.key() == QLatin1String("ShowHide") ? QJsonValue(it.value().toInt())
                                                                   : QJsonValue(it.value().toJsonArray()));
    return out;
}

// The order matters: setAlarmInfo overwrites both the controls and m_curChannel, so the channel
// being left has to be saved before it.
void bvFDAlarmwidget::currentChannelChange(int index)
{
    TemporarySaveInfo(m_curChannel);
    setAlarmInfo(index);
}

void bvFDAlarmwidget::OnCopyClicke()
{
    std::unique_ptr<bvAlarmCopyWidget> content(new bvAlarmCopyWidget(nullptr));
    content->setItems(setChannel(), m_comChannel->currentText(), LoadStringFromID(1572));
    QString from;
    QStringList to;
    // The choice arrives by signal while the dialog runs and is kept in the two locals. They stay
    // empty if no copy was requested, and the dialog's return value is not needed.
    connect(content.get(), &bvAlarmCopyWidget::copyRequest, this, [&](const QString &f, const QStringList &t) {
        from = f;
        to = t;
    });
    runDialog(content.get(), LoadStringFromID(1576));
    if (!from.isEmpty() && !to.isEmpty())
        copyChannelToChannels(from, to);
}

// Copies within m_alarmInfo, member by member. A name with the number 3 means index 2; targets
// without a positive number are dropped, and a source without one falls back to index 0.
void bvFDAlarmwidget::copyChannelToChannels(const QString &from, const QStringList &to)
{
    const int src = std::max(0, aialarm::firstNumber(from) - 1);
    QList<int> targets;
    for (const QString &t : to)
        if (aialarm::firstNumber(t) > 0)
            targets << aialarm::firstNumber(t) - 1;
    for (auto it = m_alarmInfo.begin(); it != m_alarmInfo.end(); ++it) {
        const QString &key = it.key();
        if (key == QLatin1String("ShowHide"))
            continue;
        QJsonArray a = it.value().toJsonArray();
        for (int t : targets) {
            if (t == src)
                continue;
            if (bitmapKeys().contains(key)) {
                setBit(a, t, bit(a, src));
            } else {
                const bool isArray = key == QLatin1String("ChnAlarmOut") || key == QLatin1String("AlarmSchedule");
                // "ChnAlarmOut" and "AlarmSchedule" hold an array per channel, the remaining
                // members a number. The distinction supplies a value of the right type when the
                // source lies past the end, and the same type as filler when the target does.
                const QJsonValue value = src < a.size() ? a.at(src)
                                         : isArray      ? QJsonValue(QJsonArray())
                                                        : QJsonValue(0);
                grow(a, t, isArray ? QJsonValue(QJsonArray()) : QJsonValue(0));
                a[t] = value;
            }
        }
        it.value() = a;
    }
}

// Picks the names whose bit is set for the channel in the box, local outputs first and IP outputs
// after them. With no channel selected, at(-1) yields an undefined value that converts to an empty
// array, so nothing is picked.
QStringList bvFDAlarmwidget::getSelectedList(const QStringList &names) const
{
    const int c = m_comChannel->currentIndex();
    const QJsonArray e = array(QStringLiteral("ChnAlarmOut")).at(c).toArray();
    QStringList local, ip;
    for (const QString &n : names) {
        const QPair<int, int> o = outputOf(n);
        if (o.first < 0 || !bit(e.at(o.first).toArray(), o.second))
            continue;
        (o.first == 0 ? local : ip) << n;
    }
    return local + ip;
}

void bvFDAlarmwidget::OnTriggerAlarmOutClick()
{
    const int c = m_comChannel->currentIndex();
    if (c < 0)
        return;
    const QStringList all = m_triggerList;
    std::unique_ptr<bvAlarmOutWidget> chooser(new bvAlarmOutWidget(all, getSelectedList(all), false));
    // A result other than 0 means the choice was not confirmed, and the stored outputs stay as
    // they are.
    if (runDialog(chooser.get(), LoadStringFromID(1562)) != 0)
        return;
    const QStringList checked = chooser->getSelectedItems();
    QJsonArray outs = array(QStringLiteral("ChnAlarmOut"));
    grow(outs, c, QJsonArray());
    QJsonArray e = outs.at(c).toArray();
    // Every listed output is set or cleared; outputs not listed keep their bits.
    for (const QString &n : all) {
        const QPair<int, int> o = outputOf(n);
        if (o.first < 0)
            continue;
        grow(e, o.first, QJsonArray());
        QJsonArray b = e.at(o.first).toArray();
        setBit(b, o.second, checked.contains(n));
        // b, e and outs are separate values rather than views into the map, so each level has to
        // be put back into the one above, ending with the insert into m_alarmInfo. For "Local->3"
        // checked, element 0 going from [1] to [5] reaches the policy by that route.
        e[o.first] = b;
    }
    outs[c] = e;
    m_alarmInfo.insert(QStringLiteral("ChnAlarmOut"), outs);
}
