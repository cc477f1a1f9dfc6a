/*
 * Runs one recording search and then one remote-playback session for a single frame, and drives
 * both from posted events and one timer. A search shows the loading page while record events
 * append to the list. Either the end-of-search event or a timer tick then hands over to playback,
 * which clips the records to the requested span and opens the session. While playing, the same
 * timer polls the device for the play time and moves the slider, and slider input is mapped back
 * to a device time for a seek. Slider positions count recorded seconds only, so both directions
 * depend on the clipping having run first.
 */
#include "videowindow/simpPlayback.h"

#include "alarm/DevMsgDistributor.h"

#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "videowindow/Widget_Video.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/EditionFlags.h"
#include "widgets/buttons/SSPushButton.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/inputs/bvSlider.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QTimer>

namespace {

// All 32 bits are set. The requests cast it to qint64, so the JSON carries 4294967295 and not -1.
constexpr quint32 kSimpAllRecordTypes = 4294967295u;

QString simpPictureOf(const char *name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true);
}

// A template because it is called with both the tool button and the push button class, each
// through its own setBorderImage.
template <typename Button>
void simpSetPicture(Button *b, const char *name, int step)
{
    b->setBorderImage(simpPictureOf(name), 3, step, 6, 0);
}

}  // namespace

// One set shared by all players, built on first use. An entry left empty is skipped by the
// callers, which then take their default.
simpPlayback::Seams &simpPlayback::seams()
{
    static Seams s;
    return s;
}

// The clock's wall fields are kept and its zone is dropped, so the result can be compared directly
// with times parsed from device texts.
QDateTime simpPlayback::currentTime()
{
    return deviceTime(seams().now ? seams().now() : QDateTime::currentDateTime());
}

QDateTime simpPlayback::deviceTime(const QDateTime &t) { return DeviceTime::wallOf(t); }

QDateTime simpPlayback::deviceTime(const QString &text) { return DeviceTime::fromText(text); }

QString simpPlayback::deviceText(const QDateTime &t) { return DeviceTime::toText(t); }

// Page 0 of the stack is the loading picture and page 1 the video surface; the rest of the class
// switches by these indexes. createWidget must run before createConnection, because it creates the
// timer that gets connected.
simpPlayback::simpPlayback(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("simpPlayback"));
    resize(416, 277);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("stackedWidget"));
    auto *waitPage = new QWidget(m_pStack);
    waitPage->setObjectName(QStringLiteral("page"));
    auto *waitGrid = new QGridLayout(waitPage);
    waitGrid->setObjectName(QStringLiteral("gridLayout_2"));
    m_pLoading = new QLabel(waitPage);
    m_pLoading->setObjectName(QStringLiteral("lab_loading"));
    m_pLoading->setAlignment(Qt::AlignCenter);
    waitGrid->addWidget(m_pLoading, 0, 0, Qt::AlignCenter);
    m_pStack->addWidget(waitPage);
    m_pVideo = new Widget_Video(m_pStack);
    m_pVideo->setObjectName(QStringLiteral("widget"));
    m_pStack->addWidget(m_pVideo);
    m_pStack->setCurrentIndex(1);
    grid->addWidget(m_pStack, 0, 0);

    auto *row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(2);
    m_pBtnPlay = new SSToolButton(this);
    m_pBtnPlay->setObjectName(QStringLiteral("btn_play"));
    m_pBtnSound = new SSPushButton(this);
    m_pBtnSound->setObjectName(QStringLiteral("btn_play_voice"));
    m_pSlider = new bvSlider(this);
    m_pSlider->setObjectName(QStringLiteral("videoSlider"));
    m_pSlider->setOrientation(Qt::Horizontal);
    m_pBtnReturn = new SSToolButton(this);
    m_pBtnReturn->setObjectName(QStringLiteral("btn_play_return"));
    row->addWidget(m_pBtnPlay, 1);
    row->addWidget(m_pBtnSound, 0);
    row->addWidget(m_pSlider, 10);
    row->addWidget(m_pBtnReturn, 1);
    grid->addLayout(row, 1, 0);

    createWidget();
    createConnection();
}

simpPlayback::~simpPlayback()
{
    // Search and session end before the surface goes: no session renders into a deleted
    // surface and no event is posted for a deleted player.
    m_pTimer->stop();
    stopSearch();
    if (m_hPlay && devBase::isDevExist(m_pDev))
        m_pDev->stopRemotePlay(m_hPlay);
    m_hPlay = nullptr;
}

