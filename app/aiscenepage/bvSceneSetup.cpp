#include "aiscenepage/bvSceneSetup.h"

#include "aiscene/bvSceneImageWidget.h"
#include "aiscene/bvScenePopupWidget.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace {
enum class Kind { Bool, Int, Text, Array };
struct Key
{
    const char *name;
    Kind kind;
};
const Key kChannelKeys[] = {{"channel_switch", Kind::Bool}, {"chn_set_enable", Kind::Bool},
                            {"channel_group", Kind::Int},   {"channel_capacity", Kind::Int},
                            {"chn_buzzer", Kind::Text},     {"chn_latch_time", Kind::Text},
                            {"chn_alarm_out", Kind::Array}};
const Key kGroupKeys[] = {{"group_switch", Kind::Bool},  {"group_capacity", Kind::Int}, {"start_time", Kind::Text},
                          {"end_time", Kind::Text},      {"alarm_type", Kind::Text},    {"grp_buzzer", Kind::Text},
                          {"grp_latch_time", Kind::Text}, {"grp_alarm_out", Kind::Array}};

QJsonValue typed(const QJsonValue &v, Kind kind)
{
    switch (kind) {
    case Kind::Bool: return v.isBool() ? v.toBool() : false;
    case Kind::Int: return v.isDouble() ? v.toInt() : 0;
    case Kind::Text: return v.isString() ? v.toString() : QString();
    case Kind::Array: return v.isArray() ? v.toArray() : QJsonArray();
    }
    return QJsonValue();
}

QLabel *title(QWidget *parent, int text)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    QFont f = l->font();
    f.setPointSize(20);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("font-size: 20px;"));
    return l;
}

// Channel table columns: name, counts by itself, capacity, rule, alarm linkage.
constexpr int kChannelColumns = 5;
// Group table columns: name, channels, switch, capacity, start, end, object type, alarm linkage.
constexpr int kGroupColumns = 8;
}  // namespace

