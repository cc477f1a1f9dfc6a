// The live fish-eye window: form, stream, sound, mouse and PTZ of the dewarped views, and the
// picker's state handed in and out.
#include "preview/FisheyeWidget.h"

#include "base/ResFun.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvDeviceRecord.h"
#include "preview/PTZControlWidget.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/VideoScreen.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The numbers match the stream entries of BvViewScreen's menu. Another number gives an empty name,
// and startPreview sends the request with that.
QString streamTypeName(quint64 type)
{
    switch (type) {
    case 0:
        return QStringLiteral("main stream");
    case 1:
        return QStringLiteral("sub stream");
    case 2:
        return QStringLiteral("mobile stream");
    default:
        return QString();
    }
}

}  // namespace

// One value shared by the windows of the process, returned by reference so it can be changed. A
// timer already running keeps its old limit, as the value is read when a stream starts.
int &FisheyeWidget::relayLimitMs()
{
    static int ms = kRelayLimitMs;
    return ms;
}

FisheyeWidget::FisheyeWidget(bvChannelData *channel, QWidget *parent)
    : LiveFisheyeWindow(parent), m_channel(channel)
{
    setObjectName(QStringLiteral("FisheyeWidget"));
    resize(1024, 768);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 0);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    auto *left = new QVBoxLayout(m_frame);
    left->setSpacing(48);
    left->setContentsMargins(0, 24, 0, 0);
    m_pPtzWidget = new PTZControlWidget(m_frame);
    m_pPtzWidget->setObjectName(QStringLiteral("m_pPtzWidget"));
    m_pPtzWidget->setMinimumWidth(200);
    m_pFisheyeWidget = new BvFisheyeModeWidget(m_frame);
    m_pFisheyeWidget->setObjectName(QStringLiteral("m_pFisheyeWidget"));
    left->addWidget(m_pPtzWidget);
    left->addWidget(m_pFisheyeWidget);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    m_pVideoWidget = new VideoScreen(this);
    m_pVideoWidget->setObjectName(QStringLiteral("m_pVideoWidget"));
    m_pVideoWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pVideoWidget->setMinimumSize(800, 710);
    auto *info = new QHBoxLayout;
    m_pLabInfo = new QLabel(this);
    m_pLabInfo->setObjectName(QStringLiteral("m_pLabInfo"));
    m_pLabInfo->setMinimumHeight(32);
    m_pBtnSound = new SSToolButton(this);
    m_pBtnSound->setObjectName(QStringLiteral("m_pBtnSound"));
    m_pBtnSound->setFixedSize(40, 40);
    m_pBtnSound->setIconSize(QSize(40, 40));
    info->addWidget(m_pLabInfo, 1);
    info->addWidget(m_pBtnSound);
    right->addWidget(m_pVideoWidget, 1);
    right->addLayout(info);
    row->addWidget(m_frame, 1);
    row->addLayout(right, 4);

    m_pPtzWidget->hideTabWiget();
    m_stopTimer = new QTimer(this);
    m_stopTimer->setSingleShot(true);
    connect(m_stopTimer, &QTimer::timeout, this, &FisheyeWidget::relayStop);
    // The timer, the device and the video widget must be in place before startPreview below: it
    // finds the connection through m_device, draws into the video widget and may start the timer.
    m_device = m_channel ? m_channel->getDevice() : nullptr;
    if (m_device)
        connect(m_device, &DeviceIteminfo::DevLogout, this, &FisheyeWidget::onDeviceLogout);
    // The panel's directions steer the dewarped views; this window never shows it.
    m_pPtzWidget->hide();
    startPreview();
    Init();
    createConncet();
}

// The child widgets and the timer still exist here, since the base class deletes them later, so
// stopPreview may use them.
FisheyeWidget::~FisheyeWidget()
{
    // Stop before anything goes: no status event of the stream follows.
    stopPreview();
}

void FisheyeWidget::Init()
{
    if (m_channel)
        m_pLabInfo->setText(m_channel->itemName());
    m_pVideoWidget->installEventFilter(this);
    setSoundPicture(QStringLiteral("preview/sound_off"));
}

void FisheyeWidget::createConncet()
{
    connect(m_pFisheyeWidget, &BvFisheyeModeWidget::setFisheyeModeReq, this, &FisheyeWidget::setFisheyeModeRsp);
    connect(m_pBtnSound, &QToolButton::clicked, this, &FisheyeWidget::openOrCloseSound);
    // The signal's string argument is dropped, as ptzNormalRes has no use for it.
    connect(m_pPtzWidget, &PTZControlWidget::ptzNormalCtrl, this,
            [this](int type, bool flag, int speed, const QString &) { ptzNormalRes(type, flag, speed); });
}

// Looks the connection up anew on each use instead of keeping a pointer. Null stands for no
// device, no connection, or one devBase no longer knows, so callers need a single test.
devBase *FisheyeWidget::liveDev() const
{
    devBase *dev = m_device ? m_device->conn() : nullptr;
    return dev && devBase::isDevExist(dev) ? dev : nullptr;
}

