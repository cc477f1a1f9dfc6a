// The live-view page's main road: channels opened, selected and closed from the tree or the
// channel list, layouts and pages, stream types of one channel, a group or every window, the
// left panel's controls and the pause and resume of the windows when the page is left.
#include "preview/BvPreview.h"

#include "base/ResFun.h"
#include "comm/BvDevParamWrap.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvNodeEnv.h"
#include "preview/BvPreview_form.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int kBvPreviewGroupNode = 3;
constexpr int kBvPreviewChannelNode = 4;

}  // namespace

bvChannelData *BvPreview::treeChannel(const QModelIndex &proxyIndex) const
{
    if (!m_pTreeProxy || !proxyIndex.isValid())
        return nullptr;
    const QModelIndex source = m_pTreeProxy->mapToSource(proxyIndex);
    if (bvTreeModel::objectTypeFromIndex(source) != kBvPreviewChannelNode)
        return nullptr;
    return qobject_cast<bvChannelData *>(bvTreeModel::objectPointFromIndex(source));
}

bvChannelData *BvPreview::listChannel(int row) const
{
    DeviceIteminfo *dev = loginDevice();
    if (!dev || row < 0)
        return nullptr;
    QList<bvChannelData *> chs;
    dev->getChsForDev(chs, -1);
    return chs.value(row, nullptr);
}

QModelIndex BvPreview::groupMenuSource() const
{
    // The node the menu was opened on: windows stopped meanwhile (a Close All's own, a device's)
    // move the tree's current row to the selected window's channel.
    const QModelIndex menu = ui->m_pGroupTree->menuIndex();
    if (menu.isValid())
        return menu;
    return m_pTreeProxy ? m_pTreeProxy->mapToSource(ui->m_pGroupTree->currentIndex()) : QModelIndex();
}

bvChannelData *BvPreview::menuChannel() const
{
    // The row the menu was opened on, not the current row: a right click need not move it, and
    // windows selected meanwhile move it to their channels.
    const QModelIndex source = groupMenuSource();
    if (bvTreeModel::objectTypeFromIndex(source) != kBvPreviewChannelNode)
        return nullptr;
    return qobject_cast<bvChannelData *>(bvTreeModel::objectPointFromIndex(source));
}

QList<bvChannelData *> BvPreview::currentGroupChannels(bool *isGroup) const
{
    *isGroup = false;
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!m_pTreeProxy || !model)
        return {};
    const QModelIndex source = groupMenuSource();
    if (bvTreeModel::objectTypeFromIndex(source) != kBvPreviewGroupNode)
        return {};
    auto *group = qobject_cast<bvGroupData *>(bvTreeModel::objectPointFromIndex(source));
    if (!group)
        return {};
    *isGroup = true;
    // A custom group holds copies of channels; a device's group its own channels.
    return model->getAllChannel(group, group->m_groupType == 2 ? 1 : 2);
}

DeviceIteminfo *BvPreview::currentTreeDevice() const
{
    if (!m_pTreeProxy)
        return nullptr;
    const QModelIndex source = groupMenuSource();
    if (bvTreeModel::objectTypeFromIndex(source) != kBvPreviewGroupNode)
        return nullptr;
    bvItemData *node = bvTreeModel::objectPointFromIndex(source);
    return node ? bvNodeEnv::groupDevice(node->m_id) : nullptr;
}

// Plays the channel in the page's wall, or maximises/restores the window that already plays it.
// anyWall: the list road looks at the first window whatever wall it is in.
void BvPreview::playChannel(bvChannelData *ch, bool anyWall)
{
    if (!ch)
        return;
    for (PreviewVideo *video : PreviewMap::getPreviewVideo(ch)) {
        if (!video)
            continue;
        auto *wall = qobject_cast<BvVideoScreen *>(video->getVideoScreen());
        if (!anyWall && wall != m_pVideoScreen)
            continue;
        if (video->isPlaying()) {
            hideControlBar(wall);
            if (wall)
                wall->maxmizeOrRestoreVideo(false);
            return;
        }
        break;
    }
    m_pVideoScreen->openChannel(ch);
    const QList<PreviewVideo *> shown = PreviewMap::getPreviewVideo(ch);
    if (!shown.isEmpty() && shown.first())
        doCurVideoStatusChanged(m_pVideoScreen->selectedFrame());
}

