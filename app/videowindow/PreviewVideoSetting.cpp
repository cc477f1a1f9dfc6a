/*
 * Runs the settings dialog of one channel: a live picture beside tabs for name and clock, colour,
 * and light. setChannel() asks the device for the values of the tabs, and privateProtocol()
 * decides the way: messages sent through bvDevWrap and answered as events in customEvent(), or
 * HTTP requests answered in RevHttpRes(), analyzeLiveChannelInfo() and analyzeLiveRes(). The
 * answers fill their tab and report to markLoaded(). Colour edits, and light edits over the
 * private protocol, are prepared first and sent by a timer. doneClose() tells the owner whether
 * the dialog may close.
 */
#include "videowindow/PreviewVideoSetting.h"

#include "base/DeviceJson.h"
#include "database/bvgroupChTable.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"
#include "devices/bvDevWrap.h"
#include "devices/httpObj.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/QPicDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"

#include "BvPlay/BvPlayTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>
#include <QDateTime>
#include <QPixmap>
#include <QGroupBox>
#include <QJsonArray>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Message numbers of the private protocol. The same number is used for the query, the write and
// the match of the answer in customEvent().
constexpr int kColorMessage = 508;
constexpr int kLiveMessage = 573;
// Limits in UTF-8 bytes, not characters, handed to utf8Cut(): 39 for ChnName and 127 for
// NewChName. The short field therefore holds 13 characters of 3 bytes.
constexpr int kShortName = 39, kLongName = 127;
// The NewNameFlag value that makes liveAnswer() and ValuetoStruct() use NewChName with the long
// limit; other values select ChnName.
constexpr quint8 kLongNameFlag = 0xA5;
constexpr int kTextNameEmpty = 36, kTextSynced = 145, kTextSyncFailed = 141;
// The position in this list is the DateMode sent over the private protocol and the index into the
// patterns of updateClock(), and the text itself is the HTTP API's date_format. Reordering or
// rewording an entry changes what devices receive.
const char *const kDateFormats[] = {"MM/DD/YYYY", "YYYY-MM-DD", "DD/MM/YYYY"};
constexpr int kLightMessage = 715;
// Event types above QEvent::User (1000), so Qt delivers them to customEvent(). This one answers a
// query, the next one a write.
constexpr int kQueryAnswer = 1027;
constexpr int kSetAnswer = 1028;
constexpr int kSendMs = 300;
constexpr int kHttpTimeoutSec = 20;
// The index goes out with postAPI() and comes back to RevHttpRes(), which tells colour from light
// by comparing with kHttpSet and ignores numbers outside kHttpRange to kHttpLightSet. A new index
// must fit that order.
constexpr int kHttpRange = 109, kHttpGet = 110, kHttpDefault = 111, kHttpSet = 112, kHttpLightGet = 113,
              kHttpLightSet = 114;
constexpr int kTextSaveFailed = 17, kTextSaved = 18, kTextSaving = 19, kTextLoadFailed = 51;
constexpr int kTextNoChannel = 166, kTextHttpFailed = 1515, kTextNoStream = 165;
constexpr int kPictureEvent = 1037;
constexpr int kRelayLoginState = 14, kTextRelayLimit = 996;
constexpr int kPictureGapMs = 200;
constexpr int kPictureWidth = 352, kPictureHeight = 288;
// Larger than any picture of that size: a longer one is not copied.
constexpr int kMaxPictureBytes = 16 * 1024 * 1024;
// Key of the colour write: which value changed, or restore the defaults.
constexpr quint8 kKeyBrightness = 1, kKeyContrast = 2, kKeySaturation = 3, kKeyHue = 4, kKeyDefaults = 6;
// The level list's entries as floodlight levels.
constexpr int kLevels[] = {40, 70, 90};