// Also sets the initial look to the playing state: pause picture and text 178, the same pair that
// setPlayPicture(true) sets.
void simpPlayback::createWidget()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kSearchTickMs);
    m_pSlider->setRange(0, 100);
    for (SSToolButton *b : {m_pBtnPlay, m_pBtnReturn}) {
        b->setCheckable(true);
        b->setFixedSize(24, 24);
        b->setIconSize(QSize(24, 24));
    }
    m_pBtnSound->setCheckable(true);
    m_pBtnSound->setMinimumSize(16, 16);
    m_pBtnSound->setMaximumSize(25, 23);
    m_pBtnSound->setIconSize(QSize(24, 24));
    m_pBtnPlay->setToolTip(LoadStringFromID(178));
    m_pBtnSound->setToolTip(LoadStringFromID(1306));
    m_pBtnReturn->setToolTip(LoadStringFromID(222));
    simpSetPicture(m_pBtnPlay, "playback/Controlbar_pause", 32);
    simpSetPicture(m_pBtnSound, "playback/Controlbar_mute", 32);
    simpSetPicture(m_pBtnReturn, "emap/back", 48);
    // The application style sheet styles the three by this name.
    for (QWidget *b : {static_cast<QWidget *>(m_pBtnPlay), static_cast<QWidget *>(m_pBtnSound),
                       static_cast<QWidget *>(m_pBtnReturn)})
        b->setObjectName(QStringLiteral("previewCtrBtn"));
    m_pMovie = new QMovie(ResFun::GetGifResUrlByName(QStringLiteral("common/CustomDialog/loading"), true), QByteArray(),
                          this);
    m_pLoading->setMovie(m_pMovie);
    m_pVideo->setWindowFlags(m_pVideo->windowFlags() | Qt::FramelessWindowHint);
}

void simpPlayback::createConnection()
{
    connect(m_pBtnPlay, &QToolButton::clicked, this, &simpPlayback::playback);
    connect(m_pBtnSound, &QPushButton::clicked, this, &simpPlayback::OpenSoundOn);
    // The return button only forwards its click as the signal; the session is not stopped here.
    connect(m_pBtnReturn, &QToolButton::clicked, this, &simpPlayback::restorePreviewSig);
    connect(m_pTimer, &QTimer::timeout, this, &simpPlayback::OnTimer);
    connect(m_pSlider, &bvSlider::sliderClickSig, this, &simpPlayback::Onclicked);
    connect(m_pSlider, &QSlider::sliderReleased, this, &simpPlayback::videoSliderReleased);
    // The first move of a drag stops the progress timer, otherwise its next tick would pull the
    // handle back to the play time. videoSliderReleased starts it again.
    connect(m_pSlider, &QSlider::sliderMoved, this, [this](int pos) {
        m_nSliderPos = pos;
        if (m_pTimer->isActive())
            m_pTimer->stop();
    });
}

