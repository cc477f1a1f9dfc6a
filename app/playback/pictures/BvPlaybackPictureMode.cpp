#include "playback/pictures/BvPlaybackPictureMode.h"

#include "playback/PlaybackWait.h"

#include "base/XmlLanguage.h"
#include "devices/httpObj.h"
#include "videowindow/PlaybackEnv.h"
#include "playback/pictures/BvPicOperateObj.h"
#include "playback/pictures/BvPicPlayBackWidget.h"
#include "playback/pictures/BvPlayBackImageWidget.h"
#include "playback/pictures/PlaybackPictureRecords.h"
#include "widgets/calendar/BvCalendar.h"
#include "faceui/BvExportFacePicDlg.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QDateTime>
#include <QDebug>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace P = PlaybackPictures;

BvPlaybackPictureMode::Seams &BvPlaybackPictureMode::seams()
{
    static Seams s = [] {
        Seams d;
        d.runWait = [](BvPlaybackPictureMode *mode) {
            auto *dialog = new WaitingDialog(nullptr, 1);
            mode->m_pWait = dialog;
            dialog->Start();
            dialog->exec();
        };
        d.runExport = [](BvExportFacePicDlg *content) {
            Dialog_Base frame(content, QStringLiteral("Copy pic"), nullptr);
            frame.activateWindow();
            frame.raise();
            frame.exec();
        };
        return d;
    }();
    return s;
}

BvPicOperateObj *BvPlaybackPictureMode::picClient()
{
    static QPointer<BvPicOperateObj> client;
    if (!client)
        client = new BvPicOperateObj(qApp);
    return client;
}

BvPlaybackPictureMode::BvPlaybackPictureMode(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BvPlaybackPictureMode"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_pGrid = new BvPicPlayBackWidget(scroll);
    scroll->setWidget(m_pGrid);
    v->addWidget(scroll, 1);
    auto *pager = new QHBoxLayout;
    m_SelCheckAll = new QCheckBox(LoadStringFromID(795), this);
    m_SelCheckAll->setObjectName(QStringLiteral("m_SelCheckAll"));
    m_pBtnBackup = new QPushButton(LoadStringFromID(224), this);
    m_pBtnBackup->setToolTip(LoadStringFromID(224));
    m_pBtnBackup->setObjectName(QStringLiteral("m_pBtnBackup"));
    m_pBtnFirst = new QPushButton(QStringLiteral("|<"), this);
    m_pBtnFirst->setObjectName(QStringLiteral("m_pBtnFirst"));
    m_pBtnPrev = new QPushButton(QStringLiteral("<"), this);
    m_pBtnPrev->setObjectName(QStringLiteral("m_pBtnPrev"));
    m_pEditPage = new QLineEdit(QStringLiteral("1"), this);
    m_pEditPage->setObjectName(QStringLiteral("m_pEditPage"));
    m_pEditPage->setFixedWidth(40);
    m_pLabPage = new QLabel(QStringLiteral("/1"), this);
    m_pLabPage->setObjectName(QStringLiteral("m_pLabPage"));
    m_pBtnNext = new QPushButton(QStringLiteral(">"), this);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    m_pBtnLast = new QPushButton(QStringLiteral(">|"), this);
    m_pBtnLast->setObjectName(QStringLiteral("m_pBtnLast"));
    pager->addWidget(m_SelCheckAll);
    pager->addWidget(m_pBtnBackup);
    pager->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pEditPage), static_cast<QWidget *>(m_pLabPage),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast)})
        pager->addWidget(w);
    v->addLayout(pager);
    setPagerVisible(false);
    for (QPushButton *b : {m_pBtnFirst, m_pBtnPrev, m_pBtnNext, m_pBtnLast})
        connect(b, &QPushButton::clicked, this, [this, b] { pageButton(b); });
    connect(m_pEditPage, &QLineEdit::returnPressed, this, &BvPlaybackPictureMode::pageTyped);
    connect(m_SelCheckAll, &QCheckBox::clicked, this, &BvPlaybackPictureMode::selectAll);
    connect(m_pGrid, &BvPicPlayBackWidget::picSelImageReq, this, &BvPlaybackPictureMode::followSelection);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &BvPlaybackPictureMode::exportSelected);
    connect(m_pGrid, &BvPicPlayBackWidget::addPicPlayBackFinish, this, [this] {
        m_SelCheckAll->setChecked(false);
        stopWait();
    });
    BvPicOperateObj *client = picClient();
    connect(client, &BvPicOperateObj::updatePicPageCountReq, this, &BvPlaybackPictureMode::updatePicPageCountRsp);
    connect(client, &BvPicOperateObj::updatePlayBackPicForPageReq, this,
            &BvPlaybackPictureMode::updatePlayBackPicForPageRsp);

    m_pWaitTimer = PlaybackWait::newTimer(this, kWaitMs, m_waiting, &BvPlaybackPictureMode::stopWait);
}