QString compact(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// The order of the text ids fixes the meaning of an entry, because handlers store and send the
// index. In the light and siren switches entry 0 is off and entry 1 is on.
QComboBox *comboOf(std::initializer_list<int> texts, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    for (int t : texts)
        c->addItem(LoadStringFromID(t));
    return c;
}

// Selects an entry without firing the handlers; an index outside the list leaves it.
void selectQuietly(QComboBox *c, int index)
{
    const QSignalBlocker block(c);
    if (index >= 0 && index < c->count())
        c->setCurrentIndex(index);
}

// Without the blocker, showing a value read from the device would run the slider's handler and
// prepare a write of that same value.
void setQuietly(QSlider *s, int value)
{
    const QSignalBlocker block(s);
    s->setValue(value);
}

// An empty object is what the answer handlers take for a failed query; customEvent() hands them
// empty text in that case.
QJsonObject objectOf(const QByteArray &text)
{
    return DeviceJson::parse(text).object();
}

// A missing key or a value that is no number reads as 0, so a caller that must tell absent from
// zero has to look at the object itself.
int intOf(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

}  // namespace

// Time of the last accepted picture, one for the whole process because pictureCb() is static. Both
// startPreview() and the callback write it.
std::atomic<qint64> PreviewVideoSetting::s_oldtime{0};
// Milliseconds: 300000 is the five minutes of the relay limit in startPreview().
int PreviewVideoSetting::s_relayLimitMs = 300000;

// The send timer runs for the dialog's whole life. It may start before setChannel() because
// setAllInfo() returns at once while there is no device.
PreviewVideoSetting::PreviewVideoSetting(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    buildForm();
    m_pSendTimer = new QTimer(this);
    m_pSendTimer->setInterval(kSendMs);
    connect(m_pSendTimer, &QTimer::timeout, this, &PreviewVideoSetting::setAllInfo);
    m_pSendTimer->start();
}

PreviewVideoSetting::~PreviewVideoSetting()
{
    // Prepared values not sent yet are dropped, and answers still under way with them.
    m_pSendTimer->stop();
    stopPreview();
    if (bvDevWrap *worker = bvDevWrap::getDevWrap())
        worker->RemoveWebRemoteMap(this);
}

// The widgets get their ranges and entries before their handlers are connected at the end. A
// slider given the range 1 to 100 moves from 0 to 1 and reports it, which a connected
// onLightValue() would treat as an edit. Keep this order when adding controls.
void PreviewVideoSetting::buildForm()
{
    resize(743, 465);
    m_tabs = new QTabWidget(this);
    m_tabs->setFixedHeight(288);

    // Name and clock: the texts, their show flags and formats; places are dragged on the picture.
    m_namePage = new QWidget(m_tabs);
    groupBox_name = new QGroupBox(m_namePage);
    auto *nameLayout = new QVBoxLayout(groupBox_name);
    lineEdit_name = new QLineEdit(groupBox_name);
    m_pBtnSync = new QPushButton(LoadStringFromID(858), groupBox_name);
    m_pBtnSync->setObjectName(QStringLiteral("tablebtn"));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(LoadStringFromID(761), groupBox_name));
    nameRow->addWidget(lineEdit_name);
    nameRow->addWidget(m_pBtnSync);
    nameLayout->addLayout(nameRow);
    combox_dateFormat = new QComboBox(groupBox_name);
    for (const char *f : kDateFormats)
        combox_dateFormat->addItem(QLatin1String(f));
    // Entry 1 is the twelve-hour clock: updateClock() and the HTTP save test for it, and the
    // private protocol sends the index as TimeMode.
    combox_timeFormat = comboOf({324, 323}, groupBox_name);
    // Moves the control into a row of its own with its label, so that hiding the returned row
    // hides both. setControlWidgets() does so with the date and time rows.
    const auto formRow = [&](int text, QWidget *control) {
        auto *row = new QWidget(groupBox_name);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(LoadStringFromID(text), row));
        control->setParent(row);
        l->addWidget(control);
        nameLayout->addWidget(row);
        return row;
    };
    m_dateRow = formRow(856, combox_dateFormat);
    m_timeRow = formRow(857, combox_timeFormat);
    m_pChkShowName = new QCheckBox(LoadStringFromID(859), groupBox_name);
    m_pChkShowTime = new QCheckBox(LoadStringFromID(860), groupBox_name);
    nameLayout->addWidget(m_pChkShowName);
    nameLayout->addWidget(m_pChkShowTime);
    m_pBtnApply = new QPushButton(LoadStringFromID(853), groupBox_name);
    m_pBtnApply->setObjectName(QStringLiteral("tablebtn"));
    auto *applyRow = new QHBoxLayout;
    applyRow->addStretch();
    applyRow->addWidget(m_pBtnApply);
    nameLayout->addLayout(applyRow);
    (new QVBoxLayout(m_namePage))->addWidget(groupBox_name);
    m_tabs->addTab(m_namePage, LoadStringFromID(761));

    // Colour: a tool button, a slider and a spin box per value, coupled both ways.
    auto *colorPage = new QWidget(m_tabs);
    groupBox_rgb = new QGroupBox(colorPage);
    auto *rgbLayout = new QVBoxLayout(groupBox_rgb);
    // The table holds the addresses of the member pointers, since the widgets do not exist yet;
    // the loop creates them through these addresses.
    const struct
    {
        QSlider **slider;
        QSpinBox **spin;
        const char *icon;
        int tip;
    } rows[] = {{&mColorSlider, &mColorSpinBox, "preview/Chroma", 872},
                {&mBrightnessSlider, &mBrightnessSpinBox, "preview/Brightness", 874},
                {&mContrastSlider, &mContrastSpinBox, "preview/contrast", 873},
                {&mSaturationSlider, &mSaturationSpinbox, "preview/saturation", 875}};
    for (const auto &r : rows) {
        auto *row = new QHBoxLayout;
        auto *button = new QToolButton(groupBox_rgb);
        button->setObjectName(QStringLiteral("toolbutton"));
        button->setIcon(QIcon(ResFun::GetPngResUrlByName(QLatin1String(r.icon), true)));
        button->setToolTip(LoadStringFromID(r.tip));
        *r.slider = new QSlider(Qt::Horizontal, groupBox_rgb);
        *r.spin = new QSpinBox(groupBox_rgb);
        (*r.slider)->setRange(0, 99);
        (*r.spin)->setRange(0, 99);
        // The two connections do not loop, because setValue() with the value already held emits
        // nothing. The save handlers listen to the sliders, so a number typed into a spin box
        // reaches the device through its slider.
        connect(*r.slider, &QSlider::valueChanged, *r.spin, &QSpinBox::setValue);
        connect(*r.spin, QOverload<int>::of(&QSpinBox::valueChanged), *r.slider, &QSlider::setValue);
        (*r.slider)->installEventFilter(this);
        row->addWidget(button);
        row->addWidget(*r.slider);
        row->addWidget(*r.spin);
        rgbLayout->addLayout(row);
    }
    m_pBtnDefault = new QPushButton(LoadStringFromID(864), groupBox_rgb);
    m_pBtnDefault->setObjectName(QStringLiteral("tablebtn"));
    auto *defaultRow = new QHBoxLayout;
    defaultRow->addStretch();
    defaultRow->addWidget(m_pBtnDefault);
    rgbLayout->addLayout(defaultRow);
    (new QVBoxLayout(colorPage))->addWidget(groupBox_rgb);
    m_tabs->addTab(colorPage, LoadStringFromID(862));

    // Light: switches, level (slider or list), mode, strobe frequency, siren and its level.
    m_lightPage = new QWidget(m_tabs);
    groupBox_light = new QGroupBox(m_lightPage);
    auto *lightLayout = new QVBoxLayout(groupBox_light);
    // Builds a row like formRow(), with room for the number shown behind a slider. Controls
    // created without a parent get theirs here.
    const auto labelled = [&](int text, QWidget *control, QWidget *extra = nullptr) {
        auto *row = new QWidget(groupBox_light);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(LoadStringFromID(text), row));
        control->setParent(row);
        l->addWidget(control);
        if (extra) {
            extra->setParent(row);
            l->addWidget(extra);
        }
        lightLayout->addWidget(row);
        return row;
    };
    m_pLightControl = comboOf({70, 75}, groupBox_light);
    labelled(865, m_pLightControl);
    m_pSetLightValue = new QSlider(Qt::Horizontal);
    m_pSetLightValue->setRange(1, 100);
    m_pSetLightValue->installEventFilter(this);
    m_pLabLightValue = new QLabel;
    m_pLightLevelRow = labelled(866, m_pSetLightValue, m_pLabLightValue);
    combox_Lightlevel = comboOf({130, 137, 104}, groupBox_light);
    m_pLevelListRow = labelled(867, combox_Lightlevel);
    combox_lightMode = comboOf({124, 123}, groupBox_light);
    m_pModeRow = labelled(868, combox_lightMode);
    combox_StrobeFrequency = comboOf({130, 137, 104}, groupBox_light);
    m_pFrequencyRow = labelled(869, combox_StrobeFrequency);
    m_pSirenControl = comboOf({70, 75}, groupBox_light);
    labelled(870, m_pSirenControl);
    m_pSetSirenValue = new QSlider(Qt::Horizontal);
    m_pSetSirenValue->setRange(1, 10);
    m_pSetSirenValue->installEventFilter(this);
    m_pLabSirenValue = new QLabel;
    m_pSirenLevelRow = labelled(866, m_pSetSirenValue, m_pLabSirenValue);
    (new QVBoxLayout(m_lightPage))->addWidget(groupBox_light);
    m_tabs->addTab(m_lightPage, LoadStringFromID(863));

    mInfoLabel = new QLabel(this);
    // The overlay picture is drawn here with its two draggable labels, as `PreviewPicStream` of
    // the ONVIF window draws it: that widget lives in device management, which the live window
    // does not link.
    PictureStream = new QLabel(this);
    PictureStream->setFixedSize(kPictureWidth, kPictureHeight);
    PictureStream->setAlignment(Qt::AlignCenter);
    const QString black = ResFun::GetPngResUrlByName(QStringLiteral("file/black"), true);
    if (!black.isEmpty())
        m_lastImage.load(black);
    showPicture(m_lastImage);
    // Children of the picture, so their positions are picture pixels that toDevice() can convert.
    // The event filter does the dragging.
    for (QLabel **l : {&m_nameLabel, &m_timeLabel}) {
        *l = new QLabel(PictureStream);
        (*l)->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        (*l)->installEventFilter(this);
        (*l)->setCursor(Qt::SizeAllCursor);
    }
    m_pRefreshTimer = new QTimer(this);
    // The clock label is redrawn twice a second, but the timer is not started here: startPreview()
    // does that once a stream is open.
    m_pRefreshTimer->setInterval(500);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &PreviewVideoSetting::updateClock);
    updateClock();
    auto *left = new QVBoxLayout;
    left->addWidget(m_tabs);
    left->addWidget(mInfoLabel);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(PictureStream, 0, Qt::AlignTop);

    connect(mColorSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetColor);
    connect(mBrightnessSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetBrightness);
    connect(mContrastSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetContrast);
    connect(mSaturationSlider, &QSlider::valueChanged, this, &PreviewVideoSetting::SetSaturation);
    connect(m_pBtnDefault, &QPushButton::clicked, this, &PreviewVideoSetting::SetDefault);
    for (QComboBox *c : {combox_lightMode, combox_Lightlevel, combox_StrobeFrequency})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PreviewVideoSetting::SetLightComboxParams);
    connect(m_pLightControl, &QComboBox::currentTextChanged, this, &PreviewVideoSetting::onLightSwitch);
    connect(m_pSetLightValue, &QSlider::valueChanged, this, &PreviewVideoSetting::onLightValue);
    connect(m_pSirenControl, &QComboBox::currentTextChanged, this, &PreviewVideoSetting::onSirenSwitch);
    connect(m_pBtnApply, &QPushButton::clicked, this, &PreviewVideoSetting::setLiveInfo);
    connect(combox_dateFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewVideoSetting::modifyDataFormat);
    connect(combox_timeFormat, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PreviewVideoSetting::modifyTimeFormat);
    connect(m_pBtnSync, &QPushButton::clicked, this, [this] {
        if (lineEdit_name->text().isEmpty()) {
            QToolTip::showText(lineEdit_name->mapToGlobal(QPoint(0, 0)), LoadStringFromID(kTextNameEmpty), lineEdit_name);
            return;
        }
        modifyChannelName(lineEdit_name->text());
    });
    // The labels go with the name tab; on the others they would cover the picture and could be
    // dragged with no Apply button in sight.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        const bool names = m_tabs->currentWidget() == m_namePage;
        m_nameLabel->setVisible(names);
        m_timeLabel->setVisible(names);
    });
    connect(m_pSetSirenValue, &QSlider::valueChanged, this, &PreviewVideoSetting::onSirenValue);
    // The last result stays on the information line only until the operator edits again.
    for (QSlider *slider : {mColorSlider, mBrightnessSlider, mContrastSlider, mSaturationSlider, m_pSetLightValue,
                            m_pSetSirenValue})
        connect(slider, &QAbstractSlider::actionTriggered, this, &PreviewVideoSetting::editedAgain);
    // activated, clicked and textEdited report the operator's actions, not setCurrentIndex(),
    // setChecked() or setText(). Loading values from the device therefore leaves the information
    // line alone.
    for (QComboBox *combo : {m_pLightControl, combox_Lightlevel, combox_lightMode, combox_StrobeFrequency,
                             m_pSirenControl, combox_dateFormat, combox_timeFormat})
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &PreviewVideoSetting::editedAgain);
    for (QCheckBox *box : {m_pChkShowName, m_pChkShowTime})
        connect(box, &QCheckBox::clicked, this, &PreviewVideoSetting::editedAgain);
    connect(lineEdit_name, &QLineEdit::textEdited, this, &PreviewVideoSetting::editedAgain);
}

QString PreviewVideoSetting::infoText() const { return mInfoLabel->text(); }
bool PreviewVideoSetting::hasLightTab() const { return m_tabs->indexOf(m_lightPage) >= 0; }
// isHidden() tells whether the row itself was hidden; isVisible() would also be false while
// another tab is in front or the dialog is not shown.
bool PreviewVideoSetting::lightLevelListShown() const { return !m_pLevelListRow->isHidden(); }
bool PreviewVideoSetting::lightSliderRowShown() const { return !m_pLightLevelRow->isHidden(); }
bool PreviewVideoSetting::sirenSliderRowShown() const { return !m_pSirenLevelRow->isHidden(); }
bool PreviewVideoSetting::modeListShown() const { return !m_pModeRow->isHidden(); }
bool PreviewVideoSetting::dateControlsShown() const { return !m_dateRow->isHidden() && !m_timeRow->isHidden(); }

// Picks the way for loads and saves throughout the dialog. Without a device it is false, so the
// HTTP branches run, and those look for the client before using it.
bool PreviewVideoSetting::privateProtocol() const { return m_pDevItem && m_pDevItem->m_IsHttps == 2; }
// Counts from 0, since it also serves as the index into the live array. Without a channel the
// result is 0 too, so it does not tell whether a channel is set.
int PreviewVideoSetting::channelNumber() const { return m_pChannel ? int(m_pChannel->m_chNo) : 0; }

void PreviewVideoSetting::editedAgain()
{
    // The saving and load-failed texts stay: the first still holds while a write is under way, and
    // the second is not the result of an edit.
    if (m_infoId == kTextSaved || m_infoId == kTextSaveFailed)
        showInfo(0);
}

void PreviewVideoSetting::showInfo(int textId)
{
    // The id is kept beside the text because editedAgain() and markLoaded() decide by it, whatever
    // the language. Id 0 clears the line. repaint() below draws at once instead of waiting for the
    // event loop.
    m_infoId = textId;
    mInfoLabel->setText(textId ? LoadStringFromID(textId) : QString());
    mInfoLabel->repaint();
}

