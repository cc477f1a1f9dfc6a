// Saved views and view tours on the wall, talk to a whole device, its USB port, its manual
// alarm outputs, and a group handed to remote playback.
#include "preview/BvPreview.h"

#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "database/bvTreeItem.h"
#include "devices/DeviceIteminfo.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "model/bvChannelData.h"
#include "preview/BvPreview_form.h"
#include "preview/bvmanualAlarmWidget.h"
#include "preview/LivePageServices.h"
#include "sdkwrapper/devBase.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "videowindow/BvVideoScreen.h"
#include "widgets/dialogs/CheckCurrentPassword.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QJsonDocument>
#include <openssl/crypto.h>

#include <memory>
#include <QTimer>

namespace {

constexpr int kBvPreviewTourDwellUnitMs = 1000;
constexpr int kBvPreviewIpcType = 4;

// The set reply carries no success flag of its own: the device object reads it from the text.
void bvPreviewUsbSetReply(const char *text, int length, void *user)
{
    DeviceIteminfo::UsbSetCallBack(true, text, length, user);
}

}  // namespace

std::function<bool(DeviceIteminfo *)> &BvPreview::usbPasswordCheck()
{
    static std::function<bool(DeviceIteminfo *)> fn = [](DeviceIteminfo *dev) {
        // The box gets no expected password (it would compare in plain sight of timing); the
        // typed text is compared here in constant time with the device password.
        auto *check = new CheckCurrentPassword(nullptr, QString());
        Dialog_Base dialog(check, LoadStringFromID(912), nullptr);
        dialog.activateWindow();
        dialog.raise();
        if (dialog.exec() != 1)
            return false;
        std::unique_ptr<QObject> result(dialog.resultObject());
        auto *typed = qobject_cast<TypedTextResult *>(result.get());
        return typed && sameSecret(typed->text(), dev->Password);
    };
    return fn;
}

