/*
 * Edits the weekly alarm schedules held in one policy object. setScheduleData unpacks the
 * "AlarmSchedule" array into m_channels, keyed by channel name, and filling the channel box makes
 * channelChange put a week into the grid. Grid edits and the two copy buttons change m_channels,
 * while m_policy stays as loaded until getScheduleData packs the weeks back into it. Save and
 * Cancel merely emit signals; the opener fetches the result with getScheduleData. setScheduleData
 * has to run before setCurChannel, which accepts names already in the map.
 */
#include "aialarm/bvFDAlarmSchedulewidget.h"

#include "base/XmlLanguage.h"
#include "videowindow/bvScheduleFrame.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

QLabel *label(int text, QWidget *parent)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    QFont f = l->font();
    f.setPointSize(10);
    l->setFont(f);
    return l;
}

BvXPComboBox *combo(const char *name, QWidget *parent)
{
    auto *c = new BvXPComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumSize(100, 35);
    return c;
}

QPushButton *button(const char *name, int text, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(text), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumSize(60, 35);
    return b;
}

// The position in this list is the day number copyDayFromDay works with: entry 0 stands for cells
// 0 to 47 of a week, entry 6 for cells 288 to 335. Moving an entry would make the copy hit another
// day.
QStringList dayTexts()
{
    QStringList days;
    for (int t = 1325; t <= 1331; ++t)
        days << LoadStringFromID(t);
    return days;
}

}  // namespace

bvFDAlarmSchedulewidget::bvFDAlarmSchedulewidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(806, 299);
    auto *v = new QVBoxLayout(this);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(label(808, this));
    m_pComChannel = combo("m_pComChannel", this);
    row1->addWidget(m_pComChannel);
    row1->addStretch();
    v->addLayout(row1);
    m_Schedulefram = new bvScheduleFrame(this);
    m_Schedulefram->setObjectName(QStringLiteral("m_Schedulefram"));
    m_Schedulefram->setFrameShape(QFrame::StyledPanel);
    m_Schedulefram->setFrameShadow(QFrame::Raised);
    m_Schedulefram->setMinimumHeight(150);
    v->addWidget(m_Schedulefram);
    auto *row3 = new QHBoxLayout;
    row3->addWidget(label(756, this));
    m_pComFromDay = combo("m_pComFromDay", this);
    m_pComFromDay->addItems(dayTexts());
    row3->addWidget(m_pComFromDay);
    row3->addWidget(label(1560, this));
    m_pComToDay = combo("m_pComToDay", this);
    // The target box gets an eighth entry, index 7, which copyDayFromDay takes as all days.
    m_pComToDay->addItems(dayTexts() << LoadStringFromID(14));
    row3->addWidget(m_pComToDay);
    m_pBtnCopyDay = button("m_pBtnCopyDay", 756, this);
    row3->addWidget(m_pBtnCopyDay);
    row3->addStretch();
    row3->addWidget(label(756, this));
    m_pComFromChannel = combo("m_pComFromChannel", this);
    row3->addWidget(m_pComFromChannel);
    row3->addWidget(label(1560, this));
    m_pComToChannel = combo("m_pComToChannel", this);
    row3->addWidget(m_pComToChannel);
    m_pBtnCopyChannel = button("m_pBtnCopyChannel", 756, this);
    row3->addWidget(m_pBtnCopyChannel);
    row3->addStretch();
    v->addLayout(row3);
    auto *row4 = new QHBoxLayout;
    row4->addStretch();
    m_pBtnSave = button("m_pBtnSave", 224, this);
    m_pBtnCancel = button("m_pBtnCancel", 28, this);
    row4->addWidget(m_pBtnSave);
    row4->addWidget(m_pBtnCancel);
    v->addLayout(row4);

    // currentTextChanged also fires for changes made in code, so filling the box in
    // setScheduleData or picking a name in setCurChannel loads the grid without a direct call to
    // channelChange.
    connect(m_pComChannel, &QComboBox::currentTextChanged, this, &bvFDAlarmSchedulewidget::channelChange);
    connect(m_Schedulefram, &bvScheduleFrame::ChangeScheduleReq, this, &bvFDAlarmSchedulewidget::saveChannelConfig);
    connect(m_pBtnCopyDay, &QPushButton::clicked, this, &bvFDAlarmSchedulewidget::copyDayFromDay);
    connect(m_pBtnCopyChannel, &QPushButton::clicked, this, &bvFDAlarmSchedulewidget::copyChannelFromChannel);
    connect(m_pBtnSave, &QPushButton::clicked, this, &bvFDAlarmSchedulewidget::saveRequest);
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