void PreviewVideoSetting::logCameraParameter()
{
    if (m_pChannel)
        BvLog::SetCameraParameter(m_pChannel);
}

void PreviewVideoSetting::setChannel(devBase *dev, bvChannelData *channel)
{
    m_pDevBase = dev;
    m_pChannel = channel;
    m_pDevItem = channel ? channel->getDevice() : nullptr;
    if (!dev || !channel || !m_pDevItem) {
        Msg().setMsg(LoadStringFromID(kTextNoChannel), 0, false);
        setEnabled(false);
        return;
    }
    // Connected before setControlWidgets() sends the requests. The signals belong to the device,
    // not to one request of this dialog, so RevHttpRes() filters by index and
    // analyzeLiveChannelInfo() by channel name.
    connect(m_pDevItem.data(), &DeviceIteminfo::sendHttpObjSigVideoSetting, this, &PreviewVideoSetting::RevHttpRes);
    connect(m_pDevItem.data(), &DeviceIteminfo::SendOSDChannelInfo, this, &PreviewVideoSetting::analyzeLiveChannelInfo);
    connect(m_pDevItem.data(), &DeviceIteminfo::SendOSDChannelRes, this, &PreviewVideoSetting::analyzeLiveRes);
    // A device without a parameter object is asked for its kind directly and counts as having no
    // light.
    BvDevParamWrap *caps = m_pDevItem->paramWrap();
    m_bIPC = caps ? caps->isIPCDevice() : m_pDevItem->isIPCDevice();
    const bool light = caps && caps->isSupportLightSetting(quint64(channelNumber()));
    // Must come before setControlWidgets(), whose HTTP requests carry the channel name and the
    // bodies made here.
    getCurChnObj();
    setControlWidgets(light, true);
}

void PreviewVideoSetting::getCurChnObj()
{
    m_strBoardChName = m_pDevItem ? m_pDevItem->getBoardChName(channelNumber()) : QString();
    // Two shapes: colour and name requests take a list of channel names and a version, the light
    // request a single name. For a channel named CH1 these are
    // {"data":{"channel":["CH1"]},"version":"1.0"} and {"data":{"channel":"CH1"}}.
    m_chnRequest = QJsonObject{{"data", QJsonObject{{"channel", QJsonArray{m_strBoardChName}}}}, {"version", "1.0"}};
    m_floodlightRequest = QJsonObject{{"data", QJsonObject{{"channel", m_strBoardChName}}}};
}

// Chooses tabs and rows for the device, then asks for the values of the tabs that stay and locks
// them until their answers. The failure for a missing HTTP client is queued with a zero timer, so
// it cannot arrive before the loaded flags are cleared below.
void PreviewVideoSetting::setControlWidgets(bool lightSupported, bool nameTab)
{
    // With this login type neither the synchronise button nor the light tab is offered, whatever
    // the device supports.
    const bool singleLogin = DeviceObjectServices::settings().loginType() == 1;
    m_pBtnSync->setHidden(singleLogin);
    if (!singleLogin && lightSupported) {
        // A camera sets its levels on sliders; a recorder channel picks a level, mode and
        // frequency from lists; the HTTP API takes the sliders whatever the device.
        m_pLevelListRow->setHidden(m_bIPC);
        m_pModeRow->setHidden(m_bIPC);
        m_pFrequencyRow->setHidden(m_bIPC);
        m_pLightLevelRow->setHidden(!m_bIPC);
        m_pSirenLevelRow->setHidden(!m_bIPC);
        // For a recorder channel over HTTP this overrides the rows set above: the level list goes,
        // both sliders appear, and the mode and frequency lists stay. setLightInfo() reads the
        // level from the slider in that case.
        if (!privateProtocol()) {
            m_pLevelListRow->hide();
            m_pLightLevelRow->show();
            m_pSirenLevelRow->show();
        }
        getLightInfo();
        m_bLightLoaded = false;
        groupBox_light->setEnabled(false);
    } else {
        groupBox_light->hide();
        // removeTab() takes the page out without deleting it, so the light controls remain valid
        // objects and hasLightTab() gets index -1.
        m_tabs->removeTab(m_tabs->indexOf(m_lightPage));
    }
    if (nameTab) {
        // A recorder's analog channel draws no date or time format of its own.
        bool analog = false;
        // Analog channels come first in the numbering: with AnalogChNum 4, channels 0 to 3 are
        // analog and channel 4 is not. A missing key reads as 0, which makes no channel analog.
        if (!m_bIPC && m_pDevItem)
            analog = channelNumber() < m_pDevItem->m_loginRsp.value(QLatin1String("AnalogChNum")).toInt();
        m_dateRow->setHidden(analog);
        m_timeRow->setHidden(analog);
        // Private devices answer in liveAnswer(), HTTP devices in analyzeLiveChannelInfo().
        // Without a client a failed answer is queued to the latter, so the name part still counts
        // as answered in markLoaded().
        if (privateProtocol())
            queryLiveInfo();
        else if (m_pDevItem && m_pDevItem->http())
            m_pDevItem->querydevchinfo(m_chnRequest, true);
        else
            QTimer::singleShot(0, this, [this] { analyzeLiveChannelInfo(QJsonObject(), -1); });
        m_bLiveLoaded = false;
        groupBox_name->setEnabled(false);
    } else {
        groupBox_name->hide();
        m_tabs->removeTab(m_tabs->indexOf(m_namePage));
    }
    getRgbInfo();
    m_bColorLoaded = false;
    // Asks the owner to keep the dialog open while values are loading; markLoaded() lifts this
    // when the last part has reported.
    emit doneClose(false);
    groupBox_rgb->setEnabled(false);
    startPreview();
}

// ---- the live picture -------------------------------------------------------------------

void PreviewVideoSetting::startPreview()
{
    if (!m_pChannel || !m_pDevBase)
        return;
    // The edition that ships model P735T4 shows that model's main stream here.
    BvDevParamWrap *wrap = m_pDevItem ? m_pDevItem->paramWrap() : nullptr;
    const bool mainStream = bvNodeEnv::editionFlag(EditionFlag::kTarvo) && wrap &&
                            wrap->m_DeviceNameType == QLatin1String("P735T4");
    const QByteArray request = QJsonDocument(QJsonObject{{"channel", channelNumber()},
                                                         {"stream type", mainStream ? "main stream" : "sub stream"},
                                                         {"auto connect", true}})
                                   .toJson(QJsonDocument::Compact);
    _Stream_Params_ sp;
    // user comes back as the second argument of pictureCb(), where sessionOwner() turns it into a
    // receiver.
    sp.owner = this;
    sp.user = this;
    // json points into the local byte array, so request has to live until startPreview() returns
    // and cannot be a temporary built in this assignment.
    sp.json = request.constData();
    sp.pictureCallback = &PreviewVideoSetting::pictureCb;
    sp.pictureMinIntervalMs = kPictureGapMs;
    sp.pictureWidth = kPictureWidth;
    sp.pictureHeight = kPictureHeight;
    // Starts the interval now, so a picture arriving within the first 200 ms is skipped.
    s_oldtime.store(QDateTime::currentMSecsSinceEpoch());
    m_pPreviewHandle = m_pDevBase->startPreview(sp);
    if (m_pPreviewHandle) {
        m_pRefreshTimer->start();
        // A device reached through the P2P relay may be watched for five minutes.
        const QString id = m_pDevItem ? m_pDevItem->DeviceID : QString();
        // The three conditions must hold together: the id begins with BvV in upper or lower case,
        // has at most 19 characters, and the login state is the relay's. An id of 20 characters
        // gets no timer.
        if (m_pDevItem && id.startsWith(QLatin1String("BvV"), Qt::CaseInsensitive) && id.size() <= 19 &&
            m_pDevItem->m_nLoginStatus == kRelayLoginState)
            QTimer::singleShot(s_relayLimitMs, this, [this] {
                // stopPreview() does not cancel the timer, so a null handle here means there is
                // nothing left to end and no message is due.
                if (!m_pPreviewHandle)
                    return;
                if (Model_MsgHelper *msg = Model_MsgHelper::instance())
                    msg->Popinfo(LoadStringFromID(kTextRelayLimit), 0);
                stopPreview();
            });
    }
    // Without a stream the whole dialog is disabled, the settings included, not just the picture.
    if (!m_pPreviewHandle) {
        setEnabled(false);
        if (Model_MsgHelper *msg = Model_MsgHelper::instance())
            msg->Popup(LoadStringFromID(kTextNoStream), 0, true, false, 3000, true);
    }
}

// May be called again: the handle is cleared, so the destructor has nothing to stop after the
// relay limit ended the preview. isDevExist() is asked before the device is used, in case its
// object went before the dialog.
void PreviewVideoSetting::stopPreview()
{
    // Stopped before anything of the dialog goes: no picture is posted after this returns.
    if (m_pPreviewHandle && m_pDevBase && devBase::isDevExist(m_pDevBase))
        m_pDevBase->stopPreview(m_pPreviewHandle);
    m_pPreviewHandle = nullptr;
}

// Hands a picture of the stream on as an event instead of touching the widgets here. Null, empty
// and oversized pictures are dropped first.
void PreviewVideoSetting::pictureCb(const BvPlayPictureRecord *picture, void *user)
{
    if (!picture || !picture->bmp || picture->length <= 0 || picture->length > kMaxPictureBytes)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // After a picture accepted at 1000 ms, those at 1120 and 1200 are dropped and one at 1201 goes
    // through.
    if (now - s_oldtime.load() <= kPictureGapMs)
        return;
    // user is looked up rather than dereferenced; without a receiver the picture is dropped.
    const BvDelivery::ReceiverId receiver = devBase::sessionOwner(user);
    if (!receiver)
        return;
    // Stored after the receiver is known, so a picture that goes nowhere does not use up the
    // interval.
    s_oldtime.store(now);
    BvDelivery::post(receiver, new QPicDataEvent(kPictureEvent, reinterpret_cast<const char *>(picture->bmp),
                                                 picture->length, picture->time, nullptr));
}