// The clock starts at the first call, so the value has no meaning by itself; only differences such
// as elapsedMs count. Being independent of the wall clock, a change of the system time does not
// shorten or stretch the search limits.
qint64 simpPlayback::steadyNowMs()
{
    if (seams().steadyMs)
        return seams().steadyMs();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

qint64 simpPlayback::elapsedMs() const { return steadyNowMs() - m_searchStartMs; }

// The channel is held in a QPointer, so a deleted channel reads as null here and gives no device,
// as does a channel without a device or a device without a connection.
devBase *simpPlayback::deviceObject() const
{
    DeviceIteminfo *device = m_pChannel ? m_pChannel->getDevice() : nullptr;
    return device ? device->conn() : nullptr;
}

void simpPlayback::showToast(int textId)
{
    if (seams().toast)
        seams().toast(textId);
    else
        Msg().setMsg(LoadStringFromID(textId), 0, false);
}

// Builds the compact text for a control call, for example {"isVintor":0,"operation type":"pause"}.
QByteArray simpPlayback::controlJson(const char *member, const QString &value) const
{
    const int vintor = bvNodeEnv::editionFlag(EditionFlag::kVintor) ? 1 : 0;
    return QJsonDocument(QJsonObject{{QLatin1String(member), value}, {"isVintor", vintor}})
        .toJson(QJsonDocument::Compact);
}

// True shows the three controls and false hides them. The return button is left out, so the user
// can still leave while the search runs.
void simpPlayback::hideCtrls(bool show)
{
    m_pBtnPlay->setVisible(show);
    m_pSlider->setVisible(show);
    m_pBtnSound->setVisible(show);
}

void simpPlayback::startSearch(QFrame *frame, bvChannelData *channel, QDateTime begin, QDateTime end)
{
    m_pFrame = frame;
    m_pChannel = channel;
    // Both ends are turned into device times, since the records are later compared with them.
    m_begin = deviceTime(begin);
    m_end = deviceTime(end);
    m_total = 0;
    m_nSliderPos = 0;
    m_bActive = true;
    devBase *dev = deviceObject();
    if (!channel || !dev)
        return;
    const QJsonObject request{{"channel", qint64(channel->m_chNo)},
                              {"record type", qint64(kSimpAllRecordTypes)},
                              {"stream type", "main stream"},
                              {"begin time", deviceText(m_begin)},
                              {"end time", deviceText(m_end)}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Record_Params_ params;
    params.owner = this;
    // The parameters only point into the local byte array, so it has to stay alive until the
    // search call returns.
    params.json = json.constData();
    // Remembered together with the handle: stopSearch passes the handle back to this object, not
    // to whatever device the channel has by then.
    m_pDev = dev;
    m_hSearch = dev->searchRecordByDay(params);
    if (!m_hSearch)
        return;
    hideCtrls(false);
    m_pVideo->setRender(false);
    m_searchStartMs = steadyNowMs();
    m_pSlider->setValue(0);
    m_pStack->setCurrentIndex(0);
    m_pMovie->start();
    // Needed on a second search, because goToPlay leaves the timer at the one-second progress
    // interval.
    m_pTimer->setInterval(kSearchTickMs);
    m_pTimer->start();
}

// Can be called at any time: without a handle it does nothing. If the device object is gone the
// handle is just dropped, since the existence check comes before the pointer is used.
void simpPlayback::stopSearch()
{
    if (m_hSearch && devBase::isDevExist(m_pDev))
        m_pDev->stopRecordSearch(m_hSearch);
    m_hSearch = nullptr;
}

// A null frame asks whether the player is active at all. The answer is already true during the
// search, not just once a session is open.
bool simpPlayback::isPlaying(QFrame *frame) const { return m_bActive && (!frame || frame == m_pFrame); }

// Events of other classes or types are ignored. Null data becomes an empty text, which as a record
// event means the end of the search.
void simpPlayback::customEvent(QEvent *event)
{
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const QByteArray text = e->m_data ? QByteArray(e->m_data) : QByteArray();
    if (int(event->type()) == DevEvent::RecordByDay)
        onRecordText(text);
    else if (int(event->type()) == DevEvent::RemotePlay)
        onStatusText(text);
}

// Each event carries one record, or an object without members when the search is over.
void simpPlayback::onRecordText(const QByteArray &text)
{
    // Anything that is not an object reads as the empty object: the end of the search.
    const QJsonObject o = DeviceJson::parse(text).object();
    if (o.isEmpty()) {
        // The handle is given back even though the device has finished delivering.
        stopSearch();
        // A search that ends early waits for the timer: with an end at 1.2 s, the tick at 3 s
        // starts playback. If the end comes at 4 s, with the first record found after the 3 s
        // tick, playback starts at once and does not wait for the tick at 6 s. An open session
        // means a tick was faster, and it must not be started twice.
        if (!m_hPlay && !m_records.isEmpty() && elapsedMs() >= kPlayAfterMs)
            goToPlay();
        return;
    }
    if (o.value(QLatin1String("status")).toString() == QLatin1String("no authority")) {
        showToast(183);
        return;
    }
    // The separator includes its spaces, so the hyphens inside the two dates do not split the
    // text.
    const QStringList times = o.value(QLatin1String("time")).toString().split(QLatin1String(" - "));
    if (times.size() != 2)
        return;
    Record r;
    r.begin = deviceTime(times[0]);
    r.end = deviceTime(times[1]);
    r.type = o.value(QLatin1String("type")).toInt();
    r.size = o.value(QLatin1String("size")).toInt();
    // A time that does not parse would make every span check false; such a record is no record.
    if (!r.begin.isValid() || !r.end.isValid())
        return;
    m_records.append(r);
}

void simpPlayback::onStatusText(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = DeviceJson::parse(text, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QString status = doc.object().value(QLatin1String("status")).toString();
    // startSearch switched rendering off; it comes on again only when the session reports that a
    // frame has arrived.
    if (status == QLatin1String(BvSessionStatus::NetworkFrameArrived)) {
        m_pVideo->setRender(true);
    } else if (status == QLatin1String(BvSessionStatus::RecordNoData) || status == QLatin1String(BvSessionStatus::FilePlayEnd)) {
        // The session is closed before the signal, so a receiver finds the player already stopped.
        stopPlayback();
        emit restorePreviewSig();
    }
}

// Serves two phases. With a session it updates progress; without one it is the search tick, which
// starts playback or gives up.
void simpPlayback::OnTimer()
{
    if (m_hPlay) {
        devBase *dev = devBase::isDevExist(m_pDev) ? m_pDev : nullptr;
        char buffer[64] = {};
        // A failed query leaves the slider where it is. The last byte is forced to zero, so a text
        // that fills the buffer still ends inside it.
        if (dev && dev->getRemotePlayTime(m_hPlay, buffer, int(sizeof buffer)) >= 0) {
            buffer[sizeof buffer - 1] = '\0';
            updatePlaySlider(QString::fromLatin1(buffer));
        }
        return;
    }
    // The search need not have ended. Records that arrive later are appended with inSpan 0, and
    // the slider calculations skip them until getPlaybackTime runs again.
    if (!m_records.isEmpty()) {
        goToPlay();
        return;
    }
    if (elapsedMs() >= kGiveUpAfterMs) {
        m_pTimer->stop();
        m_pMovie->stop();
        m_pStack->setCurrentIndex(1);
        stopSearch();
        emit restorePreviewSig();
        showToast(155);
    }
}

// The timer changes from the search to the progress interval while stopped; startPlayback starts
// it again once it has a session.
void simpPlayback::goToPlay()
{
    m_pTimer->stop();
    m_pTimer->setInterval(kProgressTickMs);
    m_pMovie->stop();
    m_pStack->setCurrentIndex(1);
    startPlayback();
}

// Clips the records in place and adds up their seconds. For a span of 10:00 to 10:10, records of
// 09:58 to 10:04 and 10:06 to 10:12 become 10:00 to 10:04 and 10:06 to 10:10, so the total is 240
// + 240 = 480. A record that only touches an end of the span is left out. A repeated call for the
// same span gives the same total, since clipped records do not change again.
void simpPlayback::getPlaybackTime()
{
    m_total = 0;
    for (Record &r : m_records) {
        if (!(r.end > m_begin && r.begin < m_end))
            continue;
        if (r.begin < m_begin)
            r.begin = m_begin;
        if (r.end > m_end)
            r.end = m_end;
        r.inSpan = 1;
        r.seconds = r.begin.secsTo(r.end);
        m_total += r.seconds;
    }
}

// Reached from goToPlay after a search and from the play button after a stop; the second case
// reuses the records still in the list.
void simpPlayback::startPlayback()
{
    if (!m_pChannel || m_records.isEmpty())
        return;
    getPlaybackTime();
    devBase *dev = deviceObject();
    if (!dev)
        return;
    // The session covers the whole span in one request, including gaps between records, while the
    // slider counts recorded time only.
    const QJsonObject request{{"channel", qint64(m_pChannel->m_chNo)},
                              {"record type", qint64(kSimpAllRecordTypes)},
                              {"stream type", "main stream"},
                              {"begin time", deviceText(m_begin)},
                              {"end time", deviceText(m_end)},
                              {"sync play", 0}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    params.owner = this;
    params.json = json.constData();
    params.window = m_pVideo->playWindow();
    m_pDev = dev;
    m_hPlay = dev->startRemotePlay(params);
    if (!m_hPlay)
        return;
    m_bActive = true;
    hideCtrls(true);
    m_nPlayState = Playing;
    setPlayPicture(true);
    m_pTimer->start();
}

// Keeps the records and the span, which lets the play button start the same recording again.
void simpPlayback::stopPlayback()
{
    m_pTimer->stop();
    if (m_hPlay && devBase::isDevExist(m_pDev))
        m_pDev->stopRemotePlay(m_hPlay);
    m_hPlay = nullptr;
    m_bActive = false;
    m_nPlayState = Stopped;
    setPlayPicture(false);
    m_pSlider->setValue(0);
    m_pVideo->setRender(false);
}

// The button shows what a click will do next, so the playing state has the pause picture.
void simpPlayback::setPlayPicture(bool playing)
{
    m_pBtnPlay->setToolTip(LoadStringFromID(playing ? 178 : 193));
    simpSetPicture(m_pBtnPlay, playing ? "playback/Controlbar_pause" : "playback/Controlbar_play", 32);
}

void simpPlayback::setPlayMode(const QString &operation)
{
    if (m_hPlay && devBase::isDevExist(m_pDev))
        m_pDev->setPlayMode(m_hPlay, controlJson("operation type", operation).constData());
}

void simpPlayback::reposPlayback(const QString &time)
{
    if (m_hPlay && devBase::isDevExist(m_pDev))
        m_pDev->switchRemotePlayTime(m_hPlay, controlJson("curDateTime", time).constData());
}

void simpPlayback::playback()
{
    if (m_nPlayState == Playing) {
        setPlayMode(QStringLiteral("pause"));
        m_nPlayState = Paused;
        setPlayPicture(false);
        return;
    }
    if (m_nPlayState == Stopped) {
        startPlayback();
    } else if (m_nPlayState == Paused) {
        setPlayMode(QStringLiteral("normal"));
        m_nPlayState = Playing;
    }
    setPlayPicture(true);
}

void simpPlayback::OpenSoundOn()
{
    if (!m_hPlay || !devBase::isDevExist(m_pDev))
        return;
    m_bSoundOn = !m_bSoundOn;
    // The audio goes through the alarm centre's distributor, as a live window's does; it may
    // ask for it back (closeSoundRequest) for another window.
    DevMsgDistributor *d = DevMsgDistributor::serviceInstance();
    if (!d) {
        m_pDev->soundControl(m_hPlay, m_bSoundOn ? 1 : 0);
    } else {
        d->openSound(m_pDev, m_hPlay, m_bSoundOn ? 1 : 0);
        // The sound can be switched on repeatedly; the unique connection keeps one request from
        // calling the slot twice, which would toggle the sound back.
        if (m_bSoundOn)
            connect(d, &DevMsgDistributor::closeSoundRequest, this, &simpPlayback::closeSoundForOther, Qt::UniqueConnection);
        else
            disconnect(d, &DevMsgDistributor::closeSoundRequest, this, &simpPlayback::closeSoundForOther);
    }
    simpSetPicture(m_pBtnSound, m_bSoundOn ? "playback/Controlbar_volume" : "playback/Controlbar_mute", 32);
}

// OpenSoundOn is a toggle, so without this check a request to a muted player would switch its
// sound on.
void simpPlayback::closeSoundForOther()
{
    if (m_bSoundOn)
        OpenSoundOn();
}

// Adds the full length of the records before the time and the part played of the one that holds
// it. With 10:00 to 10:04 and 10:06 to 10:10, the time 10:07 gives 240 + 60 = 300 of 480 seconds,
// 62.5 percent, cut to 62. The result is at least 1, also when there is no total to divide by.
int simpPlayback::sliderValueAt(const QDateTime &time) const
{
    if (m_total <= 0)
        return 1;
    qint64 sum = 0;
    const QDateTime at = deviceTime(time);
    for (const Record &r : m_records) {
        if (!r.inSpan)
            continue;
        if (at.isValid() && r.begin <= at && at <= r.end) {
            sum += r.begin.secsTo(at);
            break;
        }
        sum += r.seconds;
    }
    const int value = int(double(sum) / double(m_total) * 100.0);
    return value < 2 ? 1 : value;
}

void simpPlayback::updatePlaySlider(const QString &time)
{
    m_pSlider->setValue(sliderValueAt(deviceTime(time)));
}

// The reverse of sliderValueAt: position 62 of 480 seconds is offset 297; the first record takes
// 240, and the other 57 lead to 10:06:57 in the second. Position 50 is offset 240, which is not
// below the first record's length and so selects 10:06:00. Position 100 passes all records and
// returns an invalid time.
QDateTime simpPlayback::seekTarget(int position) const
{
    qint64 offset = qint64(double(m_total) * (double(position) / 100.0));
    for (const Record &r : m_records) {
        if (!r.inSpan)
            continue;
        if (offset < r.seconds)
            return r.begin.addSecs(offset);
        offset -= r.seconds;
    }
    return QDateTime();
}

// A click takes the same path as a finished drag, with the timer stopped first so that no tick
// moves the slider in between.
void simpPlayback::Onclicked(int pos)
{
    m_pTimer->stop();
    m_nSliderPos = pos;
    videoSliderReleased();
}

void simpPlayback::videoSliderReleased()
{
    if (m_records.isEmpty())
        return;
    const QDateTime target = seekTarget(m_nSliderPos);
    // An invalid target sends no seek, but the progress timer is still restarted below.
    if (target.isValid())
        reposPlayback(deviceText(target));
    if (!m_pTimer->isActive())
        m_pTimer->start();
}