void BvPreview::OnTreeItemDbClick(QModelIndex index) { playChannel(treeChannel(index), false); }

void BvPreview::OnChListItemDbClick(QListWidgetItem *item)
{
    if (item)
        playChannel(listChannel(ui->m_pListCh->row(item)), true);
}

void BvPreview::selectWindowOf(bvChannelData *ch)
{
    PreviewVideo *video = nullptr;
    for (PreviewVideo *v : PreviewMap::getPreviewVideo(ch)) {
        if (v) {
            video = v;
            break;
        }
    }
    auto *wall = video ? qobject_cast<BvVideoScreen *>(video->getVideoScreen()) : nullptr;
    if (!video || !wall) {
        m_pVideoScreen->setSelectedVideo(nullptr);
        hideControlBar(m_pVideoScreen);
        return;
    }
    if (wall != m_pVideoScreen) {
        m_pVideoScreen->setSelectedVideo(nullptr);
        hideControlBar(m_pVideoScreen);
    }
    wall->setSelectedVideo(video->frame());
    hideControlBar(wall);
}

void BvPreview::syncCurrentVideo(QModelIndex index)
{
    bvChannelData *ch = treeChannel(index);
    if (!ch) {
        m_pVideoScreen->setSelectedVideo(nullptr);
        hideControlBar(m_pVideoScreen);
        return;
    }
    selectWindowOf(ch);
}

void BvPreview::OnChListItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    if (bvChannelData *ch = listChannel(ui->m_pListCh->row(item)))
        selectWindowOf(ch);
    else
        m_pVideoScreen->setSelectedVideo(nullptr);
}

void BvPreview::doOpenAllClicked()
{
    if (singleDeviceMode())
        m_pVideoScreen->openDevAllPreview(false, false);
    else
        m_pVideoScreen->openAllPreview();
}

void BvPreview::openAllChannel()
{
    if (!m_pTreeProxy)
        return;
    const QModelIndex source = groupMenuSource();
    if (bvTreeModel::objectTypeFromIndex(source) == kBvPreviewGroupNode)
        m_pVideoScreen->openGroupRequest(bvTreeModel::objectPointFromIndex(source));
}

void BvPreview::closeAllChannel()
{
    bool isGroup = false;
    const QList<bvChannelData *> chs = currentGroupChannels(&isGroup);
    if (!isGroup)
        return;
    // The node is taken now: each window stopped below selects the tree row of the selected
    // window's channel again, which may be another device's.
    const QModelIndex source = groupMenuSource();
    const bvItemData *node = bvTreeModel::objectPointFromIndex(source);
    for (bvChannelData *ch : chs) {
        for (PreviewVideo *video : PreviewMap::getPreviewVideo(ch)) {
            if (video && video->frame())
                video->frame()->stopPreview(true);
        }
    }
    // The node's windows of the layout that show nothing go too (waiting for their device, or
    // emptied by it): a restore does not place them later, nor the exit save them. The node's
    // channel list leaves out those of a device that has not logged in yet; its tree does not.
    const auto under = [node](const bvItemData *item) {
        for (; item; item = item->parentItem())
            if (item == node)
                return true;
        return false;
    };
    for (PreviewVideoFrame *f : m_pVideoScreen->frames())
        if (f->layoutChannel() && (chs.contains(f->layoutChannel()) || under(f->layoutChannel())))
            f->stopPreview(true);
    hideControlBar(m_pVideoScreen);
    if (m_pVideoScreen->isAllPreviewStop())
        setSoundButtonOff();
}