void PreviewVideoSetting::showPicture(const QImage &image)
{
    if (image.isNull())
        return;
    // Stretched over the whole picture: the labels' pixels stand for the camera's whole frame,
    // so a picture kept in its proportions would put them off the camera's places.
    PictureStream->setPixmap(QPixmap::fromImage(
        image.scaled(PictureStream->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// ---- loading and saving ---------------------------------------------------------------

void PreviewVideoSetting::markLoaded(bool &part, bool ok)
{
    // part refers to one of the three loaded flags. A failure is remembered in m_bLoadOk until the
    // last part reports, so with colour read, light failed and name read, the line ends on the
    // load error whatever the order of the answers.
    part = true;
    if (!ok)
        m_bLoadOk = false;
    if (!m_bColorLoaded || !m_bLightLoaded || !m_bLiveLoaded)
        return;
    // A tab answers on its own and may be changed before the others load: the end of loading
    // keeps the outcome of such a write rather than blanking it.
    const bool writeShown = m_infoId == kTextSaving || m_infoId == kTextSaved || m_infoId == kTextSaveFailed;
    if (!m_bLoadOk)
        showInfo(kTextLoadFailed);
    else if (!writeShown)
        showInfo(0);
    // Reset for the next round of loading before the owner hears that closing is allowed again.
    m_bLoadOk = true;
    m_bColorLoaded = m_bLightLoaded = m_bLiveLoaded = false;
    emit doneClose(true);
}

// Runs every 300 ms. Handlers overwrite the prepared text instead of queueing, so a slider dragged
// through twenty values between two calls costs one message with the newest values. HTTP light
// writes do not pass here: setLightInfo() sends them itself.
void PreviewVideoSetting::setAllInfo()
{
    if (!m_pDevItem || !m_pDevBase)
        return;
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (privateProtocol()) {
        if (!worker)
            return;
        const int ch = channelNumber();
        // An empty string means there is nothing to send, which is why the text is cleared once
        // posted.
        if (!m_strColorSet.isEmpty()) {
            const QJsonObject header{{"data", ""}, {"message", kColorMessage}, {"type", ch}};
            worker->postSetMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kColorMessage, compact(header),
                                    m_strColorSet, this);
            m_strColorSet.clear();
            // Counted up per message and down in customEvent() when its answer arrives;
            // SetParamRes() waits for zero.
            ++m_nPendingSets;
            showInfo(kTextSaving);
            logCameraParameter();
        }
        if (!m_strLightSet.isEmpty()) {
            const QJsonObject header{{"message", kLightMessage}, {"type", ch}};
            worker->postSetMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kLightMessage, compact(header),
                                    m_strLightSet, this);
            m_strLightSet.clear();
            ++m_nPendingSets;
            showInfo(kTextSaving);
        }
        return;
    }
    if (m_bColorChanged) {
        m_bColorChanged = false;
        getHttpInfo(kHttpSet);
        showInfo(kTextSaving);
    }
}

void PreviewVideoSetting::SetParamRes()
{
    // The result is shown once no write is pending and Apply is not waiting. If a colour and a
    // light write are under way together and the first fails, m_bSetOk is still false when the
    // second succeeds, and the line says the save failed. Afterwards it is true again for the next
    // round.
    if (m_nPendingSets > 0 || !m_bApplyDone)
        return;
    emit doneClose(true);
    showInfo(m_bSetOk ? kTextSaved : kTextSaveFailed);
    m_bSetOk = true;
}

// Receives the pictures and private-protocol answers posted to this object. The event type tells a
// query from a write and m_msgId names the tab. The type is checked before each cast, because
// pictures and answers are different event classes.
void PreviewVideoSetting::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == kPictureEvent) {
        auto *e = static_cast<QPicDataEvent *>(event);
        QImage image;
        // Data that does not decode leaves the last good picture on the screen.
        if (e->m_len > 0 && image.loadFromData(reinterpret_cast<const uchar *>(e->m_data), e->m_len)) {
            m_lastImage = image;
            showPicture(image);
            ++m_picturesShown;
        }
        return;
    }
    if (type != kQueryAnswer && type != kSetAnswer)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QByteArray text = e->m_data ? QByteArray(e->m_data) : QByteArray();
    if (type == kQueryAnswer) {
        // A non-zero result is passed on as empty text, so the handlers need one failure path for
        // refused and unreadable answers alike.
        if (e->m_msgId == kColorMessage)
            colorAnswer(e->m_result == 0 ? text : QByteArray());
        else if (e->m_msgId == kLightMessage)
            lightAnswer(e->m_result == 0 ? text : QByteArray());
        else if (e->m_msgId == kLiveMessage)
            liveAnswer(e->m_result == 0 ? text : QByteArray());
        return;
    }
    // A name write is tracked by m_bApplyDone and not counted in m_nPendingSets, so it must leave
    // before the count is lowered.
    if (e->m_msgId == kLiveMessage) {
        liveSetResult(e->m_result == 0);
        return;
    }
    if (e->m_msgId != kColorMessage && e->m_msgId != kLightMessage)
        return;
    // Held at zero, so an answer beyond those counted cannot make the number negative.
    m_nPendingSets = qMax(0, m_nPendingSets - 1);
    // The answer to a restore of defaults brings no values. On success another query is started,
    // and colorAnswer() shows what it returns.
    if (e->m_result != 0)
        m_bSetOk = false;
    else if (e->m_msgId == kColorMessage && m_bDefaultPending)
        getRgbInfo();  // the device's defaults are shown once read back
    SetParamRes();
}

// ---- colour ------------------------------------------------------------------------------

void PreviewVideoSetting::getRgbInfo()
{
    // Over HTTP the ranges are asked first and applyHttpRange() then asks for the values: a value
    // set before its range would be clamped to the old one.
    if (!privateProtocol()) {
        getHttpInfo(kHttpRange);
        return;
    }
    // Invalid until colorAnswer() fills the record, so initRgbValue() cannot show the fresh record
    // as if the device had sent it.
    m_bColorValid = false;
    m_colorInfo = ChnColorInfo();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!worker || !m_pDevBase)
        return;
    const QJsonObject q{{"data", ""}, {"message", kColorMessage}, {"type", channelNumber()}};
    worker->postQueryMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kColorMessage, compact(q), this);
}

void PreviewVideoSetting::colorAnswer(const QByteArray &text)
{
    const QJsonObject o = objectOf(text);
    const bool ok = !o.isEmpty();
    if (ok) {
        m_colorInfo.Chroma = quint8(intOf(o, "Chroma"));
        m_colorInfo.Brightness = quint8(intOf(o, "Brightness"));
        m_colorInfo.contrast = quint8(intOf(o, "contrast"));
        m_colorInfo.saturation = quint8(intOf(o, "saturation"));
        m_bColorValid = true;
        initRgbValue();
        groupBox_rgb->setEnabled(true);
    }
    // Done for an unreadable answer too; otherwise the button that SetDefault() disabled would
    // stay locked after it.
    if (m_bDefaultPending) {
        m_bDefaultPending = false;
        m_pBtnDefault->setEnabled(true);
    }
    markLoaded(m_bColorLoaded, ok);
}

// Narrowing a range can move a value and report it. Blocked, that does not count as an edit to be
// sent. Sliders and spin boxes get the same limits so that their coupling does not clamp.
void PreviewVideoSetting::setSlidersRange(int minimum, int maximum)
{
    for (QSlider *s : {mColorSlider, mBrightnessSlider, mContrastSlider, mSaturationSlider}) {
        const QSignalBlocker block(s);
        s->setRange(minimum, maximum);
    }
    for (QSpinBox *s : {mColorSpinBox, mBrightnessSpinBox, mContrastSpinBox, mSaturationSpinbox}) {
        const QSignalBlocker block(s);
        s->setRange(minimum, maximum);
    }
}

// Sets the range before the values, because setValue() clamps: brightness 200 on a type 3 device
// would become 99 in the range buildForm() gives. Device kinds not named below keep the range they
// have.
void PreviewVideoSetting::initRgbValue()
{
    int maximum = -1;
    const int type = m_pDevItem ? m_pDevItem->DevType : -1;
    // FactoryType 1 is tested first and gets 63 whatever its type. Type 1 takes its range from the
    // Chroma value just read: 1 gives a maximum of 255, 0 gives 63, other values 100.
    if ((m_pDevItem && m_pDevItem->FactoryType == 1) || type == 0)
        maximum = 63;
    else if (type == 1)
        maximum = m_colorInfo.Chroma == 1 ? 255 : m_colorInfo.Chroma == 0 ? 63 : 100;
    else if (type == 3 || type == 4 || type == 6)
        maximum = 255;
    if (maximum > 0)
        setSlidersRange(0, maximum);
    if (!m_bColorValid)
        return;
    const struct
    {
        QSlider *slider;
        QSpinBox *spin;
        int value;
    } values[] = {{mColorSlider, mColorSpinBox, m_colorInfo.Chroma},
                  {mBrightnessSlider, mBrightnessSpinBox, m_colorInfo.Brightness},
                  {mContrastSlider, mContrastSpinBox, m_colorInfo.contrast},
                  {mSaturationSlider, mSaturationSpinbox, m_colorInfo.saturation}};
    for (const auto &v : values) {
        // With both blocked, the slider no longer updates its spin box, so the value is set on
        // each.
        const QSignalBlocker a(v.slider), b(v.spin);
        v.slider->setValue(v.value);
        v.spin->setValue(v.value);
    }
}

