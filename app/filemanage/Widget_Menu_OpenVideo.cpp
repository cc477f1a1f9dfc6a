/*
 * Plays local recordings in one window with a file list, a picture and a control panel. At most
 * one session is open: play starts it for the current row once getFileFactory has told the kind of
 * file, and a null m_session means that nothing plays. Meanwhile a timer polls the position for
 * the slider, and an event reports the end of the file. stop takes everything back and is the
 * common way out for the destructor, the end event, closing and a change of file. Zoom and
 * fish-eye both live on the picture's mouse events and exclude each other.
 */
#include "filemanage/Widget_Menu_OpenVideo.h"

#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "filemanage/bvPlayerListItem.h"
#include "localrecord/FileSearch.h"
#include "utils/FreeFileName.h"
#include "localrecord/LocalFileName.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"
#include "videowindow/PlaybackDrawRects.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/delegates/BvItemDelegate.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/volume/BvVolumeWidget.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// startLocalPlay is given this event type and customEvent filters on it, so both have to use the
// same constant. It lies in the range Qt leaves to applications, from 1000 up.
constexpr int kLocalPlayEvent = 1036;
// Kind 0 exchanges its times as text in this format, both when they are parsed and when a seek is
// written.
const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// Wraps after a day: 90000 seconds become 3600 and show as "01:00:00".
QString hms(qint64 seconds) { return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss")); }

// One list for all windows of this class. Two windows playing the same file enter it twice and
// stop removes one entry, so the path stays listed until both have stopped.
QStringList &playing()
{
    static QStringList paths;
    return paths;
}

bool dialogNameAccepted(const QString &path)
{
    for (const char *s : {".bf", ".mp4", ".avi", ".tf"})
        if (path.contains(QLatin1String(s)))
            return true;
    return false;
}
}  // namespace

Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QObject *obj, QWidget *parent) : Widget_DialogBase(parent), m_owner(obj)
{
    resize(1148, 598);
    auto *grid = new QGridLayout(this);
    auto *fishColumn = new QVBoxLayout();
    fishColumn->setContentsMargins(0, 3, 0, 0);
    m_fish = new BvFisheyeModeWidget(this);
    m_fish->setMinimumSize(160, 200);
    m_fish->setMaximumWidth(200);
    fishColumn->addWidget(m_fish);
    fishColumn->addStretch(1);
    grid->addLayout(fishColumn, 0, 0);
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("widget"));
    m_video->setMinimumSize(704, 470);
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(m_video, 0, 1);
    auto *listColumn = new QVBoxLayout();
    m_search = new bvBaseLineEdit(this);
    m_search->setMinimumSize(280, 35);
    m_search->setPlaceholderText(QStringLiteral("Please enter the searched file name"));
    m_list = new QListWidget(this);
    m_list->setFixedWidth(280);
    m_list->setSpacing(3);
    m_list->setAlternatingRowColors(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listColumn->addWidget(m_search);
    listColumn->addWidget(m_list, 1);
    grid->addLayout(listColumn, 0, 2);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("buttonPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    auto *rows = new QVBoxLayout(panel);
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this, panel](const char *name, const char *picture, int tip, int size) {
        auto *b = new SSToolButton(panel);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(size, size);
        // A size of 32 leaves 24 and gives a 24 pixel icon; a size of 20 leaves 12 and gives a 20
        // pixel icon.
        b->setIconSize(QSize(size - 8 > 20 ? 24 : 20, size - 8 > 20 ? 24 : 20));
        // Name and minimum size have to be set by now, because setButtonPicture reads both.
        setButtonPicture(b, picture);
        if (tip)
            b->setToolTip(LoadStringFromID(tip));
        m_buttons.insert(QLatin1String(name), b);
        return b;
    };
    auto *row1 = new QHBoxLayout();
    row1->setSpacing(20);
    m_slider = new QSlider(Qt::Horizontal, panel);
    m_slider->setObjectName(QStringLiteral("videoSlider"));
    m_slider->setMinimumWidth(710);
    m_slider->setMaximumWidth(730);
    // The slider counts thousandths of the recording, whatever its length; the two
    // updatePlaySlider overloads and videoSliderReleased convert from and to this scale.
    m_slider->setRange(0, 1000);
    m_slider->setPageStep(1);
    // Without tracking the value changes only when the handle is let go, while sliderMoved still
    // reports the drag; m_lastDragged is fed from there.
    m_slider->setTracking(false);
    row1->addWidget(m_slider);
    auto *listButtons = new QHBoxLayout();
    listButtons->setSpacing(3);
    listButtons->setContentsMargins(0, 3, 6, 0);
    listButtons->addStretch(1);
    listButtons->addWidget(makeButton("addRecFile", "playback/Zoom+Timeline", 1139, 20));
    SSToolButton *openDir = makeButton("openRecDir", "playback/openfile", 0, 20);
    openDir->setToolTip(QStringLiteral("Open Dir"));
    listButtons->addWidget(openDir);
    listButtons->addWidget(makeButton("ClearRecFiles", "Equipmentmanagement/delete", 1068, 20));
    listButtons->addWidget(makeButton("showOrHideBtn", "playback/RightTimeline", 1140, 20));
    row1->addLayout(listButtons);
    rows->addLayout(row1);
    auto *row2 = new QHBoxLayout();
    row2->setSpacing(8);
    row2->setContentsMargins(0, 0, 20, 0);
    row2->addStretch(1);
    row2->addWidget(makeButton("slowBtn", "playback/Controlbar_Backward", 249, 32));
    row2->addWidget(makeButton("playBtn", "playback/Controlbar_play", 193, 32));
    row2->addWidget(makeButton("stopBtn", "playback/Controlbar_stop", 269, 32));
    row2->addWidget(makeButton("fastBtn", "playback/Controlbar_forward", 82, 32));
    row2->addWidget(makeButton("single_stepBtn", "playback/Controlbar_single", 247, 32));
    row2->addWidget(makeButton("fishBtn", "preview/CtrBar_fisheye", 88, 32));
    m_speedLabel = new QLabel(panel);
    m_speedLabel->setObjectName(QStringLiteral("Speed"));
    m_speedLabel->setFixedWidth(40);
    row2->addWidget(m_speedLabel);
    row2->addStretch(1);
    m_volWid = new BvVolumeWidget(panel);
    m_volWid->hide();
    row2->addWidget(m_volWid);
    row2->addWidget(makeButton("soundBtn", "playback/Controlbar_mute", 256, 32));
    row2->addWidget(makeButton("zoomBtn", "preview/CtrBar_zoom", 318, 32));
    row2->addWidget(makeButton("captureBtn", "preview/CtrBar_snap", 30, 32));
    rows->addLayout(row2);
    auto *row3 = new QHBoxLayout();
    row3->setSpacing(0);
    row3->setContentsMargins(5, 0, 0, 0);
    m_timeLabel = new QLabel(panel);
    m_timeLabel->setObjectName(QStringLiteral("label"));
    row3->addWidget(m_timeLabel);
    row3->addStretch(1);
    rows->addLayout(row3);
    grid->addWidget(panel, 1, 0, 1, 3);

    // Set-up.
    m_video->installEventFilter(this);
    // The slider is filtered for click-to-seek, the picture above for the zoom and fish-eye mouse.
    m_slider->installEventFilter(this);
    m_fish->hide();
    m_timeLabel->setText(LoadStringFromID(675));
    m_timer.setInterval(1000);
    button("zoomBtn")->setCheckable(true);
    button("fishBtn")->setCheckable(true);
    // These stay off until play has opened a session and enables them through changeBtnStatus.
    for (const char *b : {"playBtn", "stopBtn", "fastBtn", "slowBtn", "single_stepBtn", "zoomBtn", "captureBtn", "soundBtn"})
        button(b)->setEnabled(false);
    m_slider->setEnabled(false);
    const BvAppSettings *s = BvAppSettings::instance();
    button("fishBtn")->setVisible(s && s->isEdition(EditionFlag::kFishEye));
    setAcceptDrops(true);
    m_list->hide();
    m_search->hide();
    button("ClearRecFiles")->hide();
    m_searchTimer.setInterval(2000);

    connect(button("playBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::play);
    connect(button("stopBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::stop);
    connect(button("slowBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::slow);
    connect(button("fastBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::fast);
    connect(button("single_stepBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::single_step);
    connect(button("captureBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::capture);
    connect(button("soundBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::sound);
    connect(button("zoomBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::zoom);
    connect(button("fishBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::hideOrShowFishDlg);
    connect(&m_timer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::OnTimer);
    connect(m_slider, &QSlider::sliderPressed, this, &Widget_Menu_OpenVideo::videoSliderPressed);
    // The -1 stands for the last dragged position, which sliderMoved stores on the next line.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { videoSliderReleased(-1); });
    connect(m_slider, &QSlider::sliderMoved, this, [this](int v) { m_lastDragged = v; });
    connect(m_volWid, &BvVolumeWidget::setVolumeReq, this, &Widget_Menu_OpenVideo::setVolumeResp);
    connect(m_volWid, &BvVolumeWidget::SoundControlReq, this, &Widget_Menu_OpenVideo::setSoundResp);
    connect(m_fish, &BvFisheyeModeWidget::setFisheyeModeReq, this, &Widget_Menu_OpenVideo::setFisheyeModeRsp);
    connect(button("addRecFile"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::addNewFile);
    connect(button("openRecDir"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::SelectFileDir);
    connect(button("ClearRecFiles"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::clearAllItems);
    connect(button("showOrHideBtn"), &QToolButton::clicked, this, &Widget_Menu_OpenVideo::hideListWidget);
    connect(m_list, &QListWidget::doubleClicked, this, &Widget_Menu_OpenVideo::itemDoubleClicked);
    // Starting a running timer restarts it, so the list is filtered once, two seconds after the
    // last keystroke, and not at each letter.
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_searchTimer.start(); });
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Menu_OpenVideo::SearchItem);
}

// The session was given this object as owner and the play window to draw in, so it has to end
// here, before the child widgets are destroyed.
Widget_Menu_OpenVideo::~Widget_Menu_OpenVideo() { stop(); }

QStringList Widget_Menu_OpenVideo::playingPaths() { return playing(); }

// An unknown name gives null and the callers use the result unchecked, so the names have to match
// those passed to makeButton.
SSToolButton *Widget_Menu_OpenVideo::button(const char *objectName) const
{
    return m_buttons.value(QLatin1String(objectName));
}

void Widget_Menu_OpenVideo::setButtonPicture(SSToolButton *b, const char *picture)
{
    // The pictures are strips of state frames: the list buttons' are 20 pixels, the others 32.
    const int step = b->minimumWidth() <= 20 ? 20 : 32;
    b->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, step,
                      b->objectName() == QLatin1String("zoomBtn") ? 7 : 6, 0);
}

// A row outside the list gives null.
bvPlayerListItem *Widget_Menu_OpenVideo::rowAt(int row) const { return m_rows.value(m_list->item(row)); }

// Speeds run from 1 to 9 with 5 as normal, and each step doubles or halves: 3 is "4 times slower",
// 7 is "4 times faster". Anything outside counts as normal.
QString Widget_Menu_OpenVideo::speedRequest(int index)
{
    static const char *const texts[] = {"16 times slower", "8 times slower", "4 times slower", "2 times slower", "normal",
                                        "2 times faster",  "4 times faster", "8 times faster", "16 times faster"};
    return QLatin1String(index >= 1 && index <= 9 ? texts[index - 1] : "normal");
}

// Has to stay in step with the table in speedRequest. Normal speed has no label, so 5 gives an
// empty text and 7 gives "x4".
QString Widget_Menu_OpenVideo::speedLabel(int index)
{
    static const char *const texts[] = {"1/16", "1/8", "1/4", "1/2", "", "x2", "x4", "x8", "x16"};
    return QLatin1String(index >= 1 && index <= 9 ? texts[index - 1] : "");
}

// Judges by the first eight bytes, not by the suffix. The result is the kind passed to the devBase
// playback calls, except 5, which means the file could not be opened and makes play give up. A
// short file or an unknown beginning counts as kind 0.
int Widget_Menu_OpenVideo::getFileFactory(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 5;
    const QByteArray head = f.read(8);
    if (head.size() < 8)
        return 0;
    if (head == "ALBvFile")
        return 0;
    if (head.startsWith("IMKH"))
        return 1;
    if (head.startsWith("DHAV"))
        return 2;
    return 0;
}

// Enables all the controls in Playing and OtherSpeed and none otherwise, then adds the exceptions:
// play works when stopped or paused, stop also when paused. It overwrites each of these buttons,
// so a caller that wants one of them different has to set it afterwards.
void Widget_Menu_OpenVideo::changeBtnStatus(int state)
{
    m_state = state;
    const QList<QWidget *> all = {button("playBtn"),        button("stopBtn"), button("fastBtn"),    button("slowBtn"),
                                  button("single_stepBtn"), button("zoomBtn"), button("captureBtn"), button("soundBtn"),
                                  m_slider,                 button("fishBtn")};
    for (QWidget *w : all)
        w->setEnabled(state == Playing || state == OtherSpeed);
    if (state == Stopped || state == Paused)
        button("playBtn")->setEnabled(true);
    if (state == Paused)
        button("stopBtn")->setEnabled(true);
    if (state == Playing || state == Stopped)
        m_speedLabel->clear();
    SSToolButton *p = button("playBtn");
    p->setIconSize(QSize(24, 24));
    // At another speed the button shows play, not pause, because a press then returns to normal
    // speed.
    if (state == Playing) {
        p->setToolTip(LoadStringFromID(178));
        setButtonPicture(p, "playback/Controlbar_pause");
    } else {
        p->setToolTip(LoadStringFromID(193));
        setButtonPicture(p, "playback/Controlbar_play");
    }
}

// With a session open this is the pause, resume or back-to-normal button, depending on m_state.
// Without one it opens the current row of the list. itemDoubleClicked therefore stops first to get
// a fresh start.
void Widget_Menu_OpenVideo::play()
{
    if (m_session) {
        if (m_state == Playing) {
            // The state changes only when the player answers 0; a refusal leaves the buttons as
            // they were.
            if (pause_(QStringLiteral("pause")) == 0) {
                m_speed = 5;
                changeBtnStatus(Paused);
            }
        } else if (m_state == Paused) {
            if (pause_(QStringLiteral("normal")) == 0) {
                m_speed = 5;
                changeBtnStatus(Playing);
            }
        } else if (m_state == OtherSpeed) {
            // The present speed is requested once more first; if the player refuses even that,
            // speed and state stay as they are.
            if (updateSpeedStatus() != 0)
                return;
            const int kept = m_speed;
            m_speed = 5;
            if (updateSpeedStatus() == -1)
                m_speed = kept;
            changeBtnStatus(Playing);
        }
        return;
    }
    // The row number also indexes m_names, so list and names have to keep the same order.
    // setFileName appends to both, and remoteCurItemWidget takes the entry out of both.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_names.size())
        return;
    const QString path = m_names.at(row);
    m_kind = getFileFactory(path);
    if (m_kind == 5) {
        Msg() << LoadStringFromID(1230);
        return;
    }
    button("zoomBtn")->setVisible(m_kind != 1 && m_kind != 2);
    QJsonObject request{{QStringLiteral("file name"), path}};
    // Kept in a variable because p.json points into its buffer, which has to live through
    // startLocalPlay.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ p;
    p.owner = this;
    // The draw callback gets this number instead of a pointer to the window; the registry holds
    // the rectangles under it until drop withdraws it.
    m_drawToken = PlaybackDrawRegistry::newToken();
    p.user = reinterpret_cast<void *>(quintptr(m_drawToken));
    p.json = json.constData();
    p.window = m_video->playWindow();
    p.drawCallback = &PlaybackDrawRegistry::drawLocalZoom;
    m_session = devBase::startLocalPlay(unsigned(m_kind), kLocalPlayEvent, p);
    qDebug() << "localplay:" << json << "m_playID:" << m_session;
    // A session alone is not enough: the file's time range has to be readable too, or the slider
    // has no scale. Without it the session just opened is closed again below.
    bool ok = m_session != nullptr;
    if (ok) {
        char answer[512] = {};
        const int r = devBase::getLocalPlayTime(unsigned(m_kind), QFile::encodeName(path).constData(), answer, sizeof answer);
        const QJsonObject o = r == 0 ? DeviceJson::parse(QByteArray(answer)).object() : QJsonObject();
        ok = !o.isEmpty();
        if (ok) {
            const QJsonValue end = o.value(QStringLiteral("end time"));
            // The range comes either as begin and end texts or as one plain number. After that
            // m_kind decides which form is used: OnTimer and the seek take text for kind 0 and
            // numbers for the rest.
            if (!end.isUndefined() && !end.isNull()) {
                m_end = end.toString();
                m_begin = o.value(QStringLiteral("begin time")).toString();
                updatePlaySlider(m_begin);
            } else {
                m_rangeEnd = unsigned(o.value(QStringLiteral("end time millisecond")).toDouble());
                updatePlaySlider(0u);
            }
        }
    }
    if (!ok) {
        // Rolls back what was set up so far. The list of playing files and the timer are not
        // touched yet at this point, so they need no undoing.
        if (m_session)
            devBase::stopLocalPlay(unsigned(m_kind), m_session);
        m_session = nullptr;
        PlaybackDrawRegistry::drop(m_drawToken);
        m_drawToken = 0;
        Msg() << LoadStringFromID(path.right(3).toLower() == QLatin1String("avi") ? 678 : 679);
        m_video->setRender(false);
        return;
    }
    m_playingPath = path;
    // Entered only after success, so that each removeOne in stop has one matching entry.
    playing() << path;
    // Comes after m_session and m_drawToken are set, since both go into what is published.
    publishDraw();
    m_timer.start();
    m_video->setRender(true);
    changeBtnStatus(Playing);
}

// Sends any operation text, not just a pause: "normal", "single frame" and the speeds go through
// here as well. The player's answer is returned unchanged, and 0 is success.
int Widget_Menu_OpenVideo::pause_(const QString &operation)
{
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("operation type"), operation}}).toJson(QJsonDocument::Compact);
    return devBase::setLocalPlayMode(unsigned(m_kind), m_session, json.constData());
}

// Sends m_speed as it stands, so the callers change it first and put the old value back when the
// answer is -1.
int Widget_Menu_OpenVideo::updateSpeedStatus()
{
    m_speedLabel->setText(speedLabel(m_speed));
    const int r = pause_(speedRequest(m_speed));
    if (r == 0)
        button("playBtn")->setEnabled(true);
    return r;
}

void Widget_Menu_OpenVideo::slow()
{
    if (!m_session)
        return;
    const int kept = m_speed;
    // After single frames the count starts afresh at one step below normal, whatever the speed was
    // before. Otherwise each press takes one step: 5 becomes 4, labelled "1/2", and at 1 nothing
    // more happens.
    if (m_singleFrame) {
        m_speed = 4;
        m_singleFrame = false;
    } else if (m_speed <= 1) {
        return;
    } else {
        --m_speed;
    }
    if (updateSpeedStatus() != -1)
        changeBtnStatus(OtherSpeed);
    else
        m_speed = kept;
}

void Widget_Menu_OpenVideo::fast()
{
    if (!m_session)
        return;
    const int kept = m_speed;
    // The mirror of slow: single frames lead to 6, labelled "x2", and 9 is the end.
    if (m_singleFrame) {
        m_speed = 6;
        m_singleFrame = false;
    } else if (m_speed >= 9) {
        return;
    } else {
        ++m_speed;
    }
    if (updateSpeedStatus() != -1)
        changeBtnStatus(OtherSpeed);
    else
        m_speed = kept;
}

void Widget_Menu_OpenVideo::single_step()
{
    if (!m_session)
        return;
    // Cleared before the request, so that after a refused step slow and fast count on from
    // m_speed.
    m_singleFrame = false;
    if (pause_(QStringLiteral("single frame")) == 0) {
        m_singleFrame = true;
        changeBtnStatus(OtherSpeed);
        m_speedLabel->setText(LoadStringFromID(247));
        // Has to follow changeBtnStatus, which has just enabled this button.
        button("fishBtn")->setEnabled(false);
        button("playBtn")->setEnabled(true);
    }
}

// Moves slider and time label to the player's position. A failed query skips this tick only; the
// timer runs on.
void Widget_Menu_OpenVideo::OnTimer()
{
    if (!m_session)
        return;
    char buffer[64] = {};
    if (devBase::getLocalCurTime(unsigned(m_kind), m_session, buffer, sizeof buffer) < 0)
        return;
    // The length is bounded by the buffer, so a report that fills it without a closing zero is not
    // read past its end.
    const QString report = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
    if (m_kind == 0) {
        updatePlaySlider(report);
        // Kept as the fallback for capture, in case its own query for the time fails.
        m_current = report;
    } else {
        updatePlaySlider(report.toUInt());
    }
}

void Widget_Menu_OpenVideo::updatePlaySlider(const QString &currentTime)
{
    const QString f = QLatin1String(kTimeFormat);
    const QDateTime b = QDateTime::fromString(m_begin, f), e = QDateTime::fromString(m_end, f),
                    c = QDateTime::fromString(currentTime, f);
    const qint64 total = b.secsTo(e), elapsed = b.secsTo(c);
    // Begin 10:00:00, end 10:10:00 and current 10:02:30 give 150 of 600 seconds, so 250, with the
    // label "00:02:30/00:10:00". An empty or unreadable range gives 0 instead of a division by
    // zero.
    const int value = total > 0 ? int(double(elapsed) / double(total) * 1000.0) : 0;
    // At least 1 while a file is open; only stop puts the handle back to 0.
    m_slider->setValue(qMax(1, value));
    m_timeLabel->setText(QStringLiteral("%1/%2").arg(hms(qMax<qint64>(0, elapsed)), hms(qMax<qint64>(0, total))));
}

// The same scale for kinds that report plain numbers: 30 of 120 gives 250. A range end of 0 is
// caught before the division.
void Widget_Menu_OpenVideo::updatePlaySlider(unsigned current)
{
    const int value = m_rangeEnd ? int(double(current) / double(m_rangeEnd) * 1000.0) : 0;
    m_slider->setValue(qMax(1, value));
    m_timeLabel->setText(QStringLiteral("%1/%2").arg(hms(current), hms(m_rangeEnd)));
}

void Widget_Menu_OpenVideo::videoSliderPressed()
{
    // A tick during the drag would pull the handle away from the mouse. m_timerHeld notes that the
    // release has to start the timer again; a seek without a press before it leaves the timer
    // alone.
    if (m_timer.isActive()) {
        m_timer.stop();
        m_timerHeld = true;
    }
}

// Takes a position in thousandths, or a negative number for the last dragged one, and turns it
// into the time form the kind expects.
void Widget_Menu_OpenVideo::videoSliderReleased(int p)
{
    if (!m_session)
        return;
    // A release seeks once, to where the handle was let go.
    if (p < 0)
        p = m_lastDragged;
    QString request;
    if (m_kind == 0) {
        const QString f = QLatin1String(kTimeFormat);
        const QDateTime b = QDateTime::fromString(m_begin, f), e = QDateTime::fromString(m_end, f);
        // Multiplied before dividing, because whole numbers would lose the fraction: 600 seconds
        // at 250 give 150000 / 1000, so 150 seconds after the beginning.
        request = b.addSecs(b.secsTo(e) * p / 1000).toString(f);
    } else {
        // Widened to 64 bits, since a range end of 10000000 times 1000 no longer fits into 32.
        request = QString::number(quint64(m_rangeEnd) * quint64(p) / 1000);
    }
    if (m_timerHeld) {
        m_timer.start();
        m_timerHeld = false;
    }
    devBase::switchLocalPlayTime(unsigned(m_kind), m_session, request.toUtf8().constData());
}

void Widget_Menu_OpenVideo::customEvent(QEvent *event)
{
    if (int(event->type()) != kLocalPlayEvent)
        return;
    // The cast relies on the type test above: only events of this type are taken for a
    // QDevDataEvent. Missing data becomes an empty object, which is ignored.
    auto *d = static_cast<QDevDataEvent *>(event);
    const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data ? d->m_data : "")).object();
    if (!o.isEmpty() && o.value(QStringLiteral("status")).toString() == QLatin1String("file play end"))
        stop();
}

// Ends the session and brings the window back to its idle state. Without a session it returns at
// once, so it can be called at any time and more than once.
void Widget_Menu_OpenVideo::stop()
{
    if (!m_session)
        return;
    m_volWid->Reset(false, 25, 0, 100);
    m_volWid->hide();
    // Sound, zoom and fish-eye are switched off while m_session is still set, because their calls
    // need it and setSoundResp would return without doing anything.
    if (m_soundOn)
        setSoundResp(false);
    if (m_zoom)
        closeZoom();
    if (m_fishMode) {
        m_fish->resetFishBtn();
        m_fish->hide();
        // The same value hideOrShowFishDlg sends when fish-eye is switched off.
        devBase::setLocalFisheyeMode(unsigned(m_kind), m_session, 41);
    }
    m_timer.stop();
    m_video->setRender(false);
    // The rectangles are withdrawn before the session they name is closed.
    PlaybackDrawRegistry::drop(m_drawToken);
    m_drawToken = 0;
    devBase::stopLocalPlay(unsigned(m_kind), m_session);
    m_session = nullptr;
    // Needs m_playingPath, so the path is cleared only afterwards.
    playing().removeOne(m_playingPath);
    m_playingPath.clear();
    m_zoom = m_fishMode = m_singleFrame = false;
    m_speed = 5;
    m_slider->setValue(0);
    m_timeLabel->setText(LoadStringFromID(675));
    changeBtnStatus(Stopped);
}

void Widget_Menu_OpenVideo::closeRsp()
{
    stop();
    clearAllItems();
}

// Only shows or hides the volume control; sound and level change through its two signals, in
// setSoundResp and setVolumeResp.
void Widget_Menu_OpenVideo::sound()
{
    if (!m_session)
        return;
    m_volWid->setVisible(m_volWid->isHidden());
}

void Widget_Menu_OpenVideo::setSoundResp(bool on)
{
    if (!m_session)
        return;
    devBase::setLocalPlaySound(unsigned(m_kind), m_session, on);
    if (on) {
        // The level is sent after switching on, so the sound matches what the volume control
        // shows, including changes made while no session was open.
        devBase::setLocalPlayVolume(unsigned(m_kind), m_session, m_volWid->volume());
        button("soundBtn")->setToolTip(LoadStringFromID(256));
        setButtonPicture(button("soundBtn"), "playback/Controlbar_volume");
    } else {
        setButtonPicture(button("soundBtn"), "playback/Controlbar_mute");
    }
    m_soundOn = on;
}

void Widget_Menu_OpenVideo::setVolumeResp(int volume)
{
    if (m_session)
        devBase::setLocalPlayVolume(unsigned(m_kind), m_session, volume);
}

// Saves the present picture under a free name made from the playing file and the play time.
// m_lastCapture changes only on success.
void Widget_Menu_OpenVideo::capture()
{
    if (!m_session)
        return;
    // The play time of this moment, not the last tick's (or another file's).
    char buffer[64] = {};
    QString time = m_current;
    // Only kind 0 reports a text time that can go into the name; if the query fails, the last
    // known time is used.
    if (m_kind == 0 && devBase::getLocalCurTime(unsigned(m_kind), m_session, buffer, sizeof buffer) >= 0)
        time = QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer)));
    const QString name = bvFreeFileName(FileSearch::getLocalCaptureFileName(m_playingPath, time));
    if (name.isEmpty()) {
        Msg() << LoadStringFromID(682);
        return;
    }
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("picture name"), name}}).toJson(QJsonDocument::Compact);
    if (devBase::getLocalPlayCapture(unsigned(m_kind), m_session, json.constData()) == 0) {
        m_lastCapture = name;
        Msg().Popup(name, 1, true, false, 3000, true);
        return;
    }
    // The name was free before: whatever is there now is a half-written picture of ours.
    QFile::remove(name);
    Msg() << LoadStringFromID(682);
}

// m_zoom decides, not the checked state, because a checkable button has already toggled itself on
// the click. setChecked then brings the two in line. While zoom is on, fish-eye cannot be opened.
void Widget_Menu_OpenVideo::zoom()
{
    if (m_zoom) {
        button("zoomBtn")->setChecked(false);
        closeZoom();
    } else {
        m_zoom = true;
        button("zoomBtn")->setChecked(true);
    }
    button("fishBtn")->setEnabled(!m_zoom);
}

void Widget_Menu_OpenVideo::closeZoom()
{
    m_zoom = false;
    // This is Qt's null rectangle, with width and height 0, and stands for no frame drawn.
    m_drawRect = QRect(QPoint(0, 0), QPoint(-1, -1));
    m_zoomRegion = QRect();
    m_press = m_last = QPoint(0, 0);
    if (m_session) {
        // Regions are given as fractions of the picture, so 0 to 1 in both directions is the whole
        // of it.
        const bv_rect whole{0, 0, 1, 1};
        devBase::setLoaclPlayZoomRect(unsigned(m_kind), m_session, &whole);
    }
    publishDraw();
    // Once m_zoom is off, the leave event no longer reaches zoomEvent, so the zoom cursor would
    // stay on for the whole application. With no override cursor set, Qt ignores the call.
    QApplication::restoreOverrideCursor();
}

// Hands the zoom state and the frame being drawn to the draw callback. It has to be called after
// each change of m_zoom or m_drawRect, or the callback goes on with the old values.
void Widget_Menu_OpenVideo::publishDraw()
{
    if (!m_drawToken)
        return;
    PlaybackDrawRects rects;
    rects.vendor = unsigned(m_kind);
    rects.session = m_session;
    // Pixels become fractions of the widget: 200 in a width of 800 is 0.25. The lower bound of 1
    // avoids dividing by zero while the widget has no size.
    const float w = float(qMax(1, m_video->width())), h = float(qMax(1, m_video->height()));
    rects.zoom = m_zoom;
    rects.zoomRect = bv_rect{float(m_drawRect.left()) / w, float(m_drawRect.top()) / h, float(m_drawRect.right()) / w,
                             float(m_drawRect.bottom()) / h};
    PlaybackDrawRegistry::set(m_drawToken, rects);
}

// An empty m_zoomRegion means no zoom and sends the whole picture.
void Widget_Menu_OpenVideo::sendZoomRegion()
{
    const float w = float(qMax(1, m_video->width())), h = float(qMax(1, m_video->height()));
    bv_rect r{0, 0, 1, 1};
    if (!m_zoomRegion.isEmpty())
        r = bv_rect{float(m_zoomRegion.left()) / w, float(m_zoomRegion.top()) / h, float(m_zoomRegion.right()) / w,
                    float(m_zoomRegion.bottom()) / h};
    if (m_session)
        devBase::setLoaclPlayZoomRect(unsigned(m_kind), m_session, &r);
}

// A drag draws a frame, and the release turns it into the visible region, within the one already
// zoomed to. A click without a drag goes back to the whole picture.
void Widget_Menu_OpenVideo::zoomEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent *>(event)->pos();
        m_press = m_last = p;
        m_drag = true;
        break;
    }
    case QEvent::MouseMove: {
        if (!m_drag)
            break;
        const QPoint p = static_cast<QMouseEvent *>(event)->pos();
        // Both directions have to reach 4 pixels from the press. A drag of 50 by 2 is ignored and
        // leaves m_last at the press point, so the release counts as a click.
        if (qAbs(p.x() - m_press.x()) < 4 || qAbs(p.y() - m_press.y()) < 4)
            break;
        // Steps under 3 pixels in both directions are left out, which saves needless redraws.
        if (qAbs(p.x() - m_last.x()) < 3 && qAbs(p.y() - m_last.y()) < 3)
            break;
        m_last = p;
        // Minimum and absolute difference make the frame come out right when dragging up or to the
        // left.
        m_drawRect = QRect(qMin(m_press.x(), p.x()), qMin(m_press.y(), p.y()), qAbs(p.x() - m_press.x()),
                           qAbs(p.y() - m_press.y()));
        publishDraw();
        break;
    }
    case QEvent::MouseButtonRelease: {
        m_drag = false;
        if (m_last == m_press) {
            m_drawRect = QRect(QPoint(0, 0), QPoint(-1, -1));
            m_zoomRegion = QRect();
        } else if (m_drawRect.isEmpty()) {
            m_zoomRegion = QRect();
        } else if (m_zoomRegion.isEmpty()) {
            m_zoomRegion = m_drawRect;
        } else {
            // The frame is drawn on a picture that is already zoomed, so it is scaled into the
            // present region. With a width of 800 and a region at 200, 400 wide, sx is 0.5; a
            // frame at 100, 200 wide, becomes 200 + 50 = 250, 100 wide.
            const float sx = float(m_zoomRegion.width()) / float(qMax(1, m_video->width()));
            const float sy = float(m_zoomRegion.height()) / float(qMax(1, m_video->height()));
            const QRect candidate(m_zoomRegion.left() + int(float(m_drawRect.left()) * sx),
                                  m_zoomRegion.top() + int(float(m_drawRect.top()) * sy),
                                  int(float(m_drawRect.width()) * sx), int(float(m_drawRect.height()) * sy));
            // Below 10 pixels either way the present region stays, which limits how far one can
            // zoom in.
            if (candidate.width() >= 10 && candidate.height() >= 10)
                m_zoomRegion = candidate;
        }
        sendZoomRegion();
        // The frame disappears with the release; the region itself lives on in m_zoomRegion for
        // the next drag.
        m_drawRect = QRect(QPoint(0, 0), QPoint(-1, -1));
        publishDraw();
        break;
    }
    case QEvent::Enter: {
        const QPixmap cursor(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"), true));
        // Override cursors form a stack, so this one is paired with the restore on leaving.
        // Without the picture a cross is used.
        QApplication::setOverrideCursor(cursor.isNull() ? QCursor(Qt::CrossCursor) : QCursor(cursor));
        break;
    }
    case QEvent::Leave: QApplication::restoreOverrideCursor(); break;
    default: break;
    }
}

// Sends one mouse action with its position as fractions of the widget. The wheel step is added
// only on request, so the other actions carry no "mouse delta" entry.
void Widget_Menu_OpenVideo::sendFisheyeMouse(const char *flag, const QPoint &p, int delta, bool withDelta)
{
    const float w = float(qMax(1, m_video->width())), h = float(qMax(1, m_video->height()));
    QJsonObject o{{QStringLiteral("mouse x"), double(float(p.x()) / w)},
                  {QStringLiteral("mouse y"), double(float(p.y()) / h)},
                  {QStringLiteral("mouse flag"), QLatin1String(flag)}};
    if (withDelta)
        o.insert(QStringLiteral("mouse delta"), delta);
    m_lastFishRequest = QJsonDocument(o).toJson(QJsonDocument::Compact);
    if (m_session)
        devBase::setLocalmouseCtrFisheye(unsigned(m_kind), m_session, m_lastFishRequest.constData());
}

// Only a press and a move update m_last; release, double-click and wheel report that last position
// and not their own.
void Widget_Menu_OpenVideo::fisheyeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_press = m_last = static_cast<QMouseEvent *>(event)->pos();
        sendFisheyeMouse("mouse lbutton down", m_last);
        break;
    case QEvent::MouseButtonRelease:
        // The fish-eye correction knows "mouse lbutton up" only: any other spelling is refused.
        sendFisheyeMouse("mouse lbutton up", m_last);
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton b = static_cast<QMouseEvent *>(event)->button();
        sendFisheyeMouse(b == Qt::LeftButton    ? "mouse lbutton dbclick"
                         : b == Qt::RightButton ? "mouse rbutton dbclick"
                                                : "",
                         m_last);
        break;
    }
    case QEvent::MouseMove:
        m_last = static_cast<QMouseEvent *>(event)->pos();
        sendFisheyeMouse("mouse move", m_last);
        break;
    case QEvent::Wheel:
        sendFisheyeMouse("mouse wheel", m_last, static_cast<QWheelEvent *>(event)->angleDelta().y(), true);
        break;
    default: break;
    }
}

// The hidden state of the fish-eye panel tells whether the mode is to be switched on or off.
void Widget_Menu_OpenVideo::hideOrShowFishDlg()
{
    if (m_fish->isHidden()) {
        m_fishMode = true;
        // eventFilter asks m_zoom before m_fishMode, so an open zoom would go on taking the mouse
        // events meant for fish-eye.
        if (m_zoom)
            closeZoom();
    } else {
        m_fish->resetFishBtn();
        if (m_session)
            devBase::setLocalFisheyeMode(unsigned(m_kind), m_session, 41);
        m_fishMode = false;
    }
    button("zoomBtn")->setEnabled(!m_fishMode);
    button("single_stepBtn")->setEnabled(!m_fishMode);
    m_fish->setVisible(m_fishMode);
}

void Widget_Menu_OpenVideo::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    if (m_session)
        devBase::setLocalFisheyeMode(unsigned(m_kind), m_session, int(mode));
}