void FisheyeWidget::setSoundPicture(const QString &picture)
{
    m_soundPicture = picture;
    m_pBtnSound->setBorderImage(ResFun::GetPngResUrlByName(picture, true), 3, 48, 6, 0);
}

// m_previewHandle doubles as the running flag: a second call during a stream does nothing, and a
// failed start leaves it null so that the input handlers send nothing.
void FisheyeWidget::startPreview()
{
    if (!m_channel || m_previewHandle)
        return;
    devBase *dev = liveDev();
    if (!dev)
        return;
    const QJsonObject request{{"channel", double(m_channel->m_chNo)},
                              {"stream type", streamTypeName(m_channel->m_streamType)},
                              {"auto connect", true}};
    // sp.json points into this array, so it needs a name and must live until the device's
    // startPreview has returned.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ sp;
    sp.owner = this;
    sp.user = this;
    sp.json = json.constData();
    sp.window = m_pVideoWidget->playWindow();
    m_previewHandle = dev->startPreview(sp);
    if (!m_previewHandle)
        return;
    // Set after a successful start, and undone wherever the handle is cleared.
    m_pVideoWidget->setNative(true);
    const QString p2p = m_device->P2PID;
    // The time limit applies only when all three conditions hold. The prefix is compared without
    // case, and an ID of 19 characters qualifies while one of 20 does not.
    if (p2p.startsWith(QLatin1String("BvV"), Qt::CaseInsensitive) && p2p.size() < 20
        && m_device->m_nLoginStatus == 14)
        m_stopTimer->start(relayLimitMs());
}

// Ends the stream for good: with m_channel cleared, startPreview returns at once. It can be called
// repeatedly, as happens when the window is destroyed after relayStop.
void FisheyeWidget::stopPreview()
{
    // Sound goes first because openOrCloseSound passes the stream handle, which is cleared further
    // down.
    if (m_soundOn)
        openOrCloseSound();
    m_stopTimer->stop();
    if (m_previewHandle) {
        if (devBase *dev = liveDev())
            dev->stopPreview(m_previewHandle);
        m_previewHandle = nullptr;
        m_pVideoWidget->setNative(false);
    }
    m_channel = nullptr;
}

void FisheyeWidget::relayStop()
{
    // Without a running stream there is nothing to announce, so the message is skipped too.
    if (!m_previewHandle)
        return;
    PreviewVideo::toast(996);
    stopPreview();
}

// Resets the sound flag and picture directly, because openOrCloseSound would send a sound command
// to a device that is logging out. If the connection is already gone, the handle is just dropped.
void FisheyeWidget::onDeviceLogout()
{
    // The device object goes with the logout: the stream ends here, the window stays.
    m_soundOn = false;
    setSoundPicture(QStringLiteral("preview/sound_off"));
    m_stopTimer->stop();
    if (m_previewHandle) {
        if (devBase *dev = liveDev())
            dev->stopPreview(m_previewHandle);
        m_previewHandle = nullptr;
        m_pVideoWidget->setNative(false);
    }
    m_channel = nullptr;
}

void FisheyeWidget::openOrCloseSound()
{
    devBase *dev = liveDev();
    // The flag and the picture follow the click whatever the device answers: it refuses a
    // stopped stream.
    if (dev)
        dev->soundControl(m_previewHandle, m_soundOn ? 0 : 1);
    m_soundOn = !m_soundOn;
    setSoundPicture(m_soundOn ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off"));
}

// A mode chosen while no stream runs is not stored for later, and m_lastAnswer keeps its earlier
// value.
void FisheyeWidget::setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode)
{
    devBase *dev = liveDev();
    if (m_previewHandle && dev)
        m_lastAnswer = dev->setFisheyeMode(m_previewHandle, int(mode));
}