// Shared by the four colour sliders. The private branch updates the record and prepares the
// message, the HTTP branch edits the channel's object and leaves a flag. Neither sends:
// setAllInfo() picks the change up.
void PreviewVideoSetting::colorChanged(QSlider *slider, quint8 key, const char *httpKey)
{
    const quint8 value = quint8(slider->value());
    if (privateProtocol()) {
        switch (key) {
        case kKeyHue: m_colorInfo.Chroma = value; break;
        case kKeyBrightness: m_colorInfo.Brightness = value; break;
        case kKeyContrast: m_colorInfo.contrast = value; break;
        default: m_colorInfo.saturation = value; break;
        }
        setRgbInfo(key);
        return;
    }
    // m_colorObj still holds the other keys of the device's answer, so the write carries the
    // channel's whole colour object.
    m_colorObj.insert(QLatin1String(httpKey), int(value));
    m_bColorChanged = true;
}

void PreviewVideoSetting::SetColor() { colorChanged(mColorSlider, kKeyHue, "hue"); }
void PreviewVideoSetting::SetBrightness() { colorChanged(mBrightnessSlider, kKeyBrightness, "bright"); }
void PreviewVideoSetting::SetContrast() { colorChanged(mContrastSlider, kKeyContrast, "contrast"); }
void PreviewVideoSetting::SetSaturation() { colorChanged(mSaturationSlider, kKeySaturation, "saturation"); }

void PreviewVideoSetting::setRgbInfo(quint8 key)
{
    if (!m_pDevItem)
        return;
    // The key names the last change, but the four values go along. Brightness moved and then
    // contrast before the next timer call sends key 2 with both new values.
    m_strColorSet = compact(QJsonObject{{"key", key},
                                        {"Chroma", m_colorInfo.Chroma},
                                        {"Brightness", m_colorInfo.Brightness},
                                        {"contrast", m_colorInfo.contrast},
                                        {"saturation", m_colorInfo.saturation}});
    emit doneClose(false);
}

void PreviewVideoSetting::SetDefault()
{
    // Disabled while a restore is pending, so it is not requested twice; colorAnswer() and
    // SynchronizeChninfo() clear the flag and enable the button together.
    m_pBtnDefault->setEnabled(false);
    m_bDefaultPending = true;
    if (privateProtocol()) {
        setRgbInfo(kKeyDefaults);
        return;
    }
    getHttpInfo(kHttpDefault);
    showInfo(kTextSaving);
}

// Shows the colour values of both the HTTP read and the restore of defaults. They are picked by
// this channel's board name, so a reply without that name counts as a failed load.
void PreviewVideoSetting::SynchronizeChninfo(const QJsonObject &channelInfo)
{
    const QJsonObject o = channelInfo.value(m_strBoardChName).toObject();
    if (!o.isEmpty()) {
        m_bColorValid = true;
        m_colorObj = o;
        const struct
        {
            QSlider *slider;
            QSpinBox *spin;
            const char *key;
        } values[] = {{mColorSlider, mColorSpinBox, "hue"},
                      {mBrightnessSlider, mBrightnessSpinBox, "bright"},
                      {mContrastSlider, mContrastSpinBox, "contrast"},
                      {mSaturationSlider, mSaturationSpinbox, "saturation"}};
        for (const auto &v : values) {
            const QSignalBlocker a(v.slider), b(v.spin);
            v.slider->setValue(intOf(o, v.key));
            v.spin->setValue(intOf(o, v.key));
        }
        groupBox_rgb->setEnabled(true);
        // A missing support_default reads as false and hides the button.
        m_pBtnDefault->setVisible(o.value(QLatin1String("support_default")).toBool());
    }
    if (m_bDefaultPending) {
        m_bDefaultPending = false;
        m_pBtnDefault->setEnabled(true);
    }
    markLoaded(m_bColorLoaded, !o.isEmpty());
}

void PreviewVideoSetting::applyHttpRange(const QJsonObject &reply)
{
    // The limits lie under data, channel_info, items, the channel's name and items again. A
    // missing level gives an empty object and so do the levels below it, so one test at the end
    // covers the whole path.
    const QJsonObject items = reply.value(QLatin1String("data"))
                                  .toObject()
                                  .value(QLatin1String("channel_info"))
                                  .toObject()
                                  .value(QLatin1String("items"))
                                  .toObject()
                                  .value(m_strBoardChName)
                                  .toObject()
                                  .value(QLatin1String("items"))
                                  .toObject();
    if (items.isEmpty())
        return;  // nothing known of this channel: the tab stays locked, no values are asked
    const struct
    {
        QSlider *slider;
        QSpinBox *spin;
        const char *key;
    } ranges[] = {{mColorSlider, mColorSpinBox, "hue"},
                  {mBrightnessSlider, mBrightnessSpinBox, "bright"},
                  {mContrastSlider, mContrastSpinBox, "contrast"},
                  {mSaturationSlider, mSaturationSpinbox, "saturation"}};
    for (const auto &r : ranges) {
        const QJsonObject range = items.value(QLatin1String(r.key)).toObject();
        const QSignalBlocker a(r.slider), b(r.spin);
        r.slider->setRange(intOf(range, "min"), intOf(range, "max"));
        r.spin->setRange(intOf(range, "min"), intOf(range, "max"));
    }
    getHttpInfo(kHttpGet);
}

// ---- light -------------------------------------------------------------------------------

void PreviewVideoSetting::getLightInfo()
{
    if (!privateProtocol()) {
        getHttpInfo(kHttpLightGet);
        return;
    }
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!worker || !m_pDevBase)
        return;
    const QJsonObject q{{"data", ""}, {"message", kLightMessage}, {"type", channelNumber()}};
    worker->postQueryMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kLightMessage, compact(q), this);
}

void PreviewVideoSetting::lightAnswer(const QByteArray &text)
{
    const QJsonObject o = objectOf(text);
    const bool ok = !o.isEmpty();
    if (ok) {
        m_lightInfo.chn = intOf(o, "chn");
        m_lightInfo.IntCrossSwitch = intOf(o, "IntCrossSwitch");
        m_lightInfo.PreviewAudioEnable = quint8(intOf(o, "PreviewAudioEnable"));
        m_lightInfo.FloodLightMode = quint8(intOf(o, "FloodLightMode"));
        m_lightInfo.FloodLightValue = quint8(intOf(o, "FloodLightValue"));
        m_lightInfo.AudioAlarmSwitch = quint8(intOf(o, "AudioAlarmSwitch"));
        m_lightInfo.FlashLight = quint8(intOf(o, "FlashLight"));
        m_lightInfo.LineOutVolume = quint8(intOf(o, "LineOutVolume"));
        // The device's page names the strobe frequency "FlashFrequency" and has no siren
        // sound keys: they read as 0.
        m_lightInfo.StrobeFrequency = quint8(intOf(o, "FlashFrequency"));
        m_lightInfo.SirenSwitch = quint8(intOf(o, "SirenSwitch"));
        m_lightInfo.SirenValue = quint8(intOf(o, "SirenValue"));
        m_lightInfo.SirenTime = quint8(intOf(o, "SirenTime"));
        initLightInfo();
        groupBox_light->setEnabled(true);
    }
    markLoaded(m_bLightLoaded, ok);
}

void PreviewVideoSetting::initLightInfo()
{
    selectQuietly(m_pLightControl, m_lightInfo.FloodLightMode);
    if (m_bIPC) {
        setQuietly(m_pSetLightValue, m_lightInfo.FloodLightValue);
        m_pLabLightValue->setText(QString::number(m_lightInfo.FloodLightValue));
    } else {
        // Bounds between the levels the list writes (40, 70, 90), so that a level read back
        // shows the entry that wrote it; a level of 50 is the middle one.
        const int v = m_lightInfo.FloodLightValue;
        // So 40 selects entry 0, 70 entry 1 and 90 entry 2. A level of 44 still belongs to the
        // first and 45 to the second; above 100 the first is taken.
        selectQuietly(combox_Lightlevel, v < 45 ? 0 : v < 80 ? 1 : v <= 100 ? 2 : 0);
    }
    selectQuietly(combox_StrobeFrequency, m_lightInfo.StrobeFrequency);
    selectQuietly(combox_lightMode, m_lightInfo.FlashLight);
    selectQuietly(m_pSirenControl, m_lightInfo.AudioAlarmSwitch);
    setQuietly(m_pSetSirenValue, m_lightInfo.LineOutVolume);
    m_pLabSirenValue->setText(QString::number(m_lightInfo.LineOutVolume));
}

void PreviewVideoSetting::applyHttpLight(const QJsonObject &reply)
{
    const QJsonObject d = reply.value(QLatin1String("data")).toObject();
    if (d.isEmpty())
        return;
    // Kept whole: setLightInfo() changes the keys it knows and sends the others back as received.
    m_floodlightObj = d;
    selectQuietly(m_pLightControl, d.value(QLatin1String("floodlight_switch")).toBool() ? 1 : 0);
    setQuietly(m_pSetLightValue, intOf(d, "floodlight_value"));
    m_pLabLightValue->setText(QString::number(intOf(d, "floodlight_value")));
    selectQuietly(combox_lightMode, intOf(d, "floodlight_mode"));
    selectQuietly(combox_StrobeFrequency, intOf(d, "floodlight_strobe_frequency"));
    selectQuietly(m_pSirenControl, d.value(QLatin1String("audioAlarm_switch")).toBool() ? 1 : 0);
    setQuietly(m_pSetSirenValue, intOf(d, "audioAlarm_value"));
    m_pLabSirenValue->setText(QString::number(intOf(d, "audioAlarm_value")));
    groupBox_light->setEnabled(true);
    markLoaded(m_bLightLoaded, true);
}

// OperBtn says which half of the record a write is about: the floodlight handlers set 2, the siren
// handlers 1. Over HTTP the argument of setLightInfo() says the same in words.
void PreviewVideoSetting::onLightSwitch()
{
    m_lightInfo.OperBtn = 2;
    // currentIndex() is -1 with nothing selected, which would become 255 in the byte.
    m_lightInfo.FloodLightMode = quint8(qMax(0, m_pLightControl->currentIndex()));
    setLightInfo(true);
}

