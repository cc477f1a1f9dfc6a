#include "faceui/BvFaceConfigDeviceDialog.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "face/FaceOperateObj.h"
#include "faceui/BvApplyToDeviceDelegate.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/FaceLibraryRules.h"
#include "faceui/FaceWait.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kMsgId[] = "FaceConfigDeviceDialog_Config_VMS";
// As in the person dialog: a checked device that is offline or has no face client cannot be
// reached; only devices that announce face operations are listed.
constexpr int kUnreachable = 13381;
const char kComplete[] = "Delete complete";
const char kFailed[] = "Delete failed";
constexpr int kDeleting = 1848;
constexpr int kDeleteRefused = 1425;
constexpr int kNoDevice = 485;

}  // namespace

std::function<void(int)> &BvFaceConfigDeviceDialog::toastHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void BvFaceConfigDeviceDialog::toast(int textId)
{
    if (toastHook())
        toastHook()(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
}

QList<DeviceIteminfo *> BvFaceConfigDeviceDialog::devices()
{
    QList<DeviceIteminfo *> all = DeviceObjectServices::registry().allDevices();
    all.removeAll(nullptr);
    std::sort(all.begin(), all.end(), [](DeviceIteminfo *a, DeviceIteminfo *b) { return a->ID < b->ID; });
    return all;
}

QJsonObject BvFaceConfigDeviceDialog::removeRequest(const QList<QJsonObject> &faces)
{
    // Each record as the device listed it.
    QJsonArray list;
    for (const QJsonObject &f : faces)
        list.append(f);
    return QJsonObject{{"msgType", "AI_deleteFaces"},
                       {"data", QJsonObject{{"MsgId", kMsgId}, {"Count", list.size()}, {"FaceInfo", list}}}};
}

BvFaceConfigDeviceDialog::BvFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *device) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvFaceConfigDeviceDialog"));
    // Wide enough for the table's four columns (800 px): at 600 px the result column, the only
    // place that says how each device did, lay outside the view. The dialog frame sizes its
    // content to the content's hints, so the width is a minimum.
    resize(840, 254);
    setMinimumWidth(840);
    m_devId = device ? quint64(device->ID) : 0;
    // The dialog's own timer ends the wait, so the rows still out are told; the indicator's guard
    // lies beyond it.
    m_wait = new FaceWait(kWaitMs + 5000, this);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kWaitMs);
    connect(m_timer, &QTimer::timeout, this, &BvFaceConfigDeviceDialog::stopWaitForDialg);
    m_model = new BvApplyToDeviceModel(this);
    m_model->currentDeviceId = m_devId;

    auto *v = new QVBoxLayout(this);
    m_pViewDev = new QTableView(this);
    m_pViewDev->setObjectName(QStringLiteral("m_pViewDev"));
    m_pViewDev->setFocusPolicy(Qt::NoFocus);
    m_pViewDev->horizontalHeader()->setFixedHeight(30);
    m_pViewDev->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pViewDev->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pViewDev->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pViewDev->verticalHeader()->hide();
    m_pViewDev->setModel(m_model);
    m_pViewDev->setItemDelegate(new BvApplyToDeviceDelegate(m_pViewDev));
    const int widths[] = {100, 100, 300, 300};
    for (int c = 0; c < 4; ++c)
        m_pViewDev->setColumnWidth(c, widths[c]);
    m_pViewDev->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(m_pViewDev);
    auto *row = new QHBoxLayout;
    row->addStretch();
    m_pBtnOk = new QPushButton(LoadStringFromID(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnOk->setMinimumWidth(60);
    row->addWidget(m_pBtnOk);
    v->addLayout(row);
    m_pHeaderChkBox = new QCheckBox(m_pViewDev->horizontalHeader());
    m_pHeaderChkBox->setTristate(true);
    m_pHeaderChkBox->setMinimumSize(20, 20);
    m_pHeaderChkBox->move(6, 6);
    m_pHeaderChkBox->setCheckState(Qt::Unchecked);

    connect(m_pBtnOk, &QPushButton::clicked, this, &BvFaceConfigDeviceDialog::OnBtnOkClick);
    connect(this, &BvFaceConfigDeviceDialog::headerViewStateChange, m_model, &BvApplyToDeviceModel::headerViewStateToTable);
    connect(m_pHeaderChkBox, &QCheckBox::clicked, this, &BvFaceConfigDeviceDialog::headerCheckBoxRsp);
    connect(m_model, &BvApplyToDeviceModel::checkStateToHeaderView, this, &BvFaceConfigDeviceDialog::tableItemChangedRsp);
    m_model->init(devices());
}

BvFaceConfigDeviceDialog::~BvFaceConfigDeviceDialog()
{
    for (const QMetaObject::Connection &c : qAsConst(m_failures))
        disconnect(c);
    m_wait->close();
}

bool BvFaceConfigDeviceDialog::waiting() const { return m_wait->isOpen(); }

QStringList BvFaceConfigDeviceDialog::results() const
{
    QStringList out;
    for (const ApplyToDevice &r : m_model->rowsList())
        out << r.result;
    return out;
}

void BvFaceConfigDeviceDialog::tableItemChangedRsp(int state) { showApplyHeaderState(m_pHeaderChkBox, state); }

void BvFaceConfigDeviceDialog::headerCheckBoxRsp() { emit headerViewStateChange(applyHeaderClicked(m_pHeaderChkBox)); }

void BvFaceConfigDeviceDialog::OnBtnOkClick()
{
    QList<DeviceIteminfo *> targets;
    for (int row : m_model->getChkLs()) {
        const ApplyToDevice &r = m_model->rowsList().at(row);
        DeviceIteminfo *d = nullptr;
        for (DeviceIteminfo *x : devices())
            if (quint64(x->ID) == r.deviceId)
                d = x;
        if (!r.usable || !d || !d->m_bLogined || !FaceOperateObj::ofDevice(d)) {
            m_model->setResult(row, LoadStringFromID(kUnreachable));
            continue;
        }
        if (!targets.contains(d) && !m_deleted.contains(r.deviceId))
            targets << d;
    }
    if (targets.isEmpty() && !m_deleted.isEmpty())
        return;  // every checked device is done already
    if (targets.isEmpty()) {
        // Nothing goes out, so there is nothing to wait for.
        toast(kNoDevice);
        return;
    }
    const QJsonObject request = removeRequest(m_listFaces);
    if (m_pending.isEmpty())
        m_roundFailed = false;
    for (DeviceIteminfo *d : targets) {
        const quint64 id = quint64(d->ID);
        // A device still answering the last press is not asked twice: a second removal of the
        // same persons would answer "not found" and could overtake the first.
        if (m_pending.contains(id))
            continue;
        FaceOperateObj *client = FaceOperateObj::ofDevice(d);
        connect(client, &FaceOperateObj::FaceConfigFaceReq, this, &BvFaceConfigDeviceDialog::OnFaceConfigFaceReq,
                Qt::UniqueConnection);
        disconnect(m_failures.value(id));
        m_failures.insert(id, connect(client, &FaceOperateObj::Req_Failed, this, [this, id] { finish(id, false); }));
        m_pending.insert(id);
        m_model->setResultFor(id, LoadStringFromID(kDeleting));
        if (!FaceOperateObj::sendRequest(d, QStringLiteral("/API/AI/Faces/Remove"), request, kRemoveIndex))
            finish(id, false);
    }
    if (!m_pending.isEmpty()) {
        m_wait->open();
        m_timer->start();
    }
}

void BvFaceConfigDeviceDialog::OnFaceConfigFaceReq(QJsonObject reply, QObject *device)
{
    auto *dev = qobject_cast<DeviceIteminfo *>(device);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (!dev || data.value(QStringLiteral("MsgId")).toString() != QLatin1String(kMsgId))
        return;
    // One result per person; a missing list is the device's plain success. Any refused person
    // fails the device's row.
    const QJsonValue results = data.value(QStringLiteral("Result"));
    const bool ok = results.isUndefined() || results.isNull() || FaceLibraryRules::allZero(results);
    finish(quint64(dev->ID), ok);
}

void BvFaceConfigDeviceDialog::finish(quint64 deviceId, bool ok)
{
    if (!m_pending.remove(deviceId))
        return;
    if (!ok)
        toast(kDeleteRefused);
    else
        m_deleted.insert(deviceId);
    m_roundFailed = m_roundFailed || !ok;
    m_model->setResultFor(deviceId, QString::fromLatin1(ok ? kComplete : kFailed));
    m_pViewDev->viewport()->update();
    if (m_pending.isEmpty()) {
        stopWaitForDialg();
        // Every device asked deleted the persons: the work is done, so the dialog ends (its
        // opener reloads its list). With a failure it stays, showing which row failed.
        if (!m_roundFailed)
            emit doneRequest(1, nullptr);
    }
}

void BvFaceConfigDeviceDialog::stopWaitForDialg()
{
    m_timer->stop();
    m_wait->close();
    // A device that never answered stays at "Deleting..." no longer than the wait.
    for (quint64 id : m_pending)
        m_model->setResultFor(id, QString::fromLatin1(kFailed));
    m_roundFailed = m_roundFailed || !m_pending.isEmpty();
    m_pending.clear();
}