bvSceneSetup::bvSceneSetup(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

bvSceneSetup::~bvSceneSetup() { delete m_pPopupWidget; }

void bvSceneSetup::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(693, 667);
    auto *grid = new QGridLayout(this);
    auto *v = new QVBoxLayout;
    grid->addLayout(v, 0, 0);
    auto *r0 = new QHBoxLayout;
    r0->addWidget(title(this, 1662));
    r0->addStretch();
    v->addLayout(r0);
    auto *r1 = new QHBoxLayout;
    auto *rows = new QVBoxLayout;
    auto *a = new QHBoxLayout;
    a->addWidget(new QLabel(LoadStringFromID(1663), this));
    m_chkADvertiseMode = new QCheckBox(this);
    a->addWidget(m_chkADvertiseMode);
    a->addWidget(new QLabel(LoadStringFromID(1664), this));
    m_chkKeepAspectRatic = new QCheckBox(this);
    a->addWidget(m_chkKeepAspectRatic);
    a->addStretch();
    rows->addLayout(a);
    auto *b = new QHBoxLayout;
    b->addWidget(new QLabel(LoadStringFromID(1665), this));
    m_sboxTime = new QSpinBox(this);
    m_sboxTime->setRange(3, 65535);
    m_sboxTime->setToolTip(QStringLiteral("Range: 3~65535"));
    b->addWidget(m_sboxTime);
    m_btnImage = new QPushButton(LoadStringFromID(1666), this);
    m_btnImage->setMinimumSize(80, 25);
    b->addWidget(m_btnImage);
    b->addStretch();
    rows->addLayout(b);
    r1->addLayout(rows);
    r1->addStretch();
    auto *describe = new QLabel(LoadStringFromID(1669), this);
    describe->setFixedWidth(280);
    describe->setWordWrap(true);
    r1->addWidget(describe);
    v->addLayout(r1);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(title(this, 1668));
    r2->addStretch();
    v->addLayout(r2);
    m_tableViewChannel = new QTableView(this);
    v->addWidget(m_tableViewChannel, 1);
    auto *r4 = new QHBoxLayout;
    r4->addWidget(title(this, 1648));
    r4->addStretch();
    v->addLayout(r4);
    m_tableViewGroup = new QTableView(this);
    v->addWidget(m_tableViewGroup, 1);
    auto *r6 = new QHBoxLayout;
    r6->addStretch();
    m_btnRefresh = new QPushButton(LoadStringFromID(1342), this);
    m_btnApply = new QPushButton(LoadStringFromID(853), this);
    for (QPushButton *p : {m_btnRefresh, m_btnApply}) {
        p->setMinimumSize(80, 25);
        r6->addWidget(p);
    }
    v->addLayout(r6);
    for (QPushButton *p : {m_btnImage, m_btnRefresh, m_btnApply})
        p->setEnabled(false);

    m_channelModel = new QStandardItemModel(0, kChannelColumns, this);
    m_groupModel = new QStandardItemModel(0, kGroupColumns, this);
    m_channelModel->setHorizontalHeaderLabels({LoadStringFromID(1668), LoadStringFromID(1670), LoadStringFromID(1672),
                                               LoadStringFromID(1646), LoadStringFromID(1673)});
    m_tableViewChannel->setModel(m_channelModel);
    m_tableViewGroup->setModel(m_groupModel);
    for (QTableView *t : {m_tableViewChannel, m_tableViewGroup}) {
        t->verticalHeader()->hide();
        t->setAlternatingRowColors(true);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setFocusPolicy(Qt::NoFocus);
        t->setMouseTracking(true);
        t->setShowGrid(false);
    }
    m_tableViewGroup->verticalHeader()->setDefaultSectionSize(40);

    connect(m_chkADvertiseMode, &QCheckBox::stateChanged, this, &bvSceneSetup::configChangeSlot);
    connect(m_chkKeepAspectRatic, &QCheckBox::stateChanged, this, &bvSceneSetup::configChangeSlot);
    connect(m_sboxTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &bvSceneSetup::configChangeSlot);
    connect(m_btnImage, &QPushButton::clicked, this, &bvSceneSetup::imageBtnClicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &bvSceneSetup::getParamConfig);
    connect(m_btnApply, &QPushButton::clicked, this, &bvSceneSetup::saveCCSetup);
    connect(m_channelModel, &QStandardItemModel::itemChanged, this, &bvSceneSetup::itemEdited);
    connect(m_groupModel, &QStandardItemModel::itemChanged, this, &bvSceneSetup::itemEdited);
    connect(m_tableViewChannel, &QTableView::clicked, this, [this](const QModelIndex &i) {
        const QString name = m_channelModel->item(i.row(), 0)->data(Qt::UserRole).toString();
        // The row's buttons work only while the device allows the channel's set-up.
        if (!m_edited.value(QStringLiteral("channel")).value(name).value(QLatin1String("chn_set_enable")).toBool())
            return;
        if (i.column() == 3)
            openCrossCountRule(i.row());
        else if (i.column() == 4)
            openAlarmLinkage(false, i.row());
    });
    connect(m_tableViewGroup, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 1)
            setPopupWidgetData(i.row());
        else if (i.column() == 7)
            openAlarmLinkage(true, i.row());
    });
    m_pPopupWidget = new bvScenePopupWidget(nullptr);
    connect(m_pPopupWidget, &bvScenePopupWidget::sendCboxReq, this, &bvSceneSetup::setGroupChannel);
}

void bvSceneSetup::clearData()
{
    m_rangeMap.clear();
    m_valueMap.clear();
    m_edited.clear();
    m_nSeqTime = 0;
    m_bAdSwitch = false;
    m_bDisplayMode = false;
    m_chkADvertiseMode->setChecked(false);
    m_chkKeepAspectRatic->setChecked(false);
    fillTables();
    for (QPushButton *p : {m_btnImage, m_btnRefresh, m_btnApply})
        p->setEnabled(false);
}

void bvSceneSetup::setCurDevice(DeviceIteminfo *device) { m_pCurDevice = device; }