bool BvPreview::sameSecret(const QString &typed, const QString &expected)
{
    const QByteArray a = typed.toUtf8();
    const QByteArray b = expected.toUtf8();
    return !b.isEmpty() && a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// ---- views ----------------------------------------------------------------------------------

void BvPreview::applyView(int screenIndex, const ViewChMap &chs)
{
    m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
    bvTreeModel *model = bvTreeServices::treeModel();
    QMap<bvChannelData *, qint64> windows;
    for (auto it = chs.begin(); it != chs.end(); ++it) {
        bvChannelData *ch = model ? model->getChForID(it.value().ChID) : nullptr;
        if (!ch)
            continue;
        ch->m_streamType = it.value().ViewChStream;
        // A channel listed twice keeps its last, highest window.
        windows.insert(ch, it.key());
    }
    switchScreenLayout(screenIndex);
    m_pVideoScreen->openChannelsForView(windows);
}

void BvPreview::OnSwitchScreenViewRsp(BvView *view)
{
    if (!view)
        return;
    m_pCurView = view;
    applyView(view->ScreenIndex, view->m_chs);
}

void BvPreview::openViewDbClick(bvTreeItem *item)
{
    if (!item)
        return;
    m_pCurViewItem = item;
    applyView(item->ScreenIndex, item->m_chs);
}

void BvPreview::openCruiseForView(BvView *view)
{
    if (!view)
        return;
    OnSwitchScreenViewRsp(view);
    m_pTourTimer->start(view->Time * kBvPreviewTourDwellUnitMs);
}

void BvPreview::OnAddViewClicked()
{
    bvTreeItem item;
    item.type = bvTreeItem::View;
    item.ScreenIndex = m_nCurLayoutIndex;
    m_pVideoScreen->getOpenChAndVideoIndex(item.m_chs);
    ui->m_pListView->addoralter(&item, 2);
}

// ---- view tours -----------------------------------------------------------------------------

void BvPreview::stopTour()
{
    m_bTourRunning = false;
    m_pVideoScreen->SetCuriseStatus(false);
    ui->m_pComSwitch->setEnabled(true);
    m_pTourTimer->stop();
    setButtonPicture(ui->m_pBtnAutoSwitchScreen, QStringLiteral("preview/auto-switch-screen"), 6);
    const qint64 id = ui->m_pComSwitch->currentData().toLongLong();
    if (m_allCruiseStrategy.contains(id))
        m_allCruiseStrategy[id] = false;
}

void BvPreview::OnSwitchBtnClick()
{
    if (m_bTourRunning) {
        stopTour();
        return;
    }
    if (m_services.instantPlaybackRuns(m_pVideoScreen)) {
        showToast(1298);
        return;
    }
    m_bTourRunning = true;
    m_pVideoScreen->SetCuriseStatus(true);
    ui->m_pComSwitch->setEnabled(false);
    setButtonPicture(ui->m_pBtnAutoSwitchScreen, QStringLiteral("preview/TourStop"), 6);
    const qint64 id = ui->m_pComSwitch->currentData().toLongLong();
    if (id == -1) {
        confirm(887, 312);
        stopTour();
        return;
    }
    BvCruisePlan *plan = nullptr;
    const QList<BvCruisePlan *> plans = tourPlans();
    for (BvCruisePlan *p : plans) {
        if (p && p->ID == id)
            plan = p;
    }
    if (!plan) {
        stopTour();
        return;
    }
    // The tour runs on its own copies: the plan editor may change or drop the plan's views.
    qDeleteAll(m_ownedTourViews);
    m_ownedTourViews.clear();
    for (BvView *v : plan->m_views) {
        if (v)
            m_ownedTourViews << new BvView(*v);
    }
    m_tourViews = m_ownedTourViews;
    if (m_tourViews.isEmpty()) {
        stopTour();
        return;
    }
    m_nTourViewIndex = 0;
    if (m_allCruiseStrategy.contains(id))
        m_allCruiseStrategy[id] = true;
    OnSwitchScreenViewRsp(m_tourViews.first());
    m_pTourTimer->start(m_tourViews.first()->Time * kBvPreviewTourDwellUnitMs);
}

void BvPreview::OnTimeOut()
{
    m_pTourTimer->stop();
    if (m_tourViews.isEmpty())
        return;
    ++m_nTourViewIndex;
    if (m_nTourViewIndex >= m_tourViews.size())
        m_nTourViewIndex = 0;
    BvView *view = m_tourViews.at(m_nTourViewIndex);
    OnSwitchScreenViewRsp(view);
    m_pTourTimer->start(view->Time * kBvPreviewTourDwellUnitMs);
}

void BvPreview::OnPlanOPRsp(qint64 id, QString name, int op)
{
    QComboBox *list = ui->m_pComSwitch;
    if (op == 0) {
        if (list->count() == 1 && list->itemData(0).toLongLong() == -1) {
            list->removeItem(0);
            if (!m_allCruiseStrategy.isEmpty())
                m_allCruiseStrategy.erase(m_allCruiseStrategy.begin());
        }
        list->addItem(name, id);
        m_allCruiseStrategy.insert(id, false);
        return;
    }
    const int row = list->findData(id);
    if (op == 1) {
        if (row >= 0)
            list->setItemText(row, name);
        return;
    }
    if (row >= 0)
        list->removeItem(row);
    if (list->count() == 0)
        list->addItem(LoadStringFromID(158), qint64(-1));
}

// ---- device talk, USB, manual alarm, playback -----------------------------------------------

void BvPreview::endDevTalk(DeviceIteminfo *dev)
{
    if (!dev)
        return;
    if (dev->m_pDevTalk)
        m_services.stopDevTalk(dev, dev->m_pDevTalk);
    dev->m_pDevTalk = nullptr;
    s_bOpenDevTalk = false;
    setButtonPicture(ui->m_pBtnDevTalk, QStringLiteral("preview/DevTalkOff"), 6);
}

void BvPreview::openDevTalkForDev(DeviceIteminfo *dev)
{
    if (!dev)
        return;
    if (dev->m_pDevTalk) {
        endDevTalk(dev);
        return;
    }
    int mode = 0;
    BvDevParamWrap *wrap = dev->paramWrap();
    QJsonObject request{{"talk mode", wrap ? wrap->getDevTalkMode(mode, -1) : QString()},
                        {"enable aec", true},
                        {"sample rate", 8000}};
    if (dev->DevType == kBvPreviewIpcType)
        request.insert(QStringLiteral("channel"), 0);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    void *handle = m_services.startDevTalk(dev, json, this);
    dev->m_pDevTalk = handle;
    s_bOpenDevTalk = handle != nullptr;
    if (!handle) {
        showToast(169);
        return;
    }
    setButtonPicture(ui->m_pBtnDevTalk, QStringLiteral("preview/DevTalkOn"), 6);
}

void BvPreview::devUSBControl()
{
    DeviceIteminfo *dev = currentTreeDevice();
    if (!dev)
        return;
    connect(dev, &DeviceIteminfo::SetUsbJsonData, this, &BvPreview::setUsbJsonRes, Qt::UniqueConnection);
    if (!usbPasswordCheck() || !usbPasswordCheck()(dev))
        return;
    // The tree asks the device for the port's state whenever its menu opens on the device.
    const bool portOn = ui->m_pGroupTree->mobileDevSwitchState();
    m_strUsbState = portOn ? QStringLiteral("0") : QStringLiteral("1");
    const QJsonObject body{{"msgType", "setMobileDevInfo"}, {"data", QJsonObject{{"MobileDevEnable", m_strUsbState}}}};
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Indented);
    devBase *conn = dev->conn();
    if (!conn)
        return;
    async_set_json_param param{};
    param.json = json.constData();
    param.length = uint32_t(json.size());
    // The device is named by its delivery id, never by its address.
    param.user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(dev)));
    param.callback = &bvPreviewUsbSetReply;
    conn->startAsyncSetJson(&param);
}

void BvPreview::setUsbJsonRes(bool ok)
{
    if (ok)
        showToast(m_strUsbState == QLatin1String("1") ? 1259 : 1260);
    else
        showToast(m_strUsbState == QLatin1String("0") ? 1261 : 1262);
}

void BvPreview::onBtnManualAlarmClicked(DeviceIteminfo *pdev)
{
    if (singleDeviceMode())
        pdev = loginDevice();
    if (!pdev)
        return;
    if (pdev->m_IsHttps == 2) {
        showToast(2032);
        return;
    }
    if (m_services.showManualAlarmOutputs(pdev))
        return;
    auto *panel = new bvmanualAlarmWidget(pdev);
    Dialog_Base dialog(panel, LoadStringFromID(2031), nullptr);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
}

void BvPreview::OnPlayback()
{
    if (!m_pTreeProxy)
        return;
    const QModelIndex source = groupMenuSource();
    bvItemData *node = bvTreeModel::objectTypeFromIndex(source) == 3 ? bvTreeModel::objectPointFromIndex(source) : nullptr;
    m_services.playbackGroup(node);
}