void BvPreview::doStopAllClicked()
{
    m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void BvPreview::showLayoutMenu()
{
    if (!singleDeviceMode())
        m_pLayoutMenu->setLayoutNums(128);
    m_pLayoutMenu->adjustSize();
    const QPoint topLeft = ui->m_pControlBar->mapToGlobal(ui->m_pBtnLayout->geometry().topLeft());
    m_pLayoutMenu->move(topLeft.x() + ui->m_pBtnLayout->width() - m_pLayoutMenu->width(),
                        topLeft.y() - m_pLayoutMenu->height());
    if (!singleDeviceMode())
        m_pLayoutMenu->ShowCustomLayout();
    m_pLayoutMenu->show();
}

void BvPreview::HideLayoutMenu() { m_pLayoutMenu->hide(); }

void BvPreview::OnSwitchScaleChange(int index)
{
    m_pVideoScreen->OnSwitchVideoScale(index);
}

void BvPreview::switchScreenLayout(int index)
{
    DeviceIteminfo *dev = singleDeviceMode() ? loginDevice() : nullptr;
    if (dev) {
        const bool quirks = edition()(Edition::ModelQuirks);
        BvDevParamWrap *wrap = dev->paramWrap();
        const QString model = deviceModel(dev);
        int maxMain = 0;
        if (wrap && wrap->isLimitPreviewMainStream(maxMain)) {
            if (m_layoutWindowCounts.value(index, 0) > maxMain)
                ui->m_pBtnMainStream->setEnabled(false);
            else if (!(quirks && dev->m_nLoginStatus == 14))
                ui->m_pBtnMainStream->setEnabled(true);
            else if (wrap)
                ui->m_pBtnMainStream->setEnabled(isModelP735(model));
        }
        if (quirks && wrap && !isModelP735(model) && wrap->isSupport4KType()) {
            if (index != 0) {
                ui->m_pBtnSubStream->click();
                ui->m_pBtnMainStream->setEnabled(false);
            } else {
                ui->m_pBtnMainStream->setEnabled(true);
            }
        }
    }
    BvVideoScreenLayout *layout = BvVideoScreenLayoutManager::instance()->getLayout(index);
    if (!layout)
        return;  // an index outside the catalogue changes nothing
    m_nCurLayoutIndex = index;
    m_pVideoScreen->setLayout(*layout);
}

void BvPreview::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QFrame::keyPressEvent(event);
        return;
    }
    const int page = ui->m_pEditPage->text().toInt();
    if (page != 0)
        m_pVideoScreen->turnToPage(page - 1);
    else
        showToast(195);
    event->ignore();
}

// Writes the channel's stored stream type (multi-device mode) and switches its windows.
// Answers false when the database refused the write.
bool BvPreview::setChannelStream(bvChannelData *ch, int type)
{
    static const int kFailText[] = {237, 242, 239};
    if (!ch || type < 0 || type > 2)
        return false;
    DeviceIteminfo *dev = ch->getDevice();
    BvDevParamWrap *wrap = dev ? dev->paramWrap() : nullptr;
    const bool battery = type == 1 && wrap && wrap->isBatterypowered(ch->m_chNo);
    const quint64 stored = battery ? 0 : quint64(type);
    if (ch->m_streamType == quint64(type))
        return true;
    const quint64 old = ch->m_streamType;
    ch->m_streamType = stored;
    if (!singleDeviceMode() && !bvgroupChTable().modChannel(*ch)) {
        ch->m_streamType = old;
        showToast(kFailText[type]);
        return false;
    }
    for (PreviewVideo *video : PreviewMap::getPreviewVideo(ch)) {
        if (video)
            video->setStreamType(type);
    }
    return true;
}

void BvPreview::mainStream(bvChannelData *ch)
{
    if (!ch) {
        if (singleDeviceMode()) {
            ch = listChannel(ui->m_pListCh->currentRow());
            DeviceIteminfo *dev = loginDevice();
            // Only a device that limits its main streams has a maximum to reach: another one's
            // unset maximum of 0 would refuse the first main stream.
            int maxMain = 0;
            if (dev && dev->paramWrap() && dev->paramWrap()->isLimitPreviewMainStream(maxMain) &&
                PreviewVideo::mainStreamNum() == maxMain) {
                showToast(284);
                return;
            }
        } else {
            ch = menuChannel();
        }
    }
    setChannelStream(ch, 0);
}

void BvPreview::subStream(bvChannelData *ch)
{
    if (!ch)
        ch = singleDeviceMode() ? listChannel(ui->m_pListCh->currentRow()) : menuChannel();
    setChannelStream(ch, 1);
}

void BvPreview::mobileStream(bvChannelData *ch)
{
    if (!ch)
        ch = singleDeviceMode() ? listChannel(ui->m_pListCh->currentRow()) : menuChannel();
    setChannelStream(ch, 2);
}

void BvPreview::mainStreamAll()
{
    bool isGroup = false;
    for (bvChannelData *ch : currentGroupChannels(&isGroup))
        mainStream(ch);
}