// Zoom comes before fish-eye on the picture, and a seek by click works only while both are off.
// The events are passed on, so the widgets still handle them as usual.
bool Widget_Menu_OpenVideo::eventFilter(QObject *object, QEvent *event)
{
    if (object == m_video) {
        if (m_zoom)
            zoomEvent(event);
        else if (m_fishMode)
            fisheyeEvent(event);
    } else if (object == m_slider && !m_zoom && !m_fishMode && event->type() == QEvent::MouseButtonRelease) {
        // A click seeks to where it was made; the slider's own release then finds the same value.
        const int x = static_cast<QMouseEvent *>(event)->pos().x();
        // A click at 355 on a slider 710 wide gives 500, the middle of the recording.
        const int value = int(double(x) * 1000.0 / double(qMax(1, m_slider->width())));
        if (value != m_slider->sliderPosition()) {
            m_slider->setValue(value);
            // The slider's own release may follow and asks for the last dragged position; without
            // this line it would seek back to an older one.
            m_lastDragged = value;
            videoSliderReleased(value);
            return false;
        }
    }
    return Widget_DialogBase::eventFilter(object, event);
}

// --- The file list.

void Widget_Menu_OpenVideo::setFileName(const QString &path)
{
    // An empty or listed path is ignored, so adding a file twice neither doubles the row nor
    // starts it again.
    if (path.isEmpty() || m_names.contains(path))
        return;
    auto *entry = new QListWidgetItem();
    entry->setToolTip(QFileInfo(path).absoluteFilePath());
    entry->setSizeHint(QSize(250, 66));
    m_list->addItem(entry);
    auto *row = new bvPlayerListItem(this);
    row->setFilePath(path);
    row->setFileName(QFileInfo(path).fileName());
    connect(row, &bvPlayerListItem::remoteCurItem, this, &Widget_Menu_OpenVideo::remoteCurItemWidget);
    m_list->setItemWidget(entry, row);
    // With nothing playing the new row becomes current, because play opens the current row. During
    // playback the file is only added to the list.
    if (!m_session)
        m_list->setCurrentItem(entry);
    m_names << path;
    m_rows.insert(entry, row);
    // Runs last, since play looks the path up in m_names. When several files are added, the first
    // that opens is played and the later ones are only listed.
    if (!m_session)
        play();
}