void PreviewVideoSetting::onLightValue(int value)
{
    // The slider starts at 1: any move turns the light on.
    selectQuietly(m_pLightControl, 1);
    m_lightInfo.FloodLightMode = 1;
    m_lightInfo.OperBtn = 2;
    m_lightInfo.FloodLightValue = quint8(value);
    m_pLabLightValue->setText(QString::number(value));
    setLightInfo(true);
}

void PreviewVideoSetting::onSirenSwitch()
{
    m_lightInfo.OperBtn = 1;
    m_lightInfo.AudioAlarmSwitch = quint8(qMax(0, m_pSirenControl->currentIndex()));
    setLightInfo(false);
}

void PreviewVideoSetting::onSirenValue(int value)
{
    // Quiet, since the switch's own handler would otherwise prepare or send a write before the new
    // level is stored.
    selectQuietly(m_pSirenControl, 1);
    m_lightInfo.AudioAlarmSwitch = 1;
    m_lightInfo.OperBtn = 1;
    m_lightInfo.SirenSwitch = 1;
    m_lightInfo.LineOutVolume = quint8(value);
    m_pLabSirenValue->setText(QString::number(value));
    setLightInfo(false);
}

// Serves three lists, so the index passed in does not say which one changed; it is ignored and the
// three are read again.
void PreviewVideoSetting::SetLightComboxParams(int)
{
    m_lightInfo.FlashLight = quint8(qMax(0, combox_lightMode->currentIndex()));
    m_lightInfo.StrobeFrequency = quint8(qMax(0, combox_StrobeFrequency->currentIndex()));
    const int level = combox_Lightlevel->currentIndex();
    // Entry 1 gives 70; with nothing selected the level is 10.
    m_lightInfo.FloodLightValue = quint8(level >= 0 && level < 3 ? kLevels[level] : 10);
    setLightInfo(true);
}

// The private branch prepares the text for the next timer call, replacing one not sent yet. The
// HTTP branch sends at once and takes its values from the controls instead of m_lightInfo.
void PreviewVideoSetting::setLightInfo(bool floodlight)
{
    if (privateProtocol()) {
        // The device's page takes the strobe frequency as "FlashFrequency"; the siren sound
        // keys it does not know stay out.
        const ChnLightInfo &l = m_lightInfo;
        // Values that were read but have no control here, such as IntCrossSwitch, go back
        // unchanged with the rest.
        m_strLightSet = compact(QJsonObject{{"chn", l.chn},
                                            {"OperBtn", l.OperBtn},
                                            {"FlashLight", l.FlashLight},
                                            {"FloodLightMode", l.FloodLightMode},
                                            {"FloodLightValue", l.FloodLightValue},
                                            {"LineOutVolume", l.LineOutVolume},
                                            {"IntCrossSwitch", l.IntCrossSwitch},
                                            {"AudioAlarmSwitch", l.AudioAlarmSwitch},
                                            {"PreviewAudioEnable", l.PreviewAudioEnable},
                                            {"FlashFrequency", l.StrobeFrequency}});
        emit doneClose(false);
        return;
    }
    // A reference: the changes stay in m_floodlightObj, so the next write starts from them.
    QJsonObject &o = m_floodlightObj;
    o.insert(QStringLiteral("floodlight_switch"), m_pLightControl->currentIndex() > 0);
    o.insert(QStringLiteral("floodlight_value"), m_pSetLightValue->value());
    o.insert(QStringLiteral("floodlight_mode"), combox_lightMode->currentIndex());
    o.insert(QStringLiteral("floodlight_strobe_frequency"), combox_StrobeFrequency->currentIndex());
    o.insert(QStringLiteral("audioAlarm_switch"), m_pSirenControl->currentIndex() > 0);
    o.insert(QStringLiteral("audioAlarm_value"), m_pSetSirenValue->value());
    o.insert(QStringLiteral("operation_type"), floodlight ? QStringLiteral("Floodlight") : QStringLiteral("AudioAlarm"));
    getHttpInfo(kHttpLightSet);
}

// ---- HTTP API -----------------------------------------------------------------------------

void PreviewVideoSetting::getHttpInfo(int index)
{
    httpObj *http = m_pDevItem ? m_pDevItem->http() : nullptr;
    if (!http) {
        // A device without its HTTP client answers nothing: the part fails now rather than
        // leaving the close button locked for good.
        QTimer::singleShot(0, this, [this, index] { RevHttpRes(index, QJsonObject(), -1); });
        return;
    }
    QString path;
    // Range, Get and Default send this request as it is, a channel list plus the version. The two
    // writes replace its data, and the light read uses a body of its own.
    QJsonObject body = m_chnRequest;
    switch (index) {
    case kHttpRange: path = QStringLiteral("/API/ChannelConfig/Color/Range"); break;
    case kHttpGet: path = QStringLiteral("/API/ChannelConfig/Color/Get"); break;
    case kHttpDefault: path = QStringLiteral("/API/ChannelConfig/Color/Default"); break;
    case kHttpSet:
        path = QStringLiteral("/API/ChannelConfig/Color/Set");
        // The colour object is keyed by the channel's board name, as in the reply to a read. With
        // hue 30 as its one key, channel CH1 sends {"channel_info":{"CH1":{"hue":30}}}.
        body.insert(QStringLiteral("data"),
                    QJsonObject{{"channel_info", QJsonObject{{m_strBoardChName, m_colorObj}}}});
        break;
    case kHttpLightGet:
        path = QStringLiteral("/API/PreviewChannel/Floodlight2AudioAlarm/Get");
        body = m_floodlightRequest;
        break;
    case kHttpLightSet: {
        path = QStringLiteral("/API/PreviewChannel/Floodlight2AudioAlarm/Set");
        QJsonObject data = m_floodlightObj;
        // Added to the copy when the device's answer did not name the channel; m_floodlightObj
        // itself stays as it is.
        if (!data.contains(QLatin1String("channel")))
            data.insert(QStringLiteral("channel"), m_strBoardChName);
        body.insert(QStringLiteral("data"), data);
        body.insert(QStringLiteral("version"), QStringLiteral("1.0"));
        break;
    }
    default: return;
    }
    // The index travels with the request so that RevHttpRes() knows which one is answered.
    http->postAPI(path, body, index, kHttpTimeoutSec, -1);
}

void PreviewVideoSetting::RevHttpRes(int index, QJsonObject reply, int result)
{
    // The device's signal can carry answers to requests made elsewhere; numbers outside this
    // dialog's range are ignored.
    if (index < kHttpRange || index > kHttpLightSet)
        return;
    // A result other than 0 or an empty reply means no usable answer came. A reply that arrived
    // without reporting success is handled further down.
    if (result != 0 || reply.isEmpty()) {
        Msg().setMsg(LoadStringFromID(kTextHttpFailed), 0, false);
        // Relies on the order of the constants: up to kHttpSet is colour, above it light. Failed
        // writes change the information line, failed reads go to markLoaded(), and a failed
        // restore of defaults does both.
        if (index <= kHttpSet) {
            if (index == kHttpDefault || index == kHttpSet)
                showInfo(kTextSaveFailed);
            if (index != kHttpSet)
                markLoaded(m_bColorLoaded, false);
        } else {
            if (index == kHttpLightSet)
                showInfo(kTextSaveFailed);
            else
                markLoaded(m_bLightLoaded, false);
        }
        return;
    }
    const bool success = reply.value(QLatin1String("result")).toString() == QLatin1String("success");
    const QJsonObject info =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    switch (index) {
    case kHttpRange:
        applyHttpRange(reply);
        break;
    case kHttpGet:
        if (!info.isEmpty())
            SynchronizeChninfo(info);
        break;
    // The reply brings the restored values, so they are shown without another read.
    case kHttpDefault:
        if (success && !info.isEmpty())
            SynchronizeChninfo(info);
        showInfo(success ? kTextSaved : kTextSaveFailed);
        logCameraParameter();
        break;
    case kHttpLightGet:
        applyHttpLight(reply);
        break;
    default:  // the colour and light writes
        showInfo(success ? kTextSaved : kTextSaveFailed);
        logCameraParameter();
        break;
    }
}

// ---- slider clicks -------------------------------------------------------------------------

bool PreviewVideoSetting::eventFilter(QObject *watched, QEvent *event)
{
    // The name and clock labels are dragged inside the picture.
    if (watched == m_nameLabel || watched == m_timeLabel) {
        auto *label = static_cast<QLabel *>(watched);
        // Cast for whatever event comes in; me is read only after the type has shown a mouse
        // event.
        auto *me = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            m_dragged = label;
            m_dragOffset = me->pos();
            return true;
        }
        // Clamped rather than refused at the edges: a fast drag still ends flush with the edge.
        if (event->type() == QEvent::MouseMove && m_dragged == label) {
            // A label at (100, 50) grabbed at (5, 3), with the pointer now at (20, 10) inside it,
            // gives (120, 60) in the picture and moves to (115, 57). The grabbed point stays under
            // the pointer.
            const QPoint want = label->mapToParent(me->pos()) - m_dragOffset;
            const int x = qBound(0, want.x(), qMax(0, PictureStream->width() - label->width()));
            const int y = qBound(0, want.y(), qMax(0, PictureStream->height() - label->height()));
            label->move(x, y);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && m_dragged == label) {
            m_dragged = nullptr;
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *slider = qobject_cast<QSlider *>(watched);
        auto *me = static_cast<QMouseEvent *>(event);
        if (slider && me->button() == Qt::LeftButton && slider->width() > 0) {
            // The value under the pointer at once, not a page step toward it.
            const int x = qRound(me->localPos().x());
            // On a slider 200 pixels wide with the range 0 to 99, a click at 100 gives 49.5, cut
            // to 49. The width test above keeps the division from meeting zero.
            const int v = int(slider->minimum() + double(slider->maximum() - slider->minimum()) * x / slider->width());
            if (v != slider->sliderPosition())
                slider->setValue(v);
        }
    }
    // A press on a slider is not consumed by the jump; it goes on to the base class like the other
    // events.
    return Widget_DialogBase::eventFilter(watched, event);
}

