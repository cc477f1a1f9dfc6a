#pragma once
// The live window's "Light and Color Settings" of one channel: hue, brightness, contrast and
// saturation with the device's defaults, and the floodlight and siren of cameras that have
// them. Recorders of web mode 2 are reached over the private protocol (parameter pages 508 and
// 715 through the parameter worker), all others over the HTTP API (requests 109 to 114).
// Values are read when the dialog opens and written while the operator moves the controls: the
// latest prepared values go out every 300 ms, so a drag writes about three times a second.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <atomic>

class DeviceIteminfo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class bvChannelData;
struct BvPlayPictureRecord;
class devBase;

struct ChnColorInfo
{
    quint8 Chroma = 0;
    quint8 Brightness = 0;
    quint8 contrast = 0;
    quint8 saturation = 0;
};

struct ChnLightInfo
{
    qint32 chn = 0;
    qint32 IntCrossSwitch = 0;
    quint8 PreviewAudioEnable = 0;
    quint8 FloodLightMode = 0;
    quint8 FloodLightValue = 0;
    quint8 AudioAlarmSwitch = 0;
    quint8 FlashLight = 0;
    quint8 LineOutVolume = 0;
    quint8 StrobeFrequency = 0;
    quint8 SirenSwitch = 0;
    quint8 SirenValue = 0;
    quint8 SirenTime = 0;
    quint8 OperBtn = 0;
};

struct ChnLiveInfo
{
    quint16 ChnNamePos_X = 0;
    quint16 ChnNamePos_Y = 0;
    quint16 DateTimePos_X = 0;
    quint16 DateTimePos_Y = 0;
    QByteArray ChnName;      // UTF-8, at most 39 bytes
    quint8 ChnNameFlag = 0;
    quint8 PreviewTimeFlag = 0;
    quint8 TimeDateMode = 0;  // low 4 bits the time mode, high 4 bits the date mode
    quint8 RecTimeFlag = 0;
    quint8 NewNameFlag = 0;   // 0xA5: the device uses the long name
    QByteArray NewChName;    // UTF-8, at most 127 bytes
};

class PreviewVideoSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Tab { NameTab, ColorTab, LightTab };
    // The device's frame of on-screen positions.
    static constexpr int kFrameWidth = 704, kFrameHeight = 576;
    // `text` as UTF-8 of at most `bytes` bytes, cut before a character that would not fit.
    static QByteArray utf8Cut(const QString &text, int bytes);
    // How long a device reached through the P2P relay may be watched (five minutes; tests shorten it).
    static int s_relayLimitMs;

    explicit PreviewVideoSetting(QWidget *parent = nullptr);
    ~PreviewVideoSetting() override;

    // Binds the dialog to the channel and starts loading.
    void setChannel(devBase *dev, bvChannelData *channel);

    // Read by tests and by the frame.
    QTabWidget *tabs() const { return m_tabs; }
    QSlider *colorSlider() const { return mColorSlider; }
    QSlider *brightnessSlider() const { return mBrightnessSlider; }
    QSlider *contrastSlider() const { return mContrastSlider; }
    QSlider *saturationSlider() const { return mSaturationSlider; }
    QPushButton *defaultButton() const { return m_pBtnDefault; }
    QComboBox *lightControl() const { return m_pLightControl; }
    QSlider *lightValue() const { return m_pSetLightValue; }
    QComboBox *lightLevel() const { return combox_Lightlevel; }
    QComboBox *lightMode() const { return combox_lightMode; }
    QComboBox *strobeFrequency() const { return combox_StrobeFrequency; }
    QComboBox *sirenControl() const { return m_pSirenControl; }
    QSlider *sirenValue() const { return m_pSetSirenValue; }
    QGroupBox *colorGroup() const { return groupBox_rgb; }
    QGroupBox *nameGroup() const { return groupBox_name; }
    QLineEdit *nameEdit() const { return lineEdit_name; }
    QCheckBox *showName() const { return m_pChkShowName; }
    QCheckBox *showTime() const { return m_pChkShowTime; }
    QComboBox *dateFormat() const { return combox_dateFormat; }
    QComboBox *timeFormat() const { return combox_timeFormat; }
    QPushButton *applyButton() const { return m_pBtnApply; }
    QPushButton *syncButton() const { return m_pBtnSync; }
    // The two labels on the picture (their top-left corners are the positions written).
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    bool dateControlsShown() const;
    QGroupBox *lightGroup() const { return groupBox_light; }
    QString infoText() const;
    // The dialog's own live picture of the channel: its session (null when none runs), the
    // pictures shown so far.
    void *previewHandle() const { return m_pPreviewHandle; }
    int picturesShown() const { return m_picturesShown; }
    QLabel *pictureLabel() const { return PictureStream; }
    // The live road's picture callback: at most one picture per 200 ms is copied and posted.
    static void pictureCb(const BvPlayPictureRecord *picture, void *user);
    bool hasLightTab() const;
    // Which light rows are offered (not hidden) on the light tab.
    bool lightLevelListShown() const;
    bool lightSliderRowShown() const;
    bool sirenSliderRowShown() const;
    bool modeListShown() const;

public slots:
    void SetColor();
    void SetBrightness();
    void SetContrast();
    void SetSaturation();
    void SetDefault();
    void SetLightComboxParams(int);
    void setAllInfo();
    void RevHttpRes(int index, QJsonObject reply, int result);
    void setLiveInfo();
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);
    void modifyChannelName(QString Name);
    void analyzeLiveChannelInfo(QJsonObject obj, int res);
    void analyzeLiveRes(QJsonObject obj, int res);