void Widget_Menu_OpenVideo::addNewFile()
{
    QString filter;
    // Builds one space-separated filter, so the dialog shows all recording types together.
    for (const QString &s : FileSearch::recordSuffixs())
        filter += QStringLiteral("*.") + s + QLatin1Char(' ');
    // Set on first use from the video setting, or from the home folder without settings, and kept
    // for later calls.
    if (m_addFilesFolder.isEmpty())
        m_addFilesFolder = BvAppSettings::instance() ? BvAppSettings::instance()->video.value() : QDir::homePath();
    QFileDialog dialog(nullptr, QString(), m_addFilesFolder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setItemDelegate(new BvItemDelegate());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString &p : dialog.selectedFiles()) {
        if (QFileInfo(p).isDir())
            addFolderEntries(p);
        else if (dialogNameAccepted(p))
            setFileName(p);
    }
}

// Takes the folder's own entries only and does not go down into subfolders. They come sorted by
// name without regard to case, which decides which file is tried first.
void Widget_Menu_OpenVideo::addFolderEntries(const QString &folder)
{
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        if (dialogNameAccepted(name))
            setFileName(folder + QLatin1Char('/') + name);
}

void Widget_Menu_OpenVideo::SelectFileDir()
{
    // Kept apart from m_addFilesFolder, so the two dialogs have separate starting folders.
    if (m_addFolderFolder.isEmpty())
        m_addFolderFolder = BvAppSettings::instance() ? BvAppSettings::instance()->video.value() : QDir::homePath();
    QFileDialog dialog(nullptr, QString(), m_addFolderFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setItemDelegate(new BvItemDelegate());
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString &folder : dialog.selectedFiles())
        addFolderEntries(folder);
}