// ---- name and clock ------------------------------------------------------------------------

QByteArray PreviewVideoSetting::utf8Cut(const QString &text, int bytes)
{
    QByteArray out = text.toUtf8();
    if (out.size() <= bytes)
        return out;
    // Cut before the character that does not fit, not inside it: the bytes of half a character
    // are no text, so the camera would draw them as garbage at the end of its name, and read
    // back here they turn into a replacement character that no longer fits the field.
    int n = bytes;
    // Continuation bytes have the form 10xxxxxx. With a limit of 39 and 38 plain letters before a
    // 3-byte character, byte 39 is a continuation and byte 38 the lead, so 38 bytes are kept. The
    // loop tests the first byte left out, so a cut that already falls between two characters stays
    // where it is.
    while (n > 0 && (uchar(out.at(n)) & 0xC0) == 0x80)
        --n;
    return out.left(n);
}

// Scales a place in the camera's frame to picture pixels. The multiplication must come first: in
// integers, dividing first would give 0 for places inside the frame.
QPoint PreviewVideoSetting::toWidget(int x, int y) const
{
    return QPoint(x * PictureStream->width() / kFrameWidth, y * PictureStream->height() / kFrameHeight);
}

// The inverse of toWidget() apart from rounding: both cut fractions, so the places sent are as
// coarse as the picture's pixels.
QPoint PreviewVideoSetting::toDevice(const QPoint &p) const
{
    return QPoint(p.x() * kFrameWidth / PictureStream->width(), p.y() * kFrameHeight / PictureStream->height());
}

// Says which flag holds the clock switch: RecTimeFlag for these devices, PreviewTimeFlag for the
// others. initLiveValue() reads by it, and ValuetoStruct() sets RecTimeFlag as well when it is
// true.
bool PreviewVideoSetting::recTimeDevice() const
{
    if (!m_pDevItem)
        return false;
    const int ui = m_pDevItem->m_loginRsp.value(QLatin1String("UiType")).toInt();
    return m_pDevItem->DevType == 6 || ui == 50 || ui == 52;
}

void PreviewVideoSetting::clampLabel(QLabel *label, const QPoint &at)
{
    // A label wider or higher than the picture starts at its left or top edge, not before it:
    // the label's position is what Apply sends, and the device keeps positions unsigned (a
    // negative one would wrap in the private record); the camera, too, starts such a text at
    // the edge and cuts it at the other.
    label->move(qBound(0, at.x(), qMax(0, PictureStream->width() - label->width())),
                qBound(0, at.y(), qMax(0, PictureStream->height() - label->height())));
}

void PreviewVideoSetting::placeLabels(const QPoint &name, const QPoint &time)
{
    // Sizes first: clampLabel() uses the label's width and height, which belong to the old text
    // until adjustSize() runs.
    for (QLabel *l : {m_nameLabel, m_timeLabel})
        l->adjustSize();
    clampLabel(m_nameLabel, name);
    clampLabel(m_timeLabel, time);
}

void PreviewVideoSetting::updateClock()
{
    // Same order as kDateFormats, since one index serves both.
    static const char *const dates[] = {"MM-dd-yyyy", "yyyy-MM-dd", "dd-MM-yyyy"};
    int date = combox_dateFormat->currentIndex();
    // An HTTP device's format is found by its text. One that is not in the list is drawn with the
    // first pattern, while m_apiDateFormat keeps the device's own words.
    if (!privateProtocol() && m_pDevItem && !m_apiDateFormat.isEmpty())
        date = qMax(0, combox_dateFormat->findText(m_apiDateFormat));
    const QString time = combox_timeFormat->currentIndex() == 1 ? QStringLiteral("hh:mm:ss AP") : QStringLiteral("HH:mm:ss");
    // Shows the computer's clock, not the camera's. qBound() keeps an index of -1 inside the
    // array.
    m_timeLabel->setText(QDateTime::currentDateTime().toString(QLatin1String(dates[qBound(0, date, 2)]) + QLatin1Char(' ') + time));
    m_timeLabel->adjustSize();
}

// Over the private protocol the text is left empty, which makes updateClock() go by the list's
// index.
void PreviewVideoSetting::modifyDataFormat(int index)
{
    if (!m_pDevItem || privateProtocol())
        m_apiDateFormat.clear();
    else
        m_apiDateFormat = combox_dateFormat->currentText();
    Q_UNUSED(index);
    updateClock();
}

void PreviewVideoSetting::modifyTimeFormat(int) { updateClock(); }

void PreviewVideoSetting::queryLiveInfo()
{
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!worker || !m_pDevBase || !m_pChannel || !m_pDevItem)
        return;
    // The answer is an array over the channels, from which liveAnswer() takes the entry at
    // channelNumber().
    const QJsonObject q{{"data", ""}, {"message", kLiveMessage}, {"type", 1000}};
    worker->postQueryMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kLiveMessage, compact(q), this);
}

void PreviewVideoSetting::liveAnswer(const QByteArray &text)
{
    // The whole array is kept, since setLiveInfo() replaces one entry and sends the array back.
    m_liveArray = DeviceJson::parse(text).array();
    const int ch = channelNumber();
    // A channel beyond the end of the array gives an empty object and is reported as a failed
    // load.
    m_liveChnObj = ch < m_liveArray.size() ? m_liveArray.at(ch).toObject() : QJsonObject();
    if (m_liveChnObj.isEmpty()) {
        markLoaded(m_bLiveLoaded, false);
        return;
    }
    const QJsonObject &o = m_liveChnObj;
    // Starts from a fresh record, so a name from an earlier answer cannot remain in the field not
    // used now.
    m_liveInfo = ChnLiveInfo();
    m_liveInfo.ChnNameFlag = quint8(intOf(o, "ChnNameFlag"));
    m_liveInfo.PreviewTimeFlag = quint8(intOf(o, "PreviewTimeFlag"));
    m_liveInfo.NewNameFlag = quint8(intOf(o, "NewNameFlag"));
    m_liveInfo.RecTimeFlag = quint8(intOf(o, "RecTimeFlag"));
    // Two settings share one byte, the time in the low four bits and the date in the high four:
    // DateMode 2 with TimeMode 1 gives 0x21.
    m_liveInfo.TimeDateMode = quint8((intOf(o, "TimeMode") & 0x0F) | ((intOf(o, "DateMode") & 0x0F) << 4));
    m_liveInfo.ChnNamePos_X = quint16(intOf(o, "ChnNamePos_X"));
    m_liveInfo.ChnNamePos_Y = quint16(intOf(o, "ChnNamePos_Y"));
    m_liveInfo.DateTimePos_X = quint16(intOf(o, "DateTimePos_X"));
    m_liveInfo.DateTimePos_Y = quint16(intOf(o, "DateTimePos_Y"));
    const bool longName = m_liveInfo.NewNameFlag == kLongNameFlag;
    const QString name = o.value(QLatin1String(longName ? "NewChName" : "ChnName")).toString();
    if (longName)
        m_liveInfo.NewChName = utf8Cut(name, kLongName);
    else
        m_liveInfo.ChnName = utf8Cut(name, kShortName);
    lineEdit_name->setText(name);
    m_strOsdName = name;
    m_nameLabel->setText(name);
    placeLabels(toWidget(m_liveInfo.ChnNamePos_X, m_liveInfo.ChnNamePos_Y),
                toWidget(m_liveInfo.DateTimePos_X, m_liveInfo.DateTimePos_Y));
    initLiveValue();
    groupBox_name->setEnabled(true);
    markLoaded(m_bLiveLoaded, true);
}

void PreviewVideoSetting::initLiveValue()
{
    m_pChkShowName->setChecked(m_liveInfo.ChnNameFlag != 0);
    m_pChkShowTime->setChecked(recTimeDevice() ? m_liveInfo.RecTimeFlag != 0 : m_liveInfo.PreviewTimeFlag != 0);
    // Splits the byte again: 0x21 gives date 2 and time 1. A number past the end of its list
    // leaves the selection as it was.
    const int date = m_liveInfo.TimeDateMode >> 4;
    const int time = m_liveInfo.TimeDateMode & 0x0F;
    // The change signals are left on here, so a new selection also redraws the clock label in its
    // format.
    if (date < combox_dateFormat->count())
        combox_dateFormat->setCurrentIndex(date);
    if (time < combox_timeFormat->count())
        combox_timeFormat->setCurrentIndex(time);
}

// Gathers the controls into the record, the reverse of liveAnswer() and initLiveValue().
// NewNameFlag is not changed, so the name goes back into the field it came from, cut to that
// field's limit.
void PreviewVideoSetting::ValuetoStruct()
{
    ChnLiveInfo &l = m_liveInfo;
    l.ChnNameFlag = m_pChkShowName->isChecked() ? 1 : 0;
    l.PreviewTimeFlag = m_pChkShowTime->isChecked() ? 1 : 0;
    if (recTimeDevice())
        l.RecTimeFlag = l.PreviewTimeFlag;
    l.TimeDateMode = quint8((qMax(0, combox_timeFormat->currentIndex()) & 0x0F) |
                            ((qMax(0, combox_dateFormat->currentIndex()) & 0x0F) << 4));
    const QPoint name = toDevice(m_nameLabel->pos());
    const QPoint time = toDevice(m_timeLabel->pos());
    l.ChnNamePos_X = quint16(name.x());
    l.ChnNamePos_Y = quint16(name.y());
    l.DateTimePos_X = quint16(time.x());
    l.DateTimePos_Y = quint16(time.y());
    if (l.NewNameFlag == kLongNameFlag)
        l.NewChName = utf8Cut(lineEdit_name->text(), kLongName);
    else
        l.ChnName = utf8Cut(lineEdit_name->text(), kShortName);
}