void bvSceneSetup::analysisRange(QJsonObject reply)
{
    if (reply.isEmpty())
        return;
    m_rangeMap.clear();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    for (const char *part : {"channel", "group"}) {
        const QJsonObject items =
            data.value(QStringLiteral("%1_info").arg(QLatin1String(part))).toObject().value(QLatin1String("items")).toObject();
        QMap<QString, QJsonObject> &out = m_rangeMap[QLatin1String(part)];
        for (auto it = items.begin(); it != items.end() && out.size() < kMaxEntries; ++it)
            out.insert(it.key(), it.value().toObject().value(QLatin1String("items")).toObject());
    }
}

QJsonObject bvSceneSetup::keep(const QJsonObject &entry, bool group)
{
    QJsonObject out;
    if (group) {
        for (const Key &k : kGroupKeys)
            out.insert(QLatin1String(k.name), typed(entry.value(QLatin1String(k.name)), k.kind));
    } else {
        for (const Key &k : kChannelKeys)
            out.insert(QLatin1String(k.name), typed(entry.value(QLatin1String(k.name)), k.kind));
    }
    return out;
}

void bvSceneSetup::analysisValue(QJsonObject reply)
{
    if (reply.isEmpty())
        return;
    m_valueMap.clear();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    m_bAdSwitch = data.value(QLatin1String("adSwitch")).toBool();
    m_bDisplayMode = data.value(QLatin1String("ad_displayMode")).toBool();
    m_nSeqTime = data.value(QLatin1String("ad_seqTime")).toInt();
    for (const char *part : {"channel", "group"}) {
        const QJsonObject info = data.value(QStringLiteral("%1_info").arg(QLatin1String(part))).toObject();
        QMap<QString, QJsonObject> &out = m_valueMap[QLatin1String(part)];
        const bool group = qstrcmp(part, "group") == 0;
        for (auto it = info.begin(); it != info.end() && out.size() < kMaxEntries; ++it)
            out.insert(it.key(), keep(it.value().toObject(), group));
    }
}

void bvSceneSetup::updateInterface()
{
    m_edited = m_valueMap;
    fillTables();
    for (QPushButton *p : {m_btnImage, m_btnApply, m_btnRefresh})
        p->setEnabled(true);
    const bool ad = m_bAdSwitch, mode = m_bDisplayMode;
    const int seq = m_nSeqTime;
    m_chkADvertiseMode->setChecked(ad);
    m_chkKeepAspectRatic->setChecked(!mode);
    m_sboxTime->setValue(seq);
    emit getImageSig(nullptr);
}

void bvSceneSetup::fillTables()
{
    m_filling = true;
    m_channelModel->removeRows(0, m_channelModel->rowCount());
    m_groupModel->removeRows(0, m_groupModel->rowCount());
    m_groupModel->setHorizontalHeaderLabels({LoadStringFromID(1648), LoadStringFromID(1668), LoadStringFromID(1670),
                                             LoadStringFromID(1672), LoadStringFromID(1674), LoadStringFromID(1675),
                                             LoadStringFromID(1676), LoadStringFromID(1673)});
    const auto fixed = [](const QString &text) {
        auto *i = new QStandardItem(text);
        i->setEditable(false);
        return i;
    };
    const auto display = [](QString name) { return name.replace(QLatin1String("CH"), LoadStringFromID(1573)); };
    const QMap<QString, QJsonObject> channels = m_edited.value(QStringLiteral("channel"));
    for (const QString &name : m_rangeMap.value(QStringLiteral("channel")).keys()) {
        const QJsonObject v = channels.value(name);
        QList<QStandardItem *> row;
        row << fixed(display(name));
        auto *sw = new QStandardItem;
        sw->setCheckable(true);
        sw->setEditable(false);
        sw->setCheckState(v.value(QLatin1String("channel_switch")).toBool() ? Qt::Checked : Qt::Unchecked);
        // A channel in a group counts with its group.
        sw->setEnabled(v.value(QLatin1String("channel_group")).toInt(-1) == -1);
        row << sw;
        row << new QStandardItem(QString::number(v.value(QLatin1String("channel_capacity")).toInt()));
        row << fixed(LoadStringFromID(1646)) << fixed(LoadStringFromID(1673));
        row.first()->setData(name, Qt::UserRole);
        m_channelModel->appendRow(row);
    }
    const QMap<QString, QJsonObject> groups = m_edited.value(QStringLiteral("group"));
    int g = 0;
    for (const QString &name : m_rangeMap.value(QStringLiteral("group")).keys()) {
        const QJsonObject v = groups.value(name);
        QStringList members;
        for (auto it = channels.cbegin(); it != channels.cend(); ++it)
            if (it.value().value(QLatin1String("channel_group")).toInt(-1) == g)
                members << display(it.key());
        QList<QStandardItem *> row;
        row << fixed(QString(name).replace(QLatin1String("Group"), LoadStringFromID(1648)));
        row << fixed(members.join(QLatin1Char(',')));
        auto *sw = new QStandardItem;
        sw->setCheckable(true);
        sw->setEditable(false);
        sw->setCheckState(v.value(QLatin1String("group_switch")).toBool() ? Qt::Checked : Qt::Unchecked);
        row << sw;
        row << new QStandardItem(QString::number(v.value(QLatin1String("group_capacity")).toInt()));
        row << new QStandardItem(v.value(QLatin1String("start_time")).toString());
        row << new QStandardItem(v.value(QLatin1String("end_time")).toString());
        row << new QStandardItem(v.value(QLatin1String("alarm_type")).toString());
        row << fixed(LoadStringFromID(1673));
        row.first()->setData(name, Qt::UserRole);
        m_groupModel->appendRow(row);
        ++g;
    }
    m_filling = false;
}