protected:
    void customEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void startPreview();
    void stopPreview();
    void showPicture(const QImage &image);
    void getCurChnObj();
    void setControlWidgets(bool lightSupported, bool nameTab);
    void queryLiveInfo();
    void liveAnswer(const QByteArray &text);
    void initLiveValue();
    void ValuetoStruct();
    void liveSetResult(bool ok);
    void placeLabels(const QPoint &name, const QPoint &time);
    void clampLabel(QLabel *label, const QPoint &at);
    void updateClock();
    bool recTimeDevice() const;
    QPoint toWidget(int x, int y) const;
    QPoint toDevice(const QPoint &p) const;
    void getHttpInfo(int index);
    void getRgbInfo();
    void initRgbValue();
    void setRgbInfo(quint8 key);
    void SynchronizeChninfo(const QJsonObject &channelInfo);
    void applyHttpRange(const QJsonObject &reply);
    void applyHttpLight(const QJsonObject &reply);
    void getLightInfo();
    void initLightInfo();
    void setLightInfo(bool floodlight);
    void colorAnswer(const QByteArray &text);
    void lightAnswer(const QByteArray &text);
    void onLightSwitch();
    void onLightValue(int value);
    void onSirenSwitch();
    void onSirenValue(int value);
    void colorChanged(QSlider *slider, quint8 key, const char *httpKey);
    void markLoaded(bool &part, bool ok);
    void SetParamRes();
    // A result message goes once the operator changes a control again.
    void editedAgain();
    void showInfo(int textId);
    void setSlidersRange(int minimum, int maximum);
    bool privateProtocol() const;
    int channelNumber() const;
    void logCameraParameter();

    devBase *m_pDevBase = nullptr;
    QPointer<DeviceIteminfo> m_pDevItem;
    bvChannelData *m_pChannel = nullptr;
    bool m_bIPC = false;
    QString m_strBoardChName;
    QJsonObject m_chnRequest;
    QJsonObject m_floodlightRequest;
    QTimer *m_pSendTimer = nullptr;
    void *m_pPreviewHandle = nullptr;
    int m_picturesShown = 0;
    QImage m_lastImage;
    // When the callback last posted a picture (ms since the epoch), for every dialog.
    static std::atomic<qint64> s_oldtime;
    int m_nPendingSets = 0;

    bool m_bColorLoaded = true;
    bool m_bLightLoaded = true;
    bool m_bLiveLoaded = true;
    bool m_bApplyDone = true;
    bool m_bLoadOk = true;
    int m_infoId = 0;  // the text the info line shows
    bool m_bSetOk = true;
    bool m_bDefaultPending = false;
    bool m_bColorChanged = false;
    bool m_bColorValid = false;

    ChnColorInfo m_colorInfo;
    QString m_strColorSet;
    QJsonObject m_colorObj;
    ChnLightInfo m_lightInfo;
    QString m_strLightSet;
    QJsonObject m_floodlightObj;
    QJsonArray m_liveArray;
    QJsonObject m_liveChnObj;
    ChnLiveInfo m_liveInfo;
    QJsonObject m_osdChnObj;
    QString m_strOsdName;
    QString m_apiDateFormat;
    QTimer *m_pRefreshTimer = nullptr;
    QLabel *m_dragged = nullptr;
    QPoint m_dragOffset;

    QTabWidget *m_tabs = nullptr;
    QWidget *m_namePage = nullptr;
    QGroupBox *groupBox_name = nullptr;
    QLineEdit *lineEdit_name = nullptr;
    QPushButton *m_pBtnSync = nullptr;
    QWidget *m_dateRow = nullptr;
    QWidget *m_timeRow = nullptr;
    QComboBox *combox_dateFormat = nullptr;
    QComboBox *combox_timeFormat = nullptr;
    QCheckBox *m_pChkShowName = nullptr;
    QCheckBox *m_pChkShowTime = nullptr;
    QPushButton *m_pBtnApply = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QGroupBox *groupBox_rgb = nullptr;
    QSlider *mColorSlider = nullptr;
    QSlider *mBrightnessSlider = nullptr;
    QSlider *mContrastSlider = nullptr;
    QSlider *mSaturationSlider = nullptr;
    QSpinBox *mColorSpinBox = nullptr;
    QSpinBox *mBrightnessSpinBox = nullptr;
    QSpinBox *mContrastSpinBox = nullptr;
    QSpinBox *mSaturationSpinbox = nullptr;
    QPushButton *m_pBtnDefault = nullptr;
    QGroupBox *groupBox_light = nullptr;
    QWidget *m_lightPage = nullptr;
    QComboBox *m_pLightControl = nullptr;
    QWidget *m_pLightLevelRow = nullptr;
    QSlider *m_pSetLightValue = nullptr;
    QLabel *m_pLabLightValue = nullptr;
    QWidget *m_pLevelListRow = nullptr;
    QComboBox *combox_Lightlevel = nullptr;
    QWidget *m_pModeRow = nullptr;
    QComboBox *combox_lightMode = nullptr;
    QWidget *m_pFrequencyRow = nullptr;
    QComboBox *combox_StrobeFrequency = nullptr;
    QComboBox *m_pSirenControl = nullptr;
    QWidget *m_pSirenLevelRow = nullptr;
    QSlider *m_pSetSirenValue = nullptr;
    QLabel *m_pLabSirenValue = nullptr;
    QLabel *mInfoLabel = nullptr;
    QLabel *PictureStream = nullptr;
};
