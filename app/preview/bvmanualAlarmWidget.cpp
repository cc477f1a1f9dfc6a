/*
 * Fills a list with one switch row per alarm output and exchanges the states with the device over
 * HTTP. getManualInfo and BtnAlarmStateChange post requests tagged Read and Write, and
 * analyseManualinfo uses the same tag to tell the answers apart. Rows are made from the Read
 * answer and kept in m_mapItems by output name. That map is the shared state: a flip collects the
 * data to send from it, and ManualAlarmRes finds the rows to update in it.
 */
#include "preview/bvmanualAlarmWidget.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QDebug>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>

#include <algorithm>

bvManualItem::bvManualItem(QString name, bool state, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(356, 46);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QMargins m = grid->contentsMargins();
    grid->setContentsMargins(9, m.top(), m.right(), m.bottom());
    m_pLabel = new QLabel(name, this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pSwitch = new BvAlarmConfigBtn(this);
    m_pSwitch->setObjectName(QStringLiteral("frame"));
    m_pSwitch->setFrameShape(QFrame::StyledPanel);
    m_pSwitch->setFrameShadow(QFrame::Raised);
    grid->addWidget(m_pLabel, 0, 0);
    grid->addWidget(m_pSwitch, 0, 1);
    // Set before the change signal is connected, so building a row sends nothing.
    m_pSwitch->setBtnStatus(state);
    connect(m_pSwitch, &BvAlarmConfigBtn::statusChange, this, &bvManualItem::sendAlarmChange);
}

void bvManualItem::getItemInfo(QString &name, bool &state) const
{
    name = m_pLabel->text();
    state = m_pSwitch->getBtnStatus();
}

// The switch is already connected here, so a change signal from it goes on as sendAlarmChange. A
// caller that only mirrors the device has to block the row's signals, as ManualAlarmRes does.
void bvManualItem::setBtnStatus(bool state)
{
    m_pSwitch->setBtnStatus(state);
}

std::function<void(int)> &bvmanualAlarmWidget::toastSink()
{
    // One sink shared by all panels; while it is empty, toast shows the message itself.
    static std::function<void(int)> sink;
    return sink;
}

bvmanualAlarmWidget::bvmanualAlarmWidget(DeviceIteminfo *device, QWidget *parent)
    : QWidget(parent), m_pDevice(device)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(250, 500);
    setMinimumSize(250, 500);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("listWidget"));
    grid->addWidget(m_pList, 0, 0);
    if (device) {
        connect(device, &DeviceIteminfo::sendHttpObjSigPreviewManualAlarm, this, &bvmanualAlarmWidget::analyseManualinfo);
        if (BvDevParamWrap *caps = device->paramWrap())
            connect(caps, &BvDevParamWrap::httpAlarmInfo, this, &bvmanualAlarmWidget::ManualAlarmRes);
    }
    // Asked for only after the signals are connected, so the answer has a receiver. Without a
    // device or its HTTP object nothing is sent and the list stays empty.
    getManualInfo();
}

void bvmanualAlarmWidget::toast(int textId)
{
    if (toastSink())
        toastSink()(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);  // the panel only reports failures
}

void bvmanualAlarmWidget::getManualInfo()
{
    if (!m_pDevice || !m_pDevice->http())
        return;
    m_pDevice->http()->postAPI(QStringLiteral("/API/PreviewChannel/ManualAlarm/Get"), QJsonObject{{"version", "1.0"}},
                               Read, kHttpTimeoutSec, -1);
}

// Names without "CH" come first, then those with it, each group in text order: "Out1", "CH1",
// "CH10", "CH2". Equal names compare false both ways, as std::sort requires.
bool bvmanualAlarmWidget::SortManualData(const _ManualAlarmInfo &a, const _ManualAlarmInfo &b)
{
    const bool aCh = a.name.contains(QLatin1String("CH"));
    const bool bCh = b.name.contains(QLatin1String("CH"));
    if (aCh != bCh)
        return !aCh;
    return a.name < b.name;
}

void bvmanualAlarmWidget::addAllItem(QList<_ManualAlarmInfo> items)
{
    std::sort(items.begin(), items.end(), &bvmanualAlarmWidget::SortManualData);
    for (const _ManualAlarmInfo &i : qAsConst(items))
        addlistItemsub(i.name, i.bopen);
}

void bvmanualAlarmWidget::addlistItemsub(QString name, bool state)
{
    auto *row = new bvManualItem(name, state, m_pList);
    auto *item = new QListWidgetItem(m_pList);
    // A new item has no size hint of its own, and one with no valid width is dropped: the row
    // then took an empty item's height, which cut the switch and hid the name.
    item->setSizeHint(QSize(row->sizeHint().width(), 40));
    connect(row, &bvManualItem::sendAlarmChange, this, &bvmanualAlarmWidget::BtnAlarmStateChange);
    // The item must already be in the list, which its constructor sees to. The list then owns the
    // row widget; m_mapItems only points to it.
    m_pList->setItemWidget(item, row);
    m_mapItems.insert(name, row);
}

void bvmanualAlarmWidget::BtnAlarmStateChange()
{
    if (!m_pDevice || !m_pDevice->http())
        return;
    QJsonObject data;
    // States are read from the switches at this moment, so the one just flipped is included with
    // its new value.
    for (auto it = m_mapItems.cbegin(); it != m_mapItems.cend(); ++it) {
        QString name;
        bool state = false;
        it.value()->getItemInfo(name, state);
        data.insert(name, state);
    }
    m_pDevice->http()->postAPI(QStringLiteral("/API/PreviewChannel/ManualAlarm/Set"),
                               QJsonObject{{"version", "1.0"}, {"data", data}}, Write, kHttpTimeoutSec, -1);
}

void bvmanualAlarmWidget::analyseManualinfo(int index, QJsonObject reply, int res)
{
    // Answers with another index are not for this panel.
    if (index != Read && index != Write)
        return;
    const bool ok = res == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success");
    if (!ok) {
        toast(index == Read ? 2033 : 2034);
        return;
    }
    if (index == Write) {
        qDebug() << LoadStringFromID(2036);
        return;
    }
    m_mapItems.clear();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.isEmpty()) {
        toast(2035);
        return;
    }
    QList<_ManualAlarmInfo> outputs;
    // A value that is not a JSON boolean counts as off.
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        outputs.append({it.key(), it.value().toBool()});
    addAllItem(outputs);
}

// Follows data, alarm_list and alarm_out_state down to objects of name and state, such as {"CH1":
// true}. A missing level reads as an empty array or object, so the loops just do not run.
void bvmanualAlarmWidget::ManualAlarmRes(QJsonObject message)
{
    const QJsonArray alarms = message.value(QLatin1String("data")).toObject().value(QLatin1String("alarm_list")).toArray();
    for (const QJsonValue &alarm : alarms) {
        const QJsonArray states = alarm.toObject().value(QLatin1String("alarm_out_state")).toArray();
        for (const QJsonValue &entry : states) {
            const QJsonObject o = entry.toObject();
            for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
                // The map gives null for an output that has no row, for instance before the Read
                // answer has arrived.
                bvManualItem *row = m_mapItems.value(it.key());
                if (!row)
                    continue;
                // Blocking the row, not the switch, stops sendAlarmChange. Otherwise a state
                // reported by the device could be posted straight back to it. The former blocking
                // state is restored afterwards.
                const bool blocked = row->blockSignals(true);
                row->setBtnStatus(it.value().toBool());
                row->blockSignals(blocked);
            }
        }
    }
}