// Types count from 1 and the table from 0: type 3 gives "right" and type 10 "zoom in". The order
// of the words is the mapping, so a new word belongs at the end, with the bound raised to match. A
// type outside 1 to 15 gives an empty array, which ptzNormalRes does not send.
QByteArray FisheyeWidget::ptzRequest(int type, bool start, int speed)
{
    static const char *const words[] = {"up",        "up right",  "right",      "down right", "auto scan",
                                        "down",      "down left", "left",       "up left",    "zoom in",
                                        "zoom out",  "focus near", "focus far", "iris open",  "iris close"};
    if (type < 1 || type > 15)
        return QByteArray();
    const QJsonObject o{{"flag", start ? "start" : "stop"}, {"speed", speed}, {"operation", words[type - 1]}};
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

void FisheyeWidget::ptzNormalRes(int Type, bool flag, int Speed)
{
    devBase *dev = liveDev();
    const QByteArray text = ptzRequest(Type, flag, Speed);
    if (!m_previewHandle || !dev || text.isEmpty())
        return;
    m_lastAnswer = dev->ptzCtrFisheye(m_previewHandle, text.constData());
}

// Builds the request without touching the device. An empty result means there is nothing to send,
// which covers an area without size, an event type not listed and a wheel step of zero.
QByteArray FisheyeWidget::mouseRequest(int type, Qt::MouseButton button, QPoint pos, QSize area, int delta)
{
    if (area.width() <= 0 || area.height() <= 0)
        return QByteArray();
    QJsonObject o;
    switch (type) {
    case QEvent::MouseButtonPress:
        o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse lbutton down"));
        break;
    case QEvent::MouseButtonRelease:
        o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse lbutton up"));
        break;
    case QEvent::MouseButtonDblClick:
        if (button == Qt::LeftButton)
            o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse lbutton dbclick"));
        else if (button == Qt::RightButton)
            o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse rbutton dbclick"));
        else
            return QByteArray();  // a request without a flag would only be refused
        break;
    case QEvent::MouseMove:
        o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse move"));
        break;
    case QEvent::Wheel:
        // A purely sideways scroll arrives as 0 and would give the factor 1, which changes
        // nothing. Two notches give 240 and the factor 1.5625, one notch back gives -120 and 0.8.
        if (delta == 0)
            return QByteArray();
        o.insert(QStringLiteral("mouse flag"), QStringLiteral("mouse wheel"));
        // The dewarping multiplies the zoom by this factor: 1.25 a notch in, its inverse out.
        o.insert(QStringLiteral("mouse delta"), double(std::pow(1.25f, float(delta) / 120.f)));
        break;
    default:
        return QByteArray();
    }
    // Positions are sent as fractions of the area, so 400 in a width of 800 becomes 0.5. They are
    // not clamped: a drag held beyond the left edge at -40 gives -0.05.
    o.insert(QStringLiteral("mouse x"), double(float(pos.x()) / float(area.width())));
    o.insert(QStringLiteral("mouse y"), double(float(pos.y()) / float(area.height())));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Turns mouse events of the video widget into device requests while a stream runs. The base class
// gets the event in every case and its answer is returned, so sending a request does not swallow
// anything.
bool FisheyeWidget::eventFilter(QObject *watched, QEvent *event)
{
    devBase *dev = liveDev();
    if (watched != m_pVideoWidget || !m_previewHandle || !dev)
        return LiveFisheyeWindow::eventFilter(watched, event);
    Qt::MouseButton button = Qt::NoButton;
    int delta = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
        // Only a press or a move updates the position. Release, double click and wheel reuse the
        // last one, so their requests refer to the point stored here.
        m_curPos = static_cast<QMouseEvent *>(event)->pos();
        break;
    case QEvent::MouseButtonDblClick:
        button = static_cast<QMouseEvent *>(event)->button();
        break;
    case QEvent::Wheel:
        delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        break;
    case QEvent::MouseButtonRelease:
        break;
    default:
        return LiveFisheyeWindow::eventFilter(watched, event);
    }
    const QByteArray text = mouseRequest(event->type(), button, m_curPos, m_pVideoWidget->size(), delta);
    if (!text.isEmpty())
        m_lastAnswer = dev->mouseCtrFisheye(m_previewHandle, text.constData());
    return LiveFisheyeWindow::eventFilter(watched, event);
}

void FisheyeWidget::customEvent(QEvent *event)
{
    // The stream's status events need nothing here: a failed stream leaves the area empty.
    LiveFisheyeWindow::customEvent(event);
}

// Gives the two button types a common list type. Index 0 is the mount buttons, 1 to 4 the display
// modes for ceiling, wall, desktop and tilt. The index is not checked, so callers must stay within
// 0 to 4. The buttons still belong to the picker.
QList<QAbstractButton *> FisheyeWidget::group(int index) const
{
    QList<QAbstractButton *> out;
    const BvFisheyeModeWidget *p = m_pFisheyeWidget;
    if (index == 0) {
        for (SSRadioButton *b : p->m_listMountBtn)
            out << b;
        return out;
    }
    const QList<SSToolButton *> *lists[] = {&p->m_listCeilBtn, &p->m_listWallBtn, &p->m_listDesktopBtn,
                                            &p->m_listTiltBtn};
    for (SSToolButton *b : *lists[index - 1])
        out << b;
    return out;
}

// Stores the position of the first checked button per group: the second wall button gives
// status[2] = 1. A group with nothing checked leaves its entry untouched, so the caller should
// fill in defaults beforehand.
void FisheyeWidget::getBtnStatus(btnStatus_s &status) const
{
    for (int g = 0; g < 5; ++g) {
        const QList<QAbstractButton *> buttons = group(g);
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked()) {
                status.status[g] = i;
                break;
            }
        }
    }
}

void FisheyeWidget::setBtnStatus(const btnStatus_s &status)
{
    // The display modes first, then the mount, whose page's choice is the mode sent last.
    for (int g : {1, 2, 3, 4, 0}) {
        const QList<QAbstractButton *> buttons = group(g);
        if (buttons.isEmpty())
            continue;
        // An entry that does not fit its group falls back to the first button: 7 in a group of
        // three becomes 0, and so does -1.
        const int i = status.status[g] >= 0 && status.status[g] < buttons.size() ? status.status[g] : 0;
        // click() is used rather than setChecked() because it also emits clicked, as a user's
        // press would. Qt ignores it on a disabled button.
        buttons[i]->click();
    }
}
