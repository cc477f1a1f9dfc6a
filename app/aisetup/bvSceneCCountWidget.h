#pragma once
// The counting scenario's cross counting rule popup for one channel of one AI device: the rule's
// switch, what is counted, sensitivity, direction, daily time window and dynamic marking beside
// a live picture of the channel on which the counting line and its zone are drawn and edited
// (the same rule drawing as the AI setup tab's cross counting page). Unlike the setup tab's pages
// it talks to the device itself: Range, Get and Set of "/API/AI/Setup/CrossCount" (requests 75
// to 77, answered through the device's sendHttpObjSigSceneCountWidget), all channels read and
// written back, the one channel shown.
//
// The opener builds it with the device and the 0-based channel, wraps it in its dialog frame and
// runs that modally; deleting the page stops its stream and its requests.
#include "aisetup/LivePictureStream.h"
#include "aisetup/BvCountingRulePage.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class BvAlarmConfigBtn;
class BvEquipmentModel;
class BvXPComboBox;
class DeviceIteminfo;
class QPushButton;
class QTimeEdit;
class WaitingDialog;
struct BvPlayPictureRecord;

class bvSceneCCountWidget : public BvCountingRulePage
{
    Q_OBJECT
public:
    struct Ui
    {
        QLabel *m_LabCCenable, *m_LabCCtype, *m_LabCCsensitivity, *m_LabCCruleType, *m_LabCCstartTime, *m_LabCCendTime,
            *m_LabCCdynamic, *m_labHint;
        BvAlarmConfigBtn *m_BtnCCenable;
        BvXPComboBox *m_CombCCtype, *m_CombCCsensitivity, *m_CombCCruleType, *m_CombCCdynamic;
        QTimeEdit *m_TimeCCstartTime, *m_TimeCCendTime;
        QPushButton *m_BtnCCRemove, *m_BtnCCsave;
    };

    // `device` may be null (nothing is asked then); `registry`, when given, stops the stream when
    // the device is deleted from it. Sends the Range request at once.
    bvSceneCCountWidget(DeviceIteminfo *device, int channel, QWidget *parent = nullptr, BvEquipmentModel *registry = nullptr);
    ~bvSceneCCountWidget() override;

    static constexpr int kRangeCode = 75, kGetCode = 76, kSetCode = 77;

    void sendHttpReq(int code);
    QJsonObject getJsonObject() const;
    // The message of a refused Set: the functions that exclude cross counting on the channel.
    static QString analysisRes(const QJsonObject &reply);
    void analysisCCRange(const QJsonObject &reply);
    void analysisCCData(const QJsonObject &reply);
    void updateCCInterface();
    // The form into the channel's values; false (and text 484) when the window ends before it
    // starts.
    bool saveCCountChannelConfig();
    void setWidgetEnable(bool enable);
    void hideWidget();
    void refreshTimeOut();
    void startStream();
    void stopStream();

    const Ui &form() const { return *ui; }
    int channel() const { return m_channel; }
    bool isStreaming() const { return m_stream.active(); }

signals:
    void sendPicture(QPixmap pix);

public slots:
    void HttpRespSlot(int index, QJsonObject obj, int res);
    void recvPixmap(QPixmap pix);
    void ruleTypeChange(const QString &curType);
    void stopStream(quint64 id);

protected:
    QPoint pictureOriginNow() override;
    void drawWarning(QPainter &p) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void init();
    void createConnect();
    void startWaitDialog();
    void stopWaitDialog();
    static void pictureCb(const BvPlayPictureRecord *picture, void *user);

    std::unique_ptr<Ui> ui;
    const int m_channel;
    QPointer<DeviceIteminfo> m_curDev;
    QPointer<BvEquipmentModel> m_registry;
    LivePictureStream m_stream;
    bool m_bFirstPaint = true;
    QPointer<WaitingDialog> m_waitDialog;
    // Ends the wait should no reply come (the device gone while its request was out).
    QTimer m_waitTimer;
    QMetaObject::Connection m_replies;
    // When the last picture was taken, for every popup; and the picture area's size, which the
    // picture callback scales to (one popup is open at a time: it runs modally).
    static std::atomic<qint64> s_oldtime;
    static std::atomic<quint32> s_pictureSize;
};
