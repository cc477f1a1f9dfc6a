#include "playback/tags/BvPlaybackTagList.h"

#include "playback/PlaybackWait.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/tags/BvTagPlayBackWidget.h"
#include "videowindow/PlaybackTagRequests.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "playback/tags/TagTableSetup.h"
#include "users/BvSession.h"
#include "widgets/delegates/BvTagdelegate.h"
#include "widgets/dialogs/BvTagWidget.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

#include <QDateTimeEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

BvPlaybackTagList::Seams &BvPlaybackTagList::seams()
{
    static Seams s = [] {
        Seams d;
        d.confirmDelete = [] {
            // The question names what goes: "Warning" alone left the user guessing.
            auto *box = new Widget_ConfirmBox(LoadStringFromID(9703));
            Dialog_Base frame(box, LoadStringFromID(1830));
            frame.activateWindow();
            frame.raise();
            return frame.exec() == 0;
        };
        d.rename = [](const QString &channel, const QString &time, const QString &name, QString *out) {
            auto *content = new BvTagWidget;
            content->SetInitChnNameTime(channel, time, name);
            Dialog_Base frame(content, LoadStringFromID(1829));
            frame.activateWindow();
            frame.raise();
            if (frame.exec() != 0)
                return false;
            *out = content->getTagName();
            return true;
        };
        d.runWait = [](BvPlaybackTagList *list) {
            auto *dialog = new WaitingDialog(nullptr, 1);
            list->m_pWait = dialog;
            dialog->Start();
            dialog->exec();
        };
        d.showTagPlayer = [](BvTagPlayBackWidget *player) {
            Dialog_Base frame(player, LoadStringFromID(427));
            frame.show();
            frame.activateWindow();
            frame.raise();
            frame.exec();
        };
        return d;
    }();
    return s;
}

BvPlaybackTagList::BvPlaybackTagList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvPlaybackTagList"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QHBoxLayout;
    m_pDateStart = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0, 0)), this);
    m_pDateStart->setObjectName(QStringLiteral("m_pDateStart"));
    m_pDateEnd = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(23, 59, 59)), this);
    m_pDateEnd->setObjectName(QStringLiteral("m_pDateEnd"));
    for (QDateTimeEdit *e : {m_pDateStart, m_pDateEnd}) {
        e->setDisplayFormat(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        e->setCalendarPopup(true);
    }
    m_pLinekeyword = new QLineEdit(this);
    m_pLinekeyword->setObjectName(QStringLiteral("m_pLinekeyword"));
    // The box's label reads as the text table has it ("Channel"); the placeholder says what the
    // box takes.
    m_pLinekeyword->setPlaceholderText(QStringLiteral("Keyword"));
    auto *keywordLabel = new QLabel(LoadStringFromID(1870), this);
    keywordLabel->setObjectName(QStringLiteral("label_3"));
    keywordLabel->setBuddy(m_pLinekeyword);
    // The search range from the start time, then the end time, each with its name.
    auto *rangeLabel = new QLabel(LoadStringFromID(1029), this);
    rangeLabel->setObjectName(QStringLiteral("label"));
    rangeLabel->setBuddy(m_pDateStart);
    auto *endLabel = new QLabel(LoadStringFromID(799), this);
    endLabel->setObjectName(QStringLiteral("label_2"));
    endLabel->setBuddy(m_pDateEnd);
    filters->addWidget(rangeLabel);
    filters->addWidget(m_pDateStart);
    filters->addWidget(endLabel);
    filters->addWidget(m_pDateEnd);
    filters->addWidget(keywordLabel);
    filters->addWidget(m_pLinekeyword, 1);
    v->addLayout(filters);

    m_pModel = new tagInfoModel(this);
    m_pDelegate = new BvTagdelegate(this);
    m_pTable = new QTableView(this);
    m_pTable->setObjectName(QStringLiteral("tagTableView"));
    setUpTagTable(m_pTable, m_pModel, m_pDelegate);
    v->addWidget(m_pTable, 1);
    connect(m_pDelegate, &BvTagdelegate::SendOperatesig, this, &BvPlaybackTagList::OperateRes);

    m_pWaitTimer = PlaybackWait::newTimer(this, kWaitMs, m_waiting, &BvPlaybackTagList::stopWait);
}