void bvSceneSetup::itemEdited(QStandardItem *item)
{
    if (m_filling || !item)
        return;
    QStandardItemModel *model = item->model();
    const bool group = model == m_groupModel;
    const QString name = model->item(item->row(), 0)->data(Qt::UserRole).toString();
    QJsonObject &entry = m_edited[group ? QStringLiteral("group") : QStringLiteral("channel")][name];
    const int c = item->column();
    const auto number = [item](int fallback) {
        bool ok = false;
        const int n = item->text().toInt(&ok);
        return ok && n >= 1 && n <= 65535 ? n : fallback;
    };
    if (!group) {
        if (c == 1)
            entry.insert(QStringLiteral("channel_switch"), item->checkState() == Qt::Checked);
        else if (c == 2)
            entry.insert(QStringLiteral("channel_capacity"), number(entry.value(QLatin1String("channel_capacity")).toInt()));
        return;
    }
    switch (c) {
    case 2: entry.insert(QStringLiteral("group_switch"), item->checkState() == Qt::Checked); break;
    case 3: entry.insert(QStringLiteral("group_capacity"), number(entry.value(QLatin1String("group_capacity")).toInt())); break;
    case 4: entry.insert(QStringLiteral("start_time"), item->text()); break;
    case 5: entry.insert(QStringLiteral("end_time"), item->text()); break;
    case 6: entry.insert(QStringLiteral("alarm_type"), item->text()); break;
    default: break;
    }
}

void bvSceneSetup::setPopupWidgetData(int group)
{
    QStringList offered, checked;
    const QMap<QString, QJsonObject> channels = m_edited.value(QStringLiteral("channel"));
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        // A channel that counts by itself belongs to no group.
        if (it.value().value(QLatin1String("channel_switch")).toBool())
            continue;
        const int in = it.value().value(QLatin1String("channel_group")).toInt(-1);
        const QString shown = QString(it.key()).replace(QLatin1String("CH"), LoadStringFromID(1573));
        if (in == -1 || in == group)
            offered << shown;
        if (in == group)
            checked << shown;
    }
    m_pPopupWidget->setItems(QString::number(group), offered, checked);
    QPoint at = m_tableViewGroup->mapToGlobal(QPoint(0, 0));
    at += QPoint(m_tableViewGroup->columnWidth(0), m_tableViewGroup->rowHeight(0));
    m_pPopupWidget->move(at);
    m_pPopupWidget->show();
}

