#include "devicemanage/onvif/OnvifSettingsPages.h"

#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "devicemanage/onvif/PreviewPicStream.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

int onvifOverlayToWidget(int v, int widgetSize, int frameSize) { return frameSize ? v * widgetSize / frameSize : 0; }
int onvifOverlayToDevice(int v, int widgetSize, int frameSize) { return widgetSize ? v * frameSize / widgetSize : 0; }

namespace {

constexpr int kOnvifFrameW = 704;
constexpr int kOnvifFrameH = 576;

QLabel* onvifPageCaption(const QString& text, int w, int h, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setMinimumSize(w, h);
    return l;
}

// A grid at the top left, spacers right and below, and the information line under it.
QGridLayout* onvifPageGrid(QWidget* page, const QString& information)
{
    auto* outer = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    row->addLayout(grid);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    auto* info = new QLabel(information, page);
    info->setObjectName(QStringLiteral("m_pLabInformation"));
    outer->addWidget(info);
    return grid;
}

}  // namespace

// ---- live --------------------------------------------------------------------------------

bvRemoteParameterSettingLive::bvRemoteParameterSettingLive(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvRemoteParameterSettingLive"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    row->addLayout(left);
    m_pPreview = new PreviewPicStream(this);
    m_pPreview->setObjectName(QStringLiteral("widget"));
    m_pPreview->setMinimumSize(375, 301);
    m_pPreview->setMaximumSize(375, 301);
    auto* right = new QVBoxLayout;
    right->addWidget(m_pPreview);
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addWidget(new QLabel(this));

    m_pLineName = new bvBaseLineEdit(this);
    m_pComHourSys = new BvXPComboBox(this);
    m_pComDateMode = new BvXPComboBox(this);
    m_pChkShowName = new QCheckBox(this);
    m_pChkShowTime = new QCheckBox(this);
    m_pComHourSys->addItem(LoadStringFromID(1809), 0);
    m_pComHourSys->addItem(LoadStringFromID(1808), 1);
    for (const char* f : {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"})
        m_pComDateMode->addItem(QLatin1String(f), m_pComDateMode->count());
    const struct
    {
        int text;
        QWidget* editor;
    } rows[] = {{761, m_pLineName}, {1806, m_pComHourSys}, {1807, m_pComDateMode}, {859, m_pChkShowName},
                {860, m_pChkShowTime}};
    int r = 0;
    for (const auto& x : rows) {
        grid->addWidget(onvifPageCaption(LoadStringFromID(x.text), 120, 24, this), r, 0);
        x.editor->setMinimumSize(120, qobject_cast<QCheckBox*>(x.editor) ? 24 : 35);
        grid->addWidget(x.editor, r++, 1);
    }
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(1000);
    connect(m_pTimer, &QTimer::timeout, this, &bvRemoteParameterSettingLive::tick);
    connect(m_pChkShowName, &QCheckBox::stateChanged, this, [this](int s) { m_pPreview->HideName(s != 0); });
    connect(m_pChkShowTime, &QCheckBox::stateChanged, this, [this](int s) { m_pPreview->HideTime(s != 0); });
    connect(m_pComDateMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvRemoteParameterSettingLive::modifyDataFormat);
    connect(m_pComHourSys, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvRemoteParameterSettingLive::modifyTimeFormat);
    // The black picture stands until the camera's first picture arrives: the theme's 300 x 200
    // black, made here, so that no resource lookup can leave it null. The clock runs from the
    // start, so that before the first picture it reads as it does after a stop.
    m_image = QImage(300, 200, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    m_pPreview->drawPic(m_image);
    m_pTimer->start();
}

bvRemoteParameterSettingLive::~bvRemoteParameterSettingLive() { stopStream(); }

void bvRemoteParameterSettingLive::setCurDevice(DeviceIteminfo* device)
{
    if (!device)
        return;
    connect(device, &DeviceIteminfo::DevLogout, this, [this](qulonglong, int) { stopStream(); },
            Qt::UniqueConnection);
    m_pCurDevice = device;
    // The page serves cameras of one channel, which is online exactly while the camera is
    // logged in: startStream checks that instead of the tree's copy of the channel's state.
    startStream(0);
}

void bvRemoteParameterSettingLive::startStream(int channel)
{
    stopStream();
    devBase* dev = m_pCurDevice ? m_pCurDevice->conn() : nullptr;
    int channels = 0, analog = 0;
    if (!dev || !m_pCurDevice->m_bLogined || !dev->getchNums(channels, analog) || channel < 0 || channel >= channels)
        return;
    // The sub stream is light enough for the small picture; a channel without one shows its main.
    const BvDevParamWrap* caps = m_pCurDevice->paramWrap();
    const bool main = caps && !caps->isSupportSubStream(quint64(channel));
    const QByteArray json = QByteArrayLiteral("{\"auto connect\":true,\"channel\":") + QByteArray::number(channel) +
                            (main ? QByteArrayLiteral(",\"stream type\":\"main stream\"}")
                                  : QByteArrayLiteral(",\"stream type\":\"sub stream\"}"));
    _Stream_Params_ p;
    p.owner = this;
    p.user = this;
    p.json = json.constData();
    p.pictureCallback = &bvRemoteParameterSettingLive::DrawCallback;
    // The play side limits the pictures to one per 200 ms at the preview's size.
    p.pictureMinIntervalMs = 200;
    p.pictureWidth = m_pPreview->width();
    p.pictureHeight = m_pPreview->height();
    m_pPreviewSession = dev->startPreview(p);
    if (!m_pPreviewSession) {
        setEnabled(false);
        Msg().Popup(LoadStringFromID(165), 0, false, false, 3000, false);
        return;
    }
    m_pSessionDev = dev;
}

void bvRemoteParameterSettingLive::stopStream()
{
    if (!m_pPreviewSession)
        return;
    devBase* dev = m_pCurDevice ? m_pCurDevice->conn() : nullptr;
    // Only the device that started the session stops it; a replaced connection has dropped it.
    if (dev && dev == m_pSessionDev)
        dev->stopPreview(m_pPreviewSession);
    m_pPreviewSession = nullptr;
    m_pSessionDev = nullptr;
    m_image = QImage(300, 200, QImage::Format_RGB32);
    m_image.fill(Qt::black);
}

void bvRemoteParameterSettingLive::DrawCallback(const BvPlayPictureRecord* picture, void* user)
{
    try {
        // Play-library thread: copy and post only.
        if (!picture || !picture->bmp || picture->length <= 0 || picture->length > (64 << 20))
            return;
        const BvDelivery::ReceiverId owner = devBase::sessionOwner(user);
        if (!owner)
            return;
        QByteArray bytes(reinterpret_cast<const char*>(picture->bmp), picture->length);
        BvDelivery::post(owner, new QEvent(QEvent::User), [bytes](QObject* o) {
            if (auto* page = qobject_cast<bvRemoteParameterSettingLive*>(o))
                page->drawPicture(bytes);
        });
    } catch (...) {
    }
}

void bvRemoteParameterSettingLive::setNameTime(InfoShow* record)
{
    if (record)
        m_pInfoShow.reset(record);
    InfoShow* r = m_pInfoShow.get();
    if (!r)
        return;
    m_pLineName->setText(r->ChnName);
    m_pComHourSys->setCurrentIndex(r->TimeMode >= 0 && r->TimeMode < m_pComHourSys->count() ? r->TimeMode : -1);
    m_pComDateMode->setCurrentIndex(r->DateMode >= 0 && r->DateMode < m_pComDateMode->count() ? r->DateMode : -1);
    m_pChkShowName->setChecked(r->ShowChnNameFlag != 0);
    m_pChkShowTime->setChecked(r->ShowDateTimeFlag != 0);
    m_pPreview->HideName(r->ShowChnNameFlag != 0);
    m_pPreview->HideTime(r->ShowDateTimeFlag != 0);
    const int w = m_pPreview->width(), h = m_pPreview->height();
    m_pPreview->InitPos(r->ChnName,
                        QPoint(onvifOverlayToWidget(r->ChnNamePosX, w, kOnvifFrameW), onvifOverlayToWidget(r->ChnNamePosY, h, kOnvifFrameH)),
                        QPoint(onvifOverlayToWidget(r->DateTimePosX, w, kOnvifFrameW),
                               onvifOverlayToWidget(r->DateTimePosY, h, kOnvifFrameH)));
    m_pPreview->InitFormat(r->DateMode, r->TimeMode);
    m_pPreview->UpdataTimeEx(QDateTime::currentDateTime());
}

InfoShow* bvRemoteParameterSettingLive::getNameTime()
{
    InfoShow* r = m_pInfoShow.get();
    if (!r)
        return nullptr;
    const int w = m_pPreview->width(), h = m_pPreview->height();
    r->ChnNamePosX = onvifOverlayToDevice(m_pPreview->m_namePos.x(), w, kOnvifFrameW);
    r->ChnNamePosY = onvifOverlayToDevice(m_pPreview->m_namePos.y(), h, kOnvifFrameH);
    r->DateTimePosX = onvifOverlayToDevice(m_pPreview->m_timePos.x(), w, kOnvifFrameW);
    r->DateTimePosY = onvifOverlayToDevice(m_pPreview->m_timePos.y(), h, kOnvifFrameH);
    r->ChnName = m_pLineName->text();
    r->TimeMode = m_pComHourSys->currentIndex();
    r->DateMode = m_pComDateMode->currentIndex();
    r->ShowChnNameFlag = m_pChkShowName->isChecked() ? 1 : 0;
    r->ShowDateTimeFlag = m_pChkShowTime->isChecked() ? 1 : 0;
    return r;
}

void bvRemoteParameterSettingLive::drawPicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    m_pPreview->drawPic(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    QImage img;
    if (img.loadFromData(bytes))
        m_image = img;
}

void bvRemoteParameterSettingLive::modifyDataFormat(int index) { m_pPreview->m_nDateFormat = index; }
void bvRemoteParameterSettingLive::modifyTimeFormat(int index) { m_pPreview->m_nTimeFormat = index; }

void bvRemoteParameterSettingLive::tick()
{
    if (!m_image.isNull())
        m_pPreview->drawPic(m_image);
    m_pPreview->UpdataTimeEx(QDateTime::currentDateTime());
}

// ---- network -----------------------------------------------------------------------------

bvRemoteParameterSettingNetWork::bvRemoteParameterSettingNetWork(QWidget* parent) : QWidget(parent)
{
    QGridLayout* grid = onvifPageGrid(this, QString());
    m_pComType = new BvXPComboBox(this);
    m_pLineRTSPPort = new bvBaseLineEdit(this);
    m_pLineHTTPPort = new bvBaseLineEdit(this);
    m_pLineIPAddress = new bvBaseLineEdit(this);
    m_pLineSubnetMask = new bvBaseLineEdit(this);
    m_pLineGateway = new bvBaseLineEdit(this);
    m_pLineDNS1 = new bvBaseLineEdit(this);
    const struct
    {
        int text;
        QWidget* editor;
    } rows[] = {{492, m_pComType},       {1819, m_pLineRTSPPort},  {775, m_pLineHTTPPort}, {776, m_pLineIPAddress},
                {779, m_pLineSubnetMask}, {1820, m_pLineGateway}, {1821, m_pLineDNS1}};
    int r = 0;
    for (const auto& x : rows) {
        QLabel* l = onvifPageCaption(LoadStringFromID(x.text), 180, 24, this);
        if (x.editor == m_pLineHTTPPort)
            m_pLabHTTPPort = l;
        x.editor->setMinimumSize(180, 35);
        grid->addWidget(l, r, 0);
        grid->addWidget(x.editor, r++, 1);
    }
    m_pComType->addItem(LoadStringFromID(772), 0);
    m_pComType->addItem(LoadStringFromID(1822), 1);
    m_pLabHTTPPort->hide();
    m_pLineHTTPPort->hide();
    hideSomeInfo(true);
    connect(m_pComType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &bvRemoteParameterSettingNetWork::curTypeChange);
}

bvRemoteParameterSettingNetWork::~bvRemoteParameterSettingNetWork() = default;

void bvRemoteParameterSettingNetWork::hideSomeInfo(bool disable)
{
    for (QWidget* w : {static_cast<QWidget*>(m_pLineIPAddress), static_cast<QWidget*>(m_pLineSubnetMask),
                       static_cast<QWidget*>(m_pLineGateway), static_cast<QWidget*>(m_pLineDNS1)})
        w->setEnabled(!disable);
}

void bvRemoteParameterSettingNetWork::curTypeChange(int index) { hideSomeInfo(index == 0); }

void bvRemoteParameterSettingNetWork::setNetworkInfo(NetworkInfo* record)
{
    if (!record)
        return;
    m_info.reset(record);
    m_pLineDNS1->setText(record->dns1);
    m_pComType->setCurrentIndex(record->NetworkMode >= 0 && record->NetworkMode < m_pComType->count() ? record->NetworkMode
                                                                                                       : -1);
    m_pLineGateway->setText(record->GateWay);
    m_pLineSubnetMask->setText(record->NetMask);
    m_pLineHTTPPort->setText(QString::number(record->WebPort));
    m_pLineRTSPPort->setText(QString::number(record->Port));
    m_pLineIPAddress->setText(record->IPAddr);
}

NetworkInfo* bvRemoteParameterSettingNetWork::getNetworkInfo()
{
    NetworkInfo* r = m_info.get();
    if (!r)
        return nullptr;
    r->dns1 = m_pLineDNS1->text();
    r->GateWay = m_pLineGateway->text();
    r->NetMask = m_pLineSubnetMask->text();
    r->WebPort = m_pLineHTTPPort->text().toInt();
    r->Port = m_pLineRTSPPort->text().toInt();
    r->IPAddr = m_pLineIPAddress->text();
    r->NetworkMode = m_pComType->currentIndex();
    return r;
}

// ---- general -----------------------------------------------------------------------------

bvRemoteParameterSettingGeneral::bvRemoteParameterSettingGeneral(QWidget* parent) : QWidget(parent)
{
    QGridLayout* grid =
        onvifPageGrid(this, QStringLiteral("General:Configuring general system settings(e.g.time and date)"));
    m_pComTimeZone = new BvXPComboBox(this);
    m_pComTimeZone->setMinimumSize(250, 35);
    m_pComTimeZone->setEditable(true);
    if (m_pComTimeZone->lineEdit())
        m_pComTimeZone->lineEdit()->setReadOnly(true);
    m_pChkDayLight = new QCheckBox(QStringLiteral("Daylight Saveing Time"), this);
    m_pRdBtnNTP = new QRadioButton(QStringLiteral("NTP"), this);
    m_pRdBtnManual = new QRadioButton(QStringLiteral("Manual"), this);
    m_pLineServer = new bvBaseLineEdit(this);
    m_pDTedDate = new BvDateTimeEdit(this);
    m_pDTedDate->setLocale(QLocale(QLocale::English));
    m_pDTedDate->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    m_pDTedDate->setonlydate(true);
    m_pTedTime = new QTimeEdit(this);
    for (QWidget* editor : {static_cast<QWidget*>(m_pLineServer), static_cast<QWidget*>(m_pDTedDate),
                            static_cast<QWidget*>(m_pTedTime)})
        editor->setMinimumHeight(35);
    m_pChkUsePCTime = new QCheckBox(QStringLiteral("Use PC time"), this);
    grid->addWidget(onvifPageCaption(QStringLiteral("Time Zone"), 180, 24, this), 0, 0, 1, 2);
    grid->addWidget(m_pComTimeZone, 0, 2, 1, 2);
    grid->addWidget(m_pChkDayLight, 1, 0, 1, 2);
    grid->addWidget(m_pRdBtnNTP, 2, 0, 1, 2);
    grid->addWidget(onvifPageCaption(QStringLiteral("Server Address"), 180, 24, this), 3, 0, 1, 2);
    grid->addWidget(m_pLineServer, 3, 2, 1, 2);
    grid->addWidget(m_pRdBtnManual, 4, 0, 1, 2);
    grid->addWidget(onvifPageCaption(QStringLiteral("Device Date"), 180, 24, this), 5, 0, 1, 2);
    grid->addWidget(m_pDTedDate, 5, 2);
    grid->addWidget(onvifPageCaption(QStringLiteral("Device Time"), 180, 24, this), 6, 0, 1, 2);
    grid->addWidget(m_pTedTime, 6, 2);
    grid->addWidget(m_pChkUsePCTime, 6, 3);
    static const char* const zones[] = {
        "CST-12:00", "CST-11:00", "CST-10:00", "CST-9:00", "CST-8:00",  "CST-7:00",  "CST-6:00", "CST-5:00", "CST-4:30",
        "CST-4:00",  "CST-3:30",  "CST-3:00",  "CST-2:00", "CST-1:00",  "CST+0:00",  "CST+1:00", "CST+2:00", "CST+3:00",
        "CST+3:30",  "CST+4:00",  "CST+4:30",  "CST+5:00", "CST+5:30",  "CST+5:45",  "CST+6:00", "CST+6:30", "CST+7:00",
        "CST+8:00",  "CST+9:00",  "CST+9:30",  "CST+10:00", "CST+11:00", "CST+12:00", "CST+13:00"};
    for (const char* z : zones)
        m_pComTimeZone->addItem(QLatin1String(z));
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(1000);
    connect(m_pTimer, &QTimer::timeout, this, &bvRemoteParameterSettingGeneral::tick);
    connect(m_pRdBtnNTP, &QRadioButton::clicked, this, [this](bool checked) { disableType(checked); });
    connect(m_pRdBtnManual, &QRadioButton::clicked, this, [this](bool checked) { disableType(!checked); });
}

bvRemoteParameterSettingGeneral::~bvRemoteParameterSettingGeneral() = default;

void bvRemoteParameterSettingGeneral::disableType(bool ntp)
{
    m_pTedTime->setEnabled(!ntp);
    m_pDTedDate->setEnabled(!ntp);
    m_pChkUsePCTime->setEnabled(!ntp);
    m_pLineServer->setEnabled(ntp);
}

void bvRemoteParameterSettingGeneral::setCurSystemInfo(SysTemDateAndTime* record)
{
    if (!record)
        return;
    m_info.reset(record);
    m_pComTimeZone->setEditText(record->TimeZone);
    m_pLineServer->setText(record->NTPServer);
    const bool ntp = record->DateTimeType != 0;
    m_pRdBtnNTP->setChecked(ntp);
    m_pRdBtnManual->setChecked(!ntp);
    disableType(ntp);
    m_pChkDayLight->setChecked(record->DaylightSavings != 0);
    m_pChkUsePCTime->setChecked(record->SyncTime != 0);
    buildTime();
}

void bvRemoteParameterSettingGeneral::buildTime()
{
    if (!m_info)
        return;
    const SysTemDateAndTime& r = *m_info;
    // The camera's wall clock, counted without this computer's zone, so that a daylight-saving
    // change here neither skips nor refuses its hours.
    m_clock = QDateTime(QDate(r.Year, r.Month, r.Day), QTime(r.Hour, r.Minute, r.Second), Qt::UTC);
    m_pTimer->start();
}

void bvRemoteParameterSettingGeneral::tick()
{
    if (m_clock.isNull() || !m_clock.isValid())
        return;
    m_clock = m_clock.addSecs(1);
    m_pDTedDate->setDate(m_clock.date());
    m_pTedTime->setTime(m_clock.time());
}

// ---- information -------------------------------------------------------------------------

bvRemoteParameterSettingInfo::bvRemoteParameterSettingInfo(QWidget* parent) : QWidget(parent)
{
    QGridLayout* grid = onvifPageGrid(this, QString());
    QLineEdit** edits[] = {&m_pLineDeviceName,   &m_pLineHardware, &m_pLineSoftware,   &m_pLineSerialNumber,
                           &m_pLineIpAddr,       &m_pLineWebPort,  &m_pLineMACAddress};
    const int texts[] = {491, 1802, 1803, 1804, 776, 1805, 749};
    for (int i = 0; i < 7; ++i) {
        grid->addWidget(onvifPageCaption(LoadStringFromID(texts[i]), 180, 24, this), i, 0);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setReadOnly(true);
        (*edits[i])->setMinimumSize(200, 24);
        grid->addWidget(*edits[i], i, 1);
    }
}

bvRemoteParameterSettingInfo::~bvRemoteParameterSettingInfo() = default;

void bvRemoteParameterSettingInfo::setDeviceInfo(DeviceInfo* record)
{
    if (!record)
        return;
    m_info.reset(record);
    m_pLineDeviceName->setText(record->DeviceName);
    m_pLineHardware->setText(record->HardwareVer);
    m_pLineSoftware->setText(record->SoftwareVer);
    m_pLineSerialNumber->setText(record->SerialNumberEX);
    m_pLineIpAddr->setText(record->IpAddr);
    m_pLineWebPort->setText(QString::number(record->WebPort));
    m_pLineMACAddress->setText(record->MacAddr);
}

// ---- motion and users --------------------------------------------------------------------

bvRemoteParameterSettingMotion::bvRemoteParameterSettingMotion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bvRemoteParameterSettingMotion"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(onvifPageCaption(QStringLiteral("Channel"), 180, 24, this));
    auto* channel = new BvXPComboBox(this);
    channel->setMinimumSize(180, 35);
    top->addWidget(channel);
    top->addStretch(1);
    outer->addLayout(top);
    auto* group = new QGroupBox(this);
    auto* gl = new QHBoxLayout(group);
    auto* grid = new QGridLayout;
    grid->addWidget(onvifPageCaption(QStringLiteral("Sensitive"), 180, 24, group), 0, 0);
    auto* sensitive = new BvXPComboBox(group);
    sensitive->setMinimumSize(180, 35);
    grid->addWidget(sensitive, 0, 1);
    auto* mail = new QCheckBox(QStringLiteral("Send Email"), group);
    mail->setMinimumSize(180, 24);
    grid->addWidget(mail, 1, 0);
    gl->addLayout(grid);
    auto* all = new QPushButton(QStringLiteral("Check All"), group);
    auto* clear = new QPushButton(QStringLiteral("Clear"), group);
    all->setObjectName(QStringLiteral("tablebtn"));
    clear->setObjectName(QStringLiteral("tablebtn"));
    all->setMinimumSize(150, 24);
    clear->setMinimumSize(150, 24);
    auto* area = new QWidget(group);
    area->setObjectName(QStringLiteral("widget"));
    area->setMinimumSize(350, 260);
    gl->addStretch(1);
    gl->addWidget(all);
    gl->addWidget(area);
    gl->addWidget(clear);
    gl->addStretch(1);
    outer->addWidget(group);
    outer->addStretch(1);
    outer->addWidget(new QLabel(QStringLiteral("Motion:Configure motion detection settings(e.g.motion detect areas)"), this));
}

bvRemoteParameterSettingUsers::bvRemoteParameterSettingUsers(QWidget* parent) : QWidget(parent)
{
    QGridLayout* grid = onvifPageGrid(this, QString());
    m_pLabInformation = findChild<QLabel*>(QStringLiteral("m_pLabInformation"));
    QLabel** captions[] = {&m_pLabUserName, &m_pLabPassword, &m_pLabConfirmPassword};
    QLineEdit** edits[] = {&m_pLineUserName, &m_pLinePassword, &m_pLineConfirmPassword};
    for (int i = 0; i < 3; ++i) {
        *captions[i] = onvifPageCaption(QString(), 180, 24, this);
        grid->addWidget(*captions[i], i, 0);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setMinimumSize(200, 24);
        if (i > 0)
            (*edits[i])->setEchoMode(QLineEdit::Password);
        grid->addWidget(*edits[i], i, 1);
    }
    init();
}

// The four texts: fixed English, not text ids.
void bvRemoteParameterSettingUsers::init()
{
    m_pLabUserName->setText(QStringLiteral("User Name"));
    m_pLabPassword->setText(QStringLiteral("Password"));
    m_pLabConfirmPassword->setText(QStringLiteral("Confirm Password"));
    m_pLabInformation->setText(QStringLiteral("Users:Configure user accounts and passwords for the DVR"));
}