// Stop before delete: the wait ends and no device answers into a gone list.
BvPlaybackTagList::~BvPlaybackTagList()
{
    moveAnswerConnections(nullptr);
    stopWait();
    // Tag players still searching were never shown: they go with the list.
    for (const QPointer<BvTagPlayBackWidget> &p : qAsConst(m_pendingPlayers))
        delete p.data();
}

void BvPlaybackTagList::moveAnswerConnections(DeviceIteminfo *device)
{
    if (m_pTagDev) {
        disconnect(m_pTagDev, &DeviceIteminfo::sendSearchTagPlayBack, this, &BvPlaybackTagList::AnalyseTagBackInfo);
        disconnect(m_pTagDev, &DeviceIteminfo::sendDelTagPlayBack, this, &BvPlaybackTagList::AnalyDelTag);
        disconnect(m_pTagDev, &DeviceIteminfo::sendModifyTagName, this, &BvPlaybackTagList::AnalyModify);
    }
    m_pTagDev = device;
    if (device) {
        connect(device, &DeviceIteminfo::sendSearchTagPlayBack, this, &BvPlaybackTagList::AnalyseTagBackInfo);
        connect(device, &DeviceIteminfo::sendDelTagPlayBack, this, &BvPlaybackTagList::AnalyDelTag);
        connect(device, &DeviceIteminfo::sendModifyTagName, this, &BvPlaybackTagList::AnalyModify);
    }
}