// Returns the first local file with a playable suffix, or an empty text. The position has to be
// over the picture, and further files in the same drop are left out.
QString Widget_Menu_OpenVideo::droppable(const QMimeData *data, const QPoint &pos) const
{
    if (!data || !data->hasUrls() || !m_video->geometry().contains(pos))
        return QString();
    static const QStringList suffixes = {QStringLiteral("bf"), QStringLiteral("mp4"), QStringLiteral("avi"),
                                         QStringLiteral("tf")};
    for (const QUrl &url : data->urls()) {
        const QString file = url.toLocalFile();
        if (!file.isEmpty() && suffixes.contains(QFileInfo(file).suffix()))
            return QFileInfo(file).absoluteFilePath();
    }
    return QString();
}

void Widget_Menu_OpenVideo::dragEnterEvent(QDragEnterEvent *event)
{
    // No test of position or suffix yet: the drag may enter over the list and go on to the
    // picture, and after a refusal here Qt would send no move events. dragMoveEvent does the
    // strict test.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_Menu_OpenVideo::dragMoveEvent(QDragMoveEvent *event)
{
    if (!droppable(event->mimeData(), event->pos()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Widget_Menu_OpenVideo::dropEvent(QDropEvent *event)
{
    const QString file = droppable(event->mimeData(), event->pos());
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    // Plays at once only if nothing else is playing; otherwise the file just joins the list.
    setFileName(file);
    event->acceptProposedAction();
}

void Widget_Menu_OpenVideo::remoteCurItemWidget(QWidget *row)
{
    // The map leads from entry to row, so it is searched backwards here. A row that is not in it
    // gives null and is ignored.
    QListWidgetItem *entry = m_rows.key(static_cast<bvPlayerListItem *>(row), nullptr);
    if (!entry)
        return;
    m_names.removeOne(static_cast<bvPlayerListItem *>(row)->getPath());
    if (entry == m_list->currentItem())
        stop();
    // Removed while the entry still exists, because its address is the key. Deleting the entry
    // then takes it out of the list widget.
    m_rows.remove(entry);
    delete entry;
    // The row is the sender of the signal being handled, so it may only go once control is back in
    // the event loop.
    row->deleteLater();
}

// Names and map are emptied together with the list, since the map points to entries that clear
// deletes.
void Widget_Menu_OpenVideo::clearAllItems()
{
    stop();
    m_names.clear();
    m_rows.clear();
    m_list->clear();
}

void Widget_Menu_OpenVideo::hideListWidget()
{
    // The constructor hides these same three widgets, so the flag has to start as true for the
    // first press to show them.
    m_listHidden = !m_listHidden;
    button("ClearRecFiles")->setVisible(!m_listHidden);
    m_list->setVisible(!m_listHidden);
    m_search->setVisible(!m_listHidden);
    setButtonPicture(button("showOrHideBtn"), m_listHidden ? "playback/RightTimeline" : "playback/LeftTimeline");
    button("showOrHideBtn")->setToolTip(LoadStringFromID(819));
}

void Widget_Menu_OpenVideo::itemDoubleClicked()
{
    // With a session open, play would only pause or resume. Stopping first opens the clicked row
    // from its beginning, even if it is the one playing.
    stop();
    play();
}

// Hides the rows whose file name does not contain the text, with upper and lower case kept apart;
// an empty text shows all again. Hidden rows stay in the list, so the row numbers still match
// m_names.
void Widget_Menu_OpenVideo::SearchItem()
{
    // Stopped here so that the search does not repeat every two seconds.
    m_searchTimer.stop();
    const QString text = m_search->text();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *entry = m_list->item(i);
        bvPlayerListItem *row = m_rows.value(entry);
        entry->setHidden(!text.isEmpty() && row && !row->getFileName().contains(text));
    }
}