void bvFDAlarmSchedulewidget::setScheduleData(const QJsonObject &policy)
{
    if (policy.isEmpty())
        return;
    m_policy = policy;
    m_channels.clear();
    const QJsonArray all = policy.value(QStringLiteral("AlarmSchedule")).toArray();
    const QString word = LoadStringFromID(1573);
    // Array position n becomes a name ending in n + 1; getScheduleData reads that number back to
    // restore the position.
    for (int n = 0; n < all.size() && n < aialarm::kMaxChannels; ++n)
        m_channels.insert(word + QString::number(n + 1), aialarm::scheduleFromJson(all.at(n).toArray()));
    const QStringList names = m_channels.keys();
    m_pComChannel->clear();
    m_pComChannel->addItems(names);
    m_pComFromChannel->clear();
    m_pComFromChannel->addItems(names);
    m_pComToChannel->clear();
    m_pComToChannel->addItems(names);
    m_pComToChannel->addItem(LoadStringFromID(14));
    m_pComToChannel->setCurrentText(LoadStringFromID(14));
}

void bvFDAlarmSchedulewidget::setCurChannel(const QString &channel)
{
    if (!channel.isEmpty() && m_channels.contains(channel))
        m_pComChannel->setCurrentText(channel);
}

QJsonObject bvFDAlarmSchedulewidget::getScheduleData()
{
    if (m_channels.isEmpty())
        return m_policy;  // nothing usable was given: the rest of the policy comes back whole
    // The map sorts its keys as text, which puts channel 10 ahead of channel 2. Sorting by the
    // number in the name brings back the array order.
    QList<QPair<int, QString>> byNumber;
    for (const QString &name : m_channels.keys())
        byNumber << qMakePair(aialarm::firstNumber(name), name);
    std::sort(byNumber.begin(), byNumber.end());
    QJsonArray all;
    for (const auto &p : byNumber)
        all.append(aialarm::scheduleToJson(m_channels.value(p.second)));
    m_policy.insert(QStringLiteral("AlarmSchedule"), all);
    return m_policy;
}

// The contains check matters because operator[] would insert a new week under an unknown name, and
// getScheduleData would then write it out as a channel.
void bvFDAlarmSchedulewidget::showCurrent()
{
    if (m_channels.contains(m_curChannel))
        m_Schedulefram->setData(m_channels[m_curChannel].data());
}

void bvFDAlarmSchedulewidget::channelChange(const QString &curChannel)
{
    // Clearing the box reports an empty text, which is no key here, so m_curChannel keeps its
    // value during a refill.
    if (!m_channels.contains(curChannel))
        return;
    m_curChannel = curChannel;
    showCurrent();
}

// p has to point to a full week: as many bytes are read as the schedule has cells.
void bvFDAlarmSchedulewidget::saveChannelConfig(quint8 *p)
{
    if (!p || !m_channels.contains(m_curChannel))
        return;
    std::memcpy(m_channels[m_curChannel].data(), p, m_channels[m_curChannel].size());
}

void bvFDAlarmSchedulewidget::copyDayFromDay()
{
    if (!m_channels.contains(m_curChannel))
        return;
    const int from = m_pComFromDay->currentIndex(), to = m_pComToDay->currentIndex();
    if (from < 0 || from > 6 || to < 0 || to > 7 || from == to)
        return;
    // A day is a block of 48 cells. From 1 to 3 copies cells 48-95 onto 144-191; with to at 7 the
    // same block goes to the six other days. The change stays within the current channel.
    aialarm::Schedule &cells = m_channels[m_curChannel];
    for (int d = 0; d < 7; ++d)
        if (d != from && (to == 7 || d == to))
            std::copy_n(cells.begin() + from * 48, 48, cells.begin() + d * 48);
    showCurrent();
}

void bvFDAlarmSchedulewidget::copyChannelFromChannel()
{
    const QString from = m_pComFromChannel->currentText(), to = m_pComToChannel->currentText();
    if (from.isEmpty() || to.isEmpty() || from == to || !m_channels.contains(from))
        return;
    const bool all = to == LoadStringFromID(14);
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it)
        if (it.key() != from && (all || it.key() == to))
            it.value() = m_channels.value(from);
    // The channel on display may have been a target, so the grid is loaded again.
    showCurrent();
}