// Stop before delete: no device answers into a gone mode.
BvPlaybackPictureMode::~BvPlaybackPictureMode()
{
    movePictureConnections(nullptr);
    if (m_pMonthDev)
        disconnect(m_pMonthDev, &DeviceIteminfo::sendGetPicRecordByMonth, this, &BvPlaybackPictureMode::AnalysePicMonth);
    stopWait();
}

void BvPlaybackPictureMode::setCalendar(BvCalendar *calendar) { m_pCalendar = calendar; }

void BvPlaybackPictureMode::setPagerVisible(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pLabPage), static_cast<QWidget *>(m_pEditPage),
                       static_cast<QWidget *>(m_pBtnFirst), static_cast<QWidget *>(m_pBtnPrev),
                       static_cast<QWidget *>(m_pBtnNext), static_cast<QWidget *>(m_pBtnLast),
                       static_cast<QWidget *>(m_pBtnBackup), static_cast<QWidget *>(m_SelCheckAll)})
        w->setVisible(on);
}

void BvPlaybackPictureMode::movePictureConnections(DeviceIteminfo *device)
{
    if (m_pPicDev) {
        disconnect(m_pPicDev, &DeviceIteminfo::sendPlayBackPic, this, &BvPlaybackPictureMode::AnalysePlayBackInfo);
        disconnect(m_pPicDev, &DeviceIteminfo::sendPicimage, this, &BvPlaybackPictureMode::AnalyseImageInfo);
    }
    m_pPicDev = device;
    if (device) {
        connect(device, &DeviceIteminfo::sendPlayBackPic, this, &BvPlaybackPictureMode::AnalysePlayBackInfo);
        connect(device, &DeviceIteminfo::sendPicimage, this, &BvPlaybackPictureMode::AnalyseImageInfo);
    }
}

void BvPlaybackPictureMode::searchPictures(DeviceIteminfo *device, const QList<int> &channels, const QDate &day,
                                           const QString &start, const QString &end, quint64 recordType)
{
    if (!device) {
        PlaybackEnv::toast(1225);
        return;
    }
    if (!device->m_bPicPlayBack) {
        PlaybackEnv::toast(1226);
        return;
    }
    if (channels.isEmpty()) {
        PlaybackEnv::toast(626);
        return;
    }
    m_newSearch = true;
    movePictureConnections(device);
    if (device->m_IsHttps == 2) {
        QJsonArray numbers;
        for (int c : channels)
            numbers.append(c);
        const QString d = day.toString(QStringLiteral("yyyy-MM-dd "));
        BvPicOperateObj *client = picClient();
        client->SetPicPlayBackParam(d + start, d + end, numbers, recordType, device);
        client->getPlayBackPicForPage(0);
    } else if (httpObj *http = device->http()) {
        QStringList names;
        for (int c : channels)
            names << device->getBoardChName(c);
        qDebug() << "picture search record_type" << P::pictureRecordType(recordType);
        http->postAPI(P::kPicturePath,
                      P::searchBody(day.toString(QStringLiteral("MM/dd/yyyy")), start, end, names, recordType),
                      P::kSearchIndex, P::kTimeoutSec, -1);
    }
    startWait();
}