void BvPlaybackTagList::searchTags(DeviceIteminfo *device, const QList<int> &channels)
{
    if (!device) {
        PlaybackEnv::toast(1225);
        return;
    }
    if (BvSession::loginType != 0 || device->m_IsHttps == 2 || !device->m_bSupportRecordTag) {
        PlaybackEnv::toast(1837);
        return;
    }
    if (channels.isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    const QDateTime begin = m_pDateStart->dateTime(), end = m_pDateEnd->dateTime();
    if (begin > end) {
        PlaybackEnv::toast(1349);
        return;
    }
    moveAnswerConnections(device);
    httpObj *http = device->http();
    if (!http)
        return;
    QStringList names;
    for (int ch : channels)
        names << device->getBoardChName(ch);
    http->postAPI(PlaybackTagRequests::kGetPath,
                  PlaybackTagRequests::searchBody(begin, end, names, m_pLinekeyword->text()),
                  PlaybackTagRequests::kSearch, PlaybackTagRequests::kTimeoutSec, -1);
    startWait();
}

void BvPlaybackTagList::startWait()
{
    if (!PlaybackWait::begin(m_waiting, m_pWaitTimer))
        return;
    emit waitStarted();
    if (seams().runWait)
        seams().runWait(this);
}

void BvPlaybackTagList::stopWait()
{
    if (PlaybackWait::end(m_waiting, m_pWaitTimer, m_pWait))
        emit waitEnded();
}

void BvPlaybackTagList::AnalyseTagBackInfo(int, QJsonObject reply, int result)
{
    if (PlaybackTagRequests::succeeded(reply, result)) {
        qDebug() << "AnalyseTagBackInfo" << reply.value(QLatin1String("data")).toObject();
        const QList<tagDevInfo_> tags =
            PlaybackTagRequests::readSearchAnswer(reply, m_pTagDev ? quint64(m_pTagDev->ID) : 0);
        for (const tagDevInfo_ &t : tags)
            qDebug() << "tag" << t.tagName << t.channel << t.date << t.time << t.labelId << t.recordId;
        m_pModel->setTagInfo(tags);
    }
    stopWait();
}

void BvPlaybackTagList::AnalyDelTag(int, QJsonObject reply, int result)
{
    if (PlaybackTagRequests::succeeded(reply, result))
        m_pModel->delTag(m_tagKey);
    stopWait();
}

void BvPlaybackTagList::AnalyModify(int, QJsonObject reply, int result)
{
    if (PlaybackTagRequests::succeeded(reply, result))
        m_pModel->ModifyTag(m_tagKey, m_newTagName);
    stopWait();
}

void BvPlaybackTagList::OperateRes(int row, int col)
{
    if (row < 0 || row >= m_pModel->rowCount())
        return;
    const tagDevInfo_ tag = m_pModel->getCurRowInfo(row);
    // The dialogs run their own loops: the list or the device may go meanwhile.
    const QPointer<BvPlaybackTagList> self(this);
    if (col == BvTagdelegate::PlayColumn) {
        bvChannelData *channel = BvTagPlayBackWidget::tagChannel(m_pTagDev, tag);
        const QDateTime moment = BvTagPlayBackWidget::tagMoment(tag);
        if (!channel || !moment.isValid())
            return;
        // Shown only once its recording is found; deleted unseen otherwise.
        auto *player = new BvTagPlayBackWidget(nullptr);
        player->Init(m_pModel, m_pTagDev);
        player->setFixedSize(1280, 768);
        connect(player, &BvTagPlayBackWidget::sendModify, this, &BvPlaybackTagList::rememberTag);
        // Queued: the answer comes from inside the player's own event handling, and the
        // dialog deletes the player when it ends.
        const QPointer<BvTagPlayBackWidget> guard(player);
        m_pendingPlayers << guard;
        connect(player, &BvTagPlayBackWidget::sendRecSuccess, this, [this, guard](bool found) {
            m_pendingPlayers.removeAll(guard);
            BvTagPlayBackWidget *player = guard.data();
            if (!player)
                return;
            if (!found) {
                player->deleteLater();
                return;
            }
            player->disConnectSuccessSig();
            if (seams().showTagPlayer)
                seams().showTagPlayer(player);
            else
                player->deleteLater();
        }, Qt::QueuedConnection);
        player->SetSearchCondition(channel, moment.addSecs(-30), moment.addSecs(30));
        // A search that could not start never answers.
        if (!player->player()->isSearching()) {
            m_pendingPlayers.removeAll(guard);
            player->deleteLater();
        }
        return;
    }
    if (col == BvTagdelegate::DeleteColumn) {
        if (!seams().confirmDelete || !seams().confirmDelete() || !self)
            return;
        m_tagKey = tag.key;
        httpObj *http = m_pTagDev ? m_pTagDev->http() : nullptr;
        if (!http)
            return;
        http->postAPI(PlaybackTagRequests::kSetPath, PlaybackTagRequests::deleteBody(tag), PlaybackTagRequests::kDelete,
                      PlaybackTagRequests::kTimeoutSec, -1);
        startWait();
    } else if (col == BvTagdelegate::EditColumn) {
        QString name;
        if (!seams().rename || !seams().rename(tag.channel, tag.time, tag.tagName, &name) || !self)
            return;
        m_tagKey = tag.key;
        m_newTagName = name;
        httpObj *http = m_pTagDev ? m_pTagDev->http() : nullptr;
        if (!http)
            return;
        http->postAPI(PlaybackTagRequests::kSetPath, PlaybackTagRequests::renameBody(tag, name),
                      PlaybackTagRequests::kRename, PlaybackTagRequests::kTimeoutSec, -1);
        startWait();
    }
}

void BvPlaybackTagList::rememberTag(const QString &name, int key)
{
    m_tagKey = key;
    m_newTagName = name;
}

void BvPlaybackTagList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QHeaderView *h = m_pTable->horizontalHeader();
    const int widths[] = {30, 200, 100, 150, 150};
    for (int c = 0; c < 5; ++c)
        h->resizeSection(c, widths[c]);
    const int rest = m_pModel->columnCount() - 4;
    for (int c = 5; c < m_pModel->columnCount(); ++c)
        h->resizeSection(c, std::max(0, (m_pTable->width() - 630) / rest));
}
