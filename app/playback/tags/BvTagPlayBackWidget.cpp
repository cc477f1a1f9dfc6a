#include "playback/tags/BvTagPlayBackWidget.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "playback/tags/BvPlaybackTagList.h"
#include "videowindow/PlaybackTagRequests.h"
#include "playback/tags/TagTableSetup.h"
#include "videowindow/tagInfoModel.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/delegates/BvTagdelegate.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

BvTagPlayBackWidget::Seams &BvTagPlayBackWidget::seams()
{
    static Seams s = [] {
        Seams d;
        d.runWait = [](BvTagPlayBackWidget *w) {
            auto *dialog = new WaitingDialog(nullptr, 1);
            w->m_pWait = dialog;
            dialog->Start();
            const QPoint origin = w->mapToGlobal(QPoint(0, 0));
            dialog->move(origin.x() + int(w->width() / 1.3) - dialog->width() / 2,
                         origin.y() + w->height() / 2 - dialog->height() / 2);
            dialog->exec();
        };
        return d;
    }();
    return s;
}

BvTagPlayBackWidget::BvTagPlayBackWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvTagPlayBackWidget"));
    resize(1106, 644);
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_pTable = new QTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    m_pPreLabel = new QLabel(this);
    m_pPreLabel->setObjectName(QStringLiteral("label"));
    m_pPostLabel = new QLabel(this);
    m_pPostLabel->setObjectName(QStringLiteral("label_2"));
    m_pPre = new BvXPComboBox(this);
    m_pPre->setObjectName(QStringLiteral("Precombox"));
    m_pPost = new BvXPComboBox(this);
    m_pPost->setObjectName(QStringLiteral("Postcombox"));
    for (BvXPComboBox *c : {m_pPre, m_pPost})
        c->setMinimumHeight(35);
    m_pPlayBtn = new SSPushButton(this);
    m_pPlayBtn->setObjectName(QStringLiteral("m_PlayRecordbtn"));
    m_pPlayBtn->setFixedSize(25, 25);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(m_pPlayBtn);
    grid->addWidget(m_pTable, 0, 0, 1, 2);
    grid->addWidget(m_pPreLabel, 1, 0);
    grid->addWidget(m_pPre, 1, 1);
    grid->addWidget(m_pPostLabel, 2, 0);
    grid->addWidget(m_pPost, 2, 1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    m_pPlayer = new Widget_Playback_Fisheye(this, 0);
    m_pPlayer->setObjectName(QStringLiteral("widget"));
    h->addLayout(grid, 3);
    h->addWidget(m_pPlayer, 7);
    connect(m_pPlayer, &Widget_Playback_Fisheye::getRecSuccess, this, &BvTagPlayBackWidget::sendRecSuccess);
    connect(m_pPlayBtn, &QPushButton::clicked, this, &BvTagPlayBackWidget::resetPlayVideo);
}

// Stop before delete: the wait ends and no answer reaches a gone pop-up.
BvTagPlayBackWidget::~BvTagPlayBackWidget()
{
    if (m_pDevice) {
        disconnect(m_pDevice, nullptr, this, nullptr);
    }
    StopWaitForDialg();
}

void BvTagPlayBackWidget::Init(tagInfoModel *model, DeviceIteminfo *device)
{
    m_pPreLabel->setText(tr("Pre-play"));
    m_pPostLabel->setText(tr("Post-play"));
    const QList<QPair<QString, int>> spans{{"5s", 5},     {"10s", 10},    {"30s", 30},    {"1Min", 60},
                                           {"2Min", 120}, {"5Min", 300}, {"10Min", 600}};
    for (BvXPComboBox *c : {m_pPre, m_pPost}) {
        c->clear();
        for (const auto &s : spans)
            c->addItem(s.first, s.second);
        c->setCurrentIndex(2);
    }
    m_pPlayBtn->setIconSize(QSize(20, 20));
    m_pPlayBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("playback/TagPlay"), true, QStringLiteral("svg")),
                               3, 20, 6, 0);
    if (!m_pWaitTimer) {
        m_pWaitTimer = new QTimer(this);
        m_pWaitTimer->setSingleShot(true);
        m_pWaitTimer->setInterval(kWaitMs);
        connect(m_pWaitTimer, &QTimer::timeout, this, &BvTagPlayBackWidget::StopWaitForDialg);
    }
    if (!m_pDelegate)
        m_pDelegate = new BvTagdelegate(this);
    m_pModel = model;
    setUpTagTable(m_pTable, model, m_pDelegate);
    if (m_pDevice)
        disconnect(m_pDevice, nullptr, this, nullptr);
    m_pDevice = device;
    if (device) {
        connect(device, &DeviceIteminfo::sendDelTagPlayBack, this, &BvTagPlayBackWidget::AnalyDelTag);
        connect(device, &DeviceIteminfo::sendModifyTagName, this, &BvTagPlayBackWidget::AnalyModify);
    }
    connect(m_pDelegate, &BvTagdelegate::SendOperatesig, this, &BvTagPlayBackWidget::OperateResult,
            Qt::UniqueConnection);
}