void BvPreview::subStreamAll()
{
    bool isGroup = false;
    for (bvChannelData *ch : currentGroupChannels(&isGroup))
        subStream(ch);
}

void BvPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    const bool quirks = edition()(Edition::ModelQuirks);
    DeviceIteminfo *dev = singleDeviceMode() ? loginDevice() : nullptr;
    BvDevParamWrap *wrap = dev ? dev->paramWrap() : nullptr;
    const QString model = deviceModel(dev);
    const bool relay = dev && dev->m_nLoginStatus == 14;
    if (bLayoutOne) {
        if (!singleDeviceMode())
            return;
        if (quirks && relay) {
            if (!wrap || !isQuirkModel(model))
                return;
        }
        ui->m_pBtnMainStream->setEnabled(true);
        ui->m_pBtnMainStream->setChecked(true);
        return;
    }
    if (!singleDeviceMode()) {
        ui->m_pBtnSubStream->setChecked(true);
        return;
    }
    if (!dev)
        return;
    int maxMain = 0;
    if (wrap && wrap->isLimitPreviewMainStream(maxMain)) {
        if (m_layoutWindowCounts.value(m_nCurLayoutIndex, 0) > maxMain) {
            if (!(quirks && isModelP735(model)))
                ui->m_pBtnMainStream->setEnabled(false);
        } else if (!(quirks && relay)) {
            ui->m_pBtnMainStream->setEnabled(true);
        } else {
            ui->m_pBtnMainStream->setEnabled(isModelP735(model));
        }
    }
    if (quirks && wrap && wrap->isSupport4KType() && !isModelP735(model)) {
        ui->m_pBtnMainStream->setEnabled(false);
        ui->m_pBtnSubStream->click();
    }
    if (!(quirks && isModelP735(model)))
        ui->m_pBtnSubStream->setChecked(true);
}

void BvPreview::OnBtnShowOrHide()
{
    const QString svg = QStringLiteral("svg");
    if (ui->m_pLeftWidget->isHidden()) {
        ui->m_pLeftWidget->show();
        ui->m_pBtnShow->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/hide"), true, svg)));
    } else {
        ui->m_pLeftWidget->hide();
        ui->m_pBtnShow->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/show"), true, svg)));
    }
    m_pShowBtnTimer->start(100);
}

void BvPreview::OnLeftCurWidgetChange()
{
    QObject *from = sender();
    if (from == ui->m_pBtnGroup)
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetGroup);
    else if (from == ui->m_pBtnView)
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetView);
    else if (from == ui->m_pBtnPTZ)
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetPTZ);
}

void BvPreview::SearchFilter()
{
    if (!m_pTreeProxy)
        return;
    m_pTreeProxy->setRegExp(QRegExp(ui->m_FilterEdit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_pTreeProxy->update();
    ui->m_pGroupTree->expandAll();
}

void BvPreview::updataListChnName(QList<bvChannelData *> channels) { ui->m_pListCh->updataChannelName(channels); }

int BvPreview::getFaceWidgetXPos() { return m_pVideoScreen ? m_pVideoScreen->getFaceAlarmWidgetxPos() : 0; }

void BvPreview::openOrClosePreviewForPageChange(bool leaving)
{
    // Only showing the page again restarts the marked windows: a second leave (the page hidden
    // twice) leaves the paused ones paused instead of opening their streams behind it.

    for (PreviewVideoFrame *cell : m_pVideoScreen->frames()) {
        PreviewVideo *video = cell->video();
        if (!video || !cell->channel())
            continue;
        if (leaving && video->isPlaying()) {
            video->pausePlayer();
            video->m_bPageChangePaused = true;
        } else if (!leaving && video->m_bPageChangePaused) {
            video->m_bPageChangePaused = false;
            video->startPreview();
        }
    }
}

// The windows pause through BvWindBase::openOrClosePreview; this hook carries the sound.
void BvPreview::pageVisibilityChanged(bool hidden) { openOrCloseSoundForPageChange(hidden); }

void BvPreview::getLastStatus(MainViewStatus &status)
{
    status.screenIndex = m_nCurLayoutIndex;
    m_pVideoScreen->getLastStatus(status);
}

void BvPreview::restoreLastStatus(MainViewStatus &status)
{
    switchScreenLayout(status.screenIndex);
    m_pVideoScreen->restoreLayoutStatus(status);
}
