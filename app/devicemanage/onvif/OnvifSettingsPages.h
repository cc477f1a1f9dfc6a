#pragma once
// The pages of the ONVIF settings window that show a record: live overlay, network, general
// (time), information, and the motion and users forms. Every page owns the record it shows.
#include "devicemanage/onvif/OnvifSettingsRecords.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

struct BvPlayPictureRecord;
class BvXPComboBox;
class DeviceIteminfo;
class devBase;
class BvDateTimeEdit;
class bvBaseLineEdit;
class PreviewPicStream;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;

// Coordinates of the camera's overlay frame (704 x 576) and of a preview of w x h pixels.
int onvifOverlayToWidget(int v, int widgetSize, int frameSize);
int onvifOverlayToDevice(int v, int widgetSize, int frameSize);

class bvRemoteParameterSettingLive : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingLive(QWidget* parent = nullptr);
    ~bvRemoteParameterSettingLive() override;

    // Takes the record (null: shows the held one again).
    void setNameTime(InfoShow* record);
    // The form written into the held record, still owned by the page; null when none is held.
    InfoShow* getNameTime();
    void drawPicture(const QByteArray& bytes);
    // The live picture of the device's first channel, when it is online; stopped by stopStream,
    // by the device's logout and by the page's end.
    void setCurDevice(DeviceIteminfo* device);
    void stopStream();
    bool streaming() const { return m_pPreviewSession != nullptr; }

    PreviewPicStream* preview() const { return m_pPreview; }
    bvBaseLineEdit* m_pLineName = nullptr;
    BvXPComboBox* m_pComHourSys = nullptr;
    BvXPComboBox* m_pComDateMode = nullptr;
    QCheckBox* m_pChkShowName = nullptr;
    QCheckBox* m_pChkShowTime = nullptr;

public slots:
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);

private:
    void tick();
    void startStream(int channel);
    static void DrawCallback(const BvPlayPictureRecord* picture, void* user);

    QPointer<DeviceIteminfo> m_pCurDevice;
    void* m_pPreviewSession = nullptr;
    devBase* m_pSessionDev = nullptr;
    PreviewPicStream* m_pPreview = nullptr;
    std::unique_ptr<InfoShow> m_pInfoShow;
    QTimer* m_pTimer = nullptr;
    QImage m_image;
};

class bvRemoteParameterSettingNetWork : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingNetWork(QWidget* parent = nullptr);
    ~bvRemoteParameterSettingNetWork() override;
    void setNetworkInfo(NetworkInfo* record);
    NetworkInfo* getNetworkInfo();
    void hideSomeInfo(bool disable);

    BvXPComboBox* m_pComType = nullptr;
    bvBaseLineEdit *m_pLineRTSPPort = nullptr, *m_pLineHTTPPort = nullptr, *m_pLineIPAddress = nullptr,
                   *m_pLineSubnetMask = nullptr, *m_pLineGateway = nullptr, *m_pLineDNS1 = nullptr;
    QLabel* m_pLabHTTPPort = nullptr;

public slots:
    void curTypeChange(int index);

private:
    std::unique_ptr<NetworkInfo> m_info;
};

class bvRemoteParameterSettingGeneral : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingGeneral(QWidget* parent = nullptr);
    ~bvRemoteParameterSettingGeneral() override;
    void setCurSystemInfo(SysTemDateAndTime* record);
    void buildTime();
    void disableType(bool ntp);
    // One tick of the page clock (the timer calls it every second).
    void tick();

    BvXPComboBox* m_pComTimeZone = nullptr;
    QCheckBox *m_pChkDayLight = nullptr, *m_pChkUsePCTime = nullptr;
    QRadioButton *m_pRdBtnNTP = nullptr, *m_pRdBtnManual = nullptr;
    bvBaseLineEdit* m_pLineServer = nullptr;
    BvDateTimeEdit* m_pDTedDate = nullptr;
    QTimeEdit* m_pTedTime = nullptr;
    QTimer* m_pTimer = nullptr;
    QDateTime m_clock;

private:
    std::unique_ptr<SysTemDateAndTime> m_info;
};

class bvRemoteParameterSettingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingInfo(QWidget* parent = nullptr);
    ~bvRemoteParameterSettingInfo() override;
    void setDeviceInfo(DeviceInfo* record);
    DeviceInfo* getDeviceInfo() const { return m_info.get(); }

    QLineEdit *m_pLineDeviceName = nullptr, *m_pLineHardware = nullptr, *m_pLineSoftware = nullptr,
              *m_pLineSerialNumber = nullptr, *m_pLineIpAddr = nullptr, *m_pLineWebPort = nullptr,
              *m_pLineMACAddress = nullptr;

private:
    std::unique_ptr<DeviceInfo> m_info;
};

// Laid out for motion settings; holds no data and sends nothing.
class bvRemoteParameterSettingMotion : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingMotion(QWidget* parent = nullptr);
};

// A user name and two passwords; exchanges nothing with the camera.
class bvRemoteParameterSettingUsers : public QWidget
{
    Q_OBJECT
public:
    explicit bvRemoteParameterSettingUsers(QWidget* parent = nullptr);
    QLabel *m_pLabUserName = nullptr, *m_pLabPassword = nullptr, *m_pLabConfirmPassword = nullptr,
           *m_pLabInformation = nullptr;
    QLineEdit *m_pLineUserName = nullptr, *m_pLinePassword = nullptr, *m_pLineConfirmPassword = nullptr;

private:
    void init();
};