void BvPlaybackPictureMode::AnalysePlayBackInfo(int, QJsonObject reply, int result)
{
    if (!P::succeeded(reply, result)) {
        stopWait();
        PlaybackEnv::toast(1224);
        return;
    }
    QStringList ids;
    const int total = P::readSearch(reply, &ids);
    qDebug() << "AnalysePlayBackInfo" << total;
    updatePicPageCountRsp(total);
    if (total == 0) {
        stopWait();
        PlaybackEnv::toast(1224);
        return;
    }
    m_ids = ids;
    getPlaybackPicImage(0);
}

void BvPlaybackPictureMode::getPlaybackPicImage(int page)
{
    httpObj *http = m_pPicDev ? m_pPicDev->http() : nullptr;
    if (!http)
        return;
    const P::PageSpan span = P::pageSpan(page, m_ids.size());
    m_picturesOnPage = span.count();
    m_received.clear();
    m_answered = 0;
    for (int i = span.first; i < span.end; ++i)
        http->postAPI(P::kPicturePath, P::imageBody(m_ids.at(i)), P::kImageIndex, P::kTimeoutSec, -1);
}

void BvPlaybackPictureMode::AnalyseImageInfo(int, QJsonObject reply, int result)
{
    if (m_answered >= m_picturesOnPage)
        return;
    ++m_answered;
    if (P::succeeded(reply, result))
        m_received << reply.value(QLatin1String("data")).toObject();
    // A page whose requests partly failed shows what came, once every request is answered;
    // the answers come in any order, the tiles go in the order of their times.
    if (m_answered == m_picturesOnPage) {
        const auto timeOf = [](const QJsonObject &o) {
            const QString t = o.value(QLatin1String("picture")).toObject().value(QLatin1String("time")).toString();
            return QDateTime::fromString(t, QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        };
        std::stable_sort(m_received.begin(), m_received.end(),
                         [&timeOf](const QJsonObject &a, const QJsonObject &b) { return timeOf(a) < timeOf(b); });
        m_pGrid->AddAPIPlayBackPicWidget(m_received);
    }
}

void BvPlaybackPictureMode::updatePicPageCountRsp(int total)
{
    if (!m_newSearch)
        return;
    setPagerVisible(true);
    m_pageCount = P::pageCount(total);
    m_pLabPage->setText(P::pageLabel(m_pageCount));
    m_curPage = 0;
    m_pEditPage->setText(QStringLiteral("1"));
    m_newSearch = false;
}

void BvPlaybackPictureMode::updatePlayBackPicForPageRsp()
{
    BvPicOperateObj *client = picClient();
    if (client->device() != m_pPicDev)
        return;
    if (client->total() == 0)
        PlaybackEnv::toast(1224);
    m_pGrid->AddPlayBackPicWidget(client->pictures());
}

void BvPlaybackPictureMode::fetchCurrentPage()
{
    if (m_pPicDev && m_pPicDev->m_IsHttps == 2)
        picClient()->getPlayBackPicForPage(m_curPage);
    else
        getPlaybackPicImage(m_curPage);
    startWait();
}

void BvPlaybackPictureMode::pageButton(QPushButton *which)
{
    if (m_pageCount == 0) {
        PlaybackEnv::toast(1224);
        return;
    }
    if (which == m_pBtnFirst) {
        m_curPage = 0;
    } else if (which == m_pBtnLast) {
        m_curPage = m_pageCount - 1;
    } else if (which == m_pBtnPrev) {
        if (m_curPage == 0)
            return;
        --m_curPage;
    } else if (which == m_pBtnNext) {
        if (m_curPage >= m_pageCount - 1)
            return;
        ++m_curPage;
    }
    m_pEditPage->setText(QString::number(m_curPage + 1));
    fetchCurrentPage();
}

void BvPlaybackPictureMode::pageTyped()
{
    if (m_pageCount == 0) {
        PlaybackEnv::toast(1224);
        return;
    }
    const int n = m_pEditPage->text().toInt();
    if (n == 0) {
        PlaybackEnv::toast(195);
        return;
    }
    if (n < 0 || n > m_pageCount)
        return;
    m_curPage = n - 1;
    fetchCurrentPage();
}

void BvPlaybackPictureMode::searchImagePlayBackbyMonth(DeviceIteminfo *device, const QList<int> &channels,
                                                       bool mainStream)
{
    if (m_pCalendar)
        m_pCalendar->clearAllRecordFlag();
    if (m_pMonthDev)
        disconnect(m_pMonthDev, &DeviceIteminfo::sendGetPicRecordByMonth, this, &BvPlaybackPictureMode::AnalysePicMonth);
    m_pMonthDev = device;
    httpObj *http = device ? device->http() : nullptr;
    if (!device || device->m_IsHttps == 2 || !http || !device->m_bPicPlayBack || !m_pCalendar)
        return;
    connect(device, &DeviceIteminfo::sendGetPicRecordByMonth, this, &BvPlaybackPictureMode::AnalysePicMonth,
            Qt::UniqueConnection);
    QStringList names;
    for (int c : channels)
        names << device->getBoardChName(c);
    http->postAPI(P::kMonthPath, P::monthBody(mainStream, m_pCalendar->GetCurrentDate(), names), P::kMonthIndex,
                  P::kTimeoutSec, -1);
}

void BvPlaybackPictureMode::AnalysePicMonth(int, QJsonObject reply, int result)
{
    qDebug() << "AnalysePicMonth" << reply << "res:" << result;
    if (!m_pMonthDev || !m_pCalendar || !P::succeeded(reply, result))
        return;
    const QDate shown = m_pCalendar->GetCurrentDate();
    for (int day : P::readMonthMarks(reply)) {
        const QDate d(shown.year(), shown.month(), day);
        if (d.isValid())
            m_pCalendar->setRecordFlag(d);
    }
}

void BvPlaybackPictureMode::exportSelected()
{
    QList<QJsonObject> records;
    m_pGrid->getSelPlayBackImage(records);
    if (records.isEmpty()) {
        PlaybackEnv::toast(1232);
        return;
    }
    auto *content = new BvExportFacePicDlg(records, nullptr);
    content->setPlayBackMode(true);
    if (seams().runExport)
        seams().runExport(content);
    else
        delete content;
}

void BvPlaybackPictureMode::selectAll(bool checked)
{
    // A click on a partly checked box checks every tile; the box shows what it did.
    {
        const QSignalBlocker block(m_SelCheckAll);
        m_SelCheckAll->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_pGrid->setAllImageChkStates(checked);
}

void BvPlaybackPictureMode::followSelection()
{
    const int checked = m_pGrid->checkedTiles().size();
    const QSignalBlocker block(m_SelCheckAll);
    m_SelCheckAll->setCheckState(checked == 0                       ? Qt::Unchecked
                                 : checked == m_pGrid->tileCount() ? Qt::Checked
                                                                   : Qt::PartiallyChecked);
}

void BvPlaybackPictureMode::startWait()
{
    if (!PlaybackWait::begin(m_waiting, m_pWaitTimer))
        return;
    emit waitStarted();
    if (seams().runWait)
        seams().runWait(this);
}

void BvPlaybackPictureMode::stopWait()
{
    if (PlaybackWait::end(m_waiting, m_pWaitTimer, m_pWait))
        emit waitEnded();
}