void BvTagPlayBackWidget::SetSearchCondition(bvChannelData *channel, const QDateTime &begin, const QDateTime &end)
{
    m_pPlayer->searchRecFile(channel, 0, begin, end);
    m_pPlayer->SetDisableLayout();
}

void BvTagPlayBackWidget::disConnectSuccessSig()
{
    disconnect(m_pPlayer, &Widget_Playback_Fisheye::getRecSuccess, this, &BvTagPlayBackWidget::sendRecSuccess);
}

QDateTime BvTagPlayBackWidget::tagMoment(const tagDevInfo_ &tag)
{
    return QDateTime(QDate::fromString(tag.date, QStringLiteral("MM/dd/yyyy")),
                     QTime::fromString(tag.time, QStringLiteral("hh:mm:ss")), Qt::LocalTime);
}

bvChannelData *BvTagPlayBackWidget::tagChannel(DeviceIteminfo *device, const tagDevInfo_ &tag)
{
    // The tree's own channels of the tag's device, else the device's (a device-list login).
    QList<bvChannelData *> channels;
    if (DeviceTreePort *tree = DeviceTreePort::instance())
        tree->getChsForDev(tag.deviceId, channels, tag.chNum, 2);
    if (channels.isEmpty() && device)
        device->getChsForDev(channels, tag.chNum);
    return channels.value(0);
}

void BvTagPlayBackWidget::playTag(const tagDevInfo_ &tag)
{
    bvChannelData *channel = tagChannel(m_pDevice, tag);
    const QDateTime moment = tagMoment(tag);
    if (!channel || !moment.isValid())
        return;
    const int pre = m_pPre->currentData().toInt();
    const int post = m_pPost->currentData().toInt();
    m_pPlayer->searchRecFile(channel, 0, moment.addSecs(-pre), moment.addSecs(post));
    m_pPlayer->SetDisableLayout();
}

void BvTagPlayBackWidget::OperateResult(int row, int col)
{
    if (!m_pModel || row < 0 || row >= m_pModel->rowCount())
        return;
    const tagDevInfo_ tag = m_pModel->getCurRowInfo(row);
    if (!tagChannel(m_pDevice, tag))
        return;
    const QPointer<BvTagPlayBackWidget> self(this);
    BvPlaybackTagList::Seams &dialogs = BvPlaybackTagList::seams();
    if (col == BvTagdelegate::PlayColumn) {
        m_pPlayer->ResetAllRocord();
        playTag(tag);
    } else if (col == BvTagdelegate::DeleteColumn) {
        if (!dialogs.confirmDelete || !dialogs.confirmDelete() || !self)
            return;
        m_tagKey = tag.key;
        emit sendModify(tag.tagName, tag.key);
        httpObj *http = m_pDevice ? m_pDevice->http() : nullptr;
        if (!http)
            return;
        http->postAPI(PlaybackTagRequests::kSetPath, PlaybackTagRequests::deleteBody(tag), PlaybackTagRequests::kDelete,
                      PlaybackTagRequests::kTimeoutSec, -1);
        StartWaitForDialg();
    } else if (col == BvTagdelegate::EditColumn) {
        QString name;
        if (!dialogs.rename || !dialogs.rename(tag.channel, tag.time, tag.tagName, &name) || !self)
            return;
        m_tagKey = tag.key;
        m_newTagName = name;
        emit sendModify(name, tag.key);
        httpObj *http = m_pDevice ? m_pDevice->http() : nullptr;
        if (!http)
            return;
        http->postAPI(PlaybackTagRequests::kSetPath, PlaybackTagRequests::renameBody(tag, name),
                      PlaybackTagRequests::kRename, PlaybackTagRequests::kTimeoutSec, -1);
        StartWaitForDialg();
    }
}

void BvTagPlayBackWidget::AnalyDelTag(int, QJsonObject, int)
{
    m_pPlayer->ResetAllRocord();
    StopWaitForDialg();
}

void BvTagPlayBackWidget::AnalyModify(int, QJsonObject, int)
{
    m_pPlayer->ResetAllRocord();
    StopWaitForDialg();
}

void BvTagPlayBackWidget::resetPlayVideo()
{
    m_pPlayer->ResetAllRocord();
    const QModelIndex current = m_pTable->currentIndex();
    if (!m_pModel || !current.isValid() || current.row() >= m_pModel->rowCount())
        return;
    playTag(m_pModel->getCurRowInfo(current.row()));
}

void BvTagPlayBackWidget::StartWaitForDialg()
{
    if (m_waiting)
        return;
    m_waiting = true;
    if (m_pWaitTimer)
        m_pWaitTimer->start();
    if (seams().runWait)
        seams().runWait(this);
}

void BvTagPlayBackWidget::StopWaitForDialg()
{
    if (m_pWaitTimer)
        m_pWaitTimer->stop();
    m_waiting = false;
    if (m_pWait) {
        m_pWait->dismiss();
        m_pWait = nullptr;
    }
}