void bvSceneSetup::setGroupChannel(const QString &group, const QString &shownName, int checkState)
{
    const QString name = QString(shownName).replace(LoadStringFromID(1573), QLatin1String("CH"));
    QMap<QString, QJsonObject> &channels = m_edited[QStringLiteral("channel")];
    if (!channels.contains(name))
        return;
    if (checkState == Qt::Checked)
        channels[name].insert(QStringLiteral("channel_group"), group.toInt());
    else if (checkState == Qt::Unchecked)
        channels[name].insert(QStringLiteral("channel_group"), -1);
    fillTables();
}

void bvSceneSetup::configChangeSlot()
{
    if (!m_pCurDevice)
        return;
    m_bDisplayMode = !m_chkKeepAspectRatic->isChecked();
    m_bAdSwitch = m_chkADvertiseMode->isChecked();
    m_nSeqTime = m_sboxTime->value();
    emit imageConfigChange(m_bAdSwitch, m_bDisplayMode, m_nSeqTime);
}

void bvSceneSetup::imageBtnClicked()
{
    auto *manager = new bvSceneImageWidget;
    auto *dialog = new Dialog_Base(manager, LoadStringFromID(1686), nullptr, true, 0);
    connect(manager, &bvSceneImageWidget::addImage, this,
            [this](QString name, QString data, QWidget *w) { emit addImageSig(name, data, w); });
    connect(manager, &bvSceneImageWidget::deleteImage, this,
            [this](QStringList names, QWidget *w) { emit deleteImageSig(names, w); });
    dialog->show();
    emit getImageSig(manager);
    dialog->exec();
    delete dialog;
}

bool bvSceneSetup::windowBackwards(const QString &start, const QString &end)
{
    const QTime s = QTime::fromString(start, Qt::TextDate), e = QTime::fromString(end, Qt::TextDate);
    // An unparsable text counts as earlier than every valid time.
    if (!s.isValid())
        return false;
    if (!e.isValid())
        return true;
    return s > e;
}

bool bvSceneSetup::buildSetBody(QJsonObject &body) const
{
    QJsonObject channels, groups;
    for (auto it = m_edited.value(QStringLiteral("channel")).cbegin(); it != m_edited.value(QStringLiteral("channel")).cend(); ++it)
        channels.insert(it.key(), keep(it.value(), false));
    const QMap<QString, QJsonObject> g = m_edited.value(QStringLiteral("group"));
    for (auto it = g.cbegin(); it != g.cend(); ++it) {
        if (windowBackwards(it.value().value(QLatin1String("start_time")).toString(),
                            it.value().value(QLatin1String("end_time")).toString())) {
            Msg() << LoadStringFromID(484);
            return false;
        }
        groups.insert(it.key(), keep(it.value(), true));
    }
    body = QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("adSwitch"), m_bAdSwitch},
                                                            {QStringLiteral("ad_displayMode"), m_bDisplayMode},
                                                            {QStringLiteral("ad_seqTime"), m_nSeqTime},
                                                            {QStringLiteral("channel_info"), channels},
                                                            {QStringLiteral("group_info"), groups}}}};
    return true;
}

void bvSceneSetup::saveCCSetup()
{
    if (!m_pCurDevice)
        return;
    QJsonObject body;
    if (!buildSetBody(body))
        return;
    if (httpObj *http = m_pCurDevice->http())
        http->postAPI(QStringLiteral("/API/AI/Scenario/CC/Config/Set"), body, kSetIndex, kTimeoutSec, -1);
}

void bvSceneSetup::openCrossCountRule(int channelRow)
{
    // The cross-count rule page of the channel (built in the AI setup module) opens here in a
    // modal dialog titled with text 1573 and channelRow + 1; wired by the lead after merging.
    qDebug() << "scene cross-count rule of channel" << channelRow + 1 << "not wired yet";
}

void bvSceneSetup::openAlarmLinkage(bool group, int row)
{
    // The alarm linkage popup of the row (its controls are the AI alarm module's) opens here,
    // titled with text 1648 or 1573 and row + 1, and its values are written back into the row's
    // "grp_/chn_buzzer", "_latch_time" and "_alarm_out" when it ends; wired by the lead.
    qDebug() << "scene alarm linkage of" << (group ? "group" : "channel") << row + 1 << "not wired yet";
}