void PreviewVideoSetting::setLiveInfo()
{
    emit doneClose(false);
    // Makes SetParamRes() wait for liveSetResult(), so a colour or light answer arriving meanwhile
    // cannot report the save as finished.
    m_bApplyDone = false;
    m_pBtnApply->setEnabled(false);
    if (privateProtocol()) {
        ValuetoStruct();
        const ChnLiveInfo &l = m_liveInfo;
        // The channel's new object: what the tab edits, the device's other display settings
        // copied from its answer, and the name field in use. Nothing else of the answer goes
        // back: its read-only and live values (the long-name flag, the frame-rate and signal
        // readings, the alarm text's place) are the device's own.
        static const char *const kept[] = {
            "Covert", "FlickerCtrl", "Transparent", "DisplayRule", "WaterMark", "WaterMaskPosX", "WaterMaskPosY",
            "AHD_QESwitch", "ChnName2Enable", "NewOsdLenEnable", "NewChNameStrlen", "ChnNamePosX2", "ChnNamePosY2",
            "ShowChnNameFlag2", "MulitRowOsdPosX", "MulitRowOsdPosY", "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag",
            "TypeAlignment", "FontSize", "ChnName2", "MulitRowOsdContent", "MulitRowOsdContent2", "ColorArr"};
        QJsonObject o;
        o.insert(QStringLiteral("ChnNameFlag"), l.ChnNameFlag);
        o.insert(QStringLiteral("PreviewTimeFlag"), l.PreviewTimeFlag);
        o.insert(QStringLiteral("RecTimeFlag"), l.RecTimeFlag);
        o.insert(QStringLiteral("TimeMode"), l.TimeDateMode & 0x0F);
        o.insert(QStringLiteral("DateMode"), l.TimeDateMode >> 4);
        o.insert(QStringLiteral("ChnNamePos_X"), l.ChnNamePos_X);
        o.insert(QStringLiteral("ChnNamePos_Y"), l.ChnNamePos_Y);
        o.insert(QStringLiteral("DateTimePos_X"), l.DateTimePos_X);
        o.insert(QStringLiteral("DateTimePos_Y"), l.DateTimePos_Y);
        for (const char *key : kept) {
            // A key the device did not send stays absent instead of going out as null.
            const QJsonValue v = m_liveChnObj.value(QLatin1String(key));
            if (!v.isUndefined())
                o.insert(QLatin1String(key), v);
        }
        const bool longName = l.NewNameFlag == kLongNameFlag;
        // Taken from the cut bytes, so the label later shows the name as sent and not as typed.
        m_strOsdName = QString::fromUtf8(longName ? l.NewChName : l.ChnName);
        o.insert(QLatin1String(longName ? "NewChName" : "ChnName"), m_strOsdName);
        const int ch = channelNumber();
        // The other channels' entries stay in the array as they were read.
        if (ch < m_liveArray.size())
            m_liveArray.replace(ch, o);
        bvDevWrap *worker = bvDevWrap::getDevWrap();
        if (worker && m_pDevBase && m_pDevItem) {
            const QJsonObject header{{"data", ""}, {"message", kLiveMessage}, {"type", 2000}};
            worker->postSetMsgToDev(m_pDevItem->FactoryType, m_pDevBase->devHandle(), kLiveMessage, compact(header),
                                    QString::fromUtf8(QJsonDocument(m_liveArray).toJson(QJsonDocument::Compact)), this);
        }
    } else {
        // value() returns a copy, so the position and then the name block are changed in copies
        // and put back from the inside out. An empty object means the device sent no such block,
        // and then nothing is filled in.
        QJsonObject name = m_osdChnObj.value(QLatin1String("name")).toObject();
        if (!name.isEmpty()) {
            m_strOsdName = lineEdit_name->text();
            name.insert(QStringLiteral("text"), m_strOsdName);
            QJsonObject pos = name.value(QLatin1String("pos")).toObject();
            const QPoint p = toDevice(m_nameLabel->pos());
            pos.insert(QStringLiteral("x"), p.x());
            pos.insert(QStringLiteral("y"), p.y());
            name.insert(QStringLiteral("pos"), pos);
            name.insert(QStringLiteral("show"), m_pChkShowName->isChecked());
        }
        m_osdChnObj.insert(QStringLiteral("name"), name);
        QJsonObject datetime = m_osdChnObj.value(QLatin1String("datetime")).toObject();
        if (!datetime.isEmpty()) {
            datetime.insert(QStringLiteral("date_format"), combox_dateFormat->currentText());
            QJsonObject pos = datetime.value(QLatin1String("pos")).toObject();
            const QPoint p = toDevice(m_timeLabel->pos());
            pos.insert(QStringLiteral("x"), p.x());
            pos.insert(QStringLiteral("y"), p.y());
            datetime.insert(QStringLiteral("pos"), pos);
            datetime.insert(QStringLiteral("show"), m_pChkShowTime->isChecked());
            // Entry 1 goes out as 12 and entry 0 as 24; analyzeLiveChannelInfo() maps 12 back to
            // entry 1.
            datetime.insert(QStringLiteral("time_format"), combox_timeFormat->currentIndex() == 1 ? 12 : 24);
        }
        m_osdChnObj.insert(QStringLiteral("datetime"), datetime);
        // Without a client a failure is queued to the slot of the real answer, so Apply ends and
        // its button returns by the same path.
        if (!m_pDevItem || !m_pDevItem->http())
            QTimer::singleShot(0, this, [this] { analyzeLiveRes(QJsonObject(), -1); });
        else
            m_pDevItem->SetDevChInfo(
                QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{m_strBoardChName, m_osdChnObj}}}}}});
    }
    showInfo(kTextSaving);
}

// Ends an Apply for both protocols. The button returns whatever the outcome. A failure is left in
// m_bSetOk, and SetParamRes() shows it once the other writes are answered too.
void PreviewVideoSetting::liveSetResult(bool ok)
{
    m_bApplyDone = true;
    m_pBtnApply->setEnabled(true);
    if (ok) {
        // The written name, kept inside the picture at its new width: the next Apply sends the
        // place it is shown at.
        m_nameLabel->setText(m_strOsdName);
        m_nameLabel->adjustSize();
        clampLabel(m_nameLabel, m_nameLabel->pos());
    } else {
        m_bSetOk = false;
    }
    SetParamRes();
}

void PreviewVideoSetting::analyzeLiveChannelInfo(QJsonObject obj, int res)
{
    // A failed request still ends the name part, so that markLoaded() can conclude the loading.
    if (res != 0 || obj.isEmpty()) {
        markLoaded(m_bLiveLoaded, false);
        return;
    }
    const QJsonObject channel = obj.value(QLatin1String("data"))
                                    .toObject()
                                    .value(QLatin1String("channel_info"))
                                    .toObject()
                                    .value(m_strBoardChName)
                                    .toObject();
    if (channel.isEmpty())
        return;  // nothing of this channel: the tab stays locked
    // Kept whole: setLiveInfo() edits the name and datetime blocks and sends the other keys back
    // as received.
    m_osdChnObj = channel;
    const QJsonObject name = channel.value(QLatin1String("name")).toObject();
    const QJsonObject datetime = channel.value(QLatin1String("datetime")).toObject();
    const QJsonObject namePos = name.value(QLatin1String("pos")).toObject();
    const QJsonObject timePos = datetime.value(QLatin1String("pos")).toObject();
    m_strOsdName = name.value(QLatin1String("text")).toString();
    lineEdit_name->setText(m_strOsdName);
    m_nameLabel->setText(m_strOsdName);
    // A block the device did not send counts as shown, and so does the clock's below.
    const bool nameShown = name.isEmpty() || name.value(QLatin1String("show")).toBool();
    const bool timeShown = datetime.isEmpty() || datetime.value(QLatin1String("show")).toBool();
    m_apiDateFormat = datetime.value(QLatin1String("date_format")).toString();
    const bool twelve = datetime.value(QLatin1String("time_format")).toInt() == 12;
    placeLabels(toWidget(intOf(namePos, "x"), intOf(namePos, "y")), toWidget(intOf(timePos, "x"), intOf(timePos, "y")));
    m_pChkShowName->setChecked(nameShown);
    m_pChkShowTime->setChecked(timeShown);
    {
        // Blocked because modifyDataFormat() would replace m_apiDateFormat with the list's text: a
        // format that is not in the list selects entry 0, and the device's own words would be
        // lost.
        const QSignalBlocker a(combox_dateFormat), b(combox_timeFormat);
        combox_dateFormat->setCurrentIndex(qMax(0, combox_dateFormat->findText(m_apiDateFormat)));
        combox_timeFormat->setCurrentIndex(twelve ? 1 : 0);
    }
    updateClock();
    groupBox_name->setEnabled(true);
    markLoaded(m_bLiveLoaded, true);
}

void PreviewVideoSetting::analyzeLiveRes(QJsonObject obj, int res)
{
    // A write counts as done when the request went through, a reply came and that reply says
    // success.
    liveSetResult(res == 0 && !obj.isEmpty() &&
                  obj.value(QLatin1String("result")).toString() == QLatin1String("success"));
}

void PreviewVideoSetting::modifyChannelName(QString Name)
{
    if (!m_pChannel)
        return;
    // The client's own name only: the device keeps the name Apply wrote, which is the one the
    // configuration window's Channel tab shows.
    m_pChannel->setTreeItemName(Name);
    const bool ok = bvgroupChTable().modChannel(*m_pChannel);
    showInfo(ok ? kTextSynced : kTextSyncFailed);
}
