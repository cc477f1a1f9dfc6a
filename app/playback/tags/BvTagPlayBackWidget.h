#pragma once
// The tag player: the tag table beside a one-record player that plays the recording around the
// chosen tag, from the pre-play to the post-play choice. It shows the page's tag model; a rename
// or delete here is sent from here, and the page (which gets the same answers) changes the row
// by the key that sendModify told it. It is shown only once its player found the recording.
// GUI thread only.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>

#include <functional>

class BvTagdelegate;
class BvXPComboBox;
class DeviceIteminfo;
class QLabel;
class QTableView;
class QTimer;
class SSPushButton;
class WaitingDialog;
class Widget_Playback_Fisheye;
class bvChannelData;
class tagInfoModel;
struct tagDevInfo_;

class BvTagPlayBackWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60000;

    struct Seams
    {
        // Runs the wait until StopWaitForDialg(); the default is the modal waiting dialog.
        std::function<void(BvTagPlayBackWidget *)> runWait;
    };
    static Seams &seams();

    explicit BvTagPlayBackWidget(QWidget *parent = nullptr);
    ~BvTagPlayBackWidget() override;

    void Init(tagInfoModel *model, DeviceIteminfo *device);
    void SetSearchCondition(bvChannelData *channel, const QDateTime &begin, const QDateTime &end);
    void disConnectSuccessSig();

    Widget_Playback_Fisheye *player() const { return m_pPlayer; }
    QTableView *tableView() const { return m_pTable; }
    BvXPComboBox *preCombo() const { return m_pPre; }
    BvXPComboBox *postCombo() const { return m_pPost; }
    SSPushButton *playButton() const { return m_pPlayBtn; }
    bool isWaiting() const { return m_waiting; }
    // The local moment of a tag ("MM/dd/yyyy" and "hh:mm:ss").
    static QDateTime tagMoment(const tagDevInfo_ &tag);
    // The tag device's channel of a tag (null when the device has none of that number).
    static bvChannelData *tagChannel(DeviceIteminfo *device, const tagDevInfo_ &tag);

signals:
    void sendRecSuccess(bool bres);
    void sendModify(const QString &tagName, int key);

public slots:
    void OperateResult(int row, int col);
    void StopWaitForDialg();
    void resetPlayVideo();

private slots:
    void AnalyDelTag(int index, QJsonObject obj, int res);
    void AnalyModify(int index, QJsonObject obj, int res);
    void StartWaitForDialg();

private:
    void playTag(const tagDevInfo_ &tag);

    QTableView *m_pTable = nullptr;
    QLabel *m_pPreLabel = nullptr;
    QLabel *m_pPostLabel = nullptr;
    BvXPComboBox *m_pPre = nullptr;
    BvXPComboBox *m_pPost = nullptr;
    SSPushButton *m_pPlayBtn = nullptr;
    Widget_Playback_Fisheye *m_pPlayer = nullptr;
    BvTagdelegate *m_pDelegate = nullptr;
    tagInfoModel *m_pModel = nullptr;
    QPointer<DeviceIteminfo> m_pDevice;
    QPointer<WaitingDialog> m_pWait;
    QTimer *m_pWaitTimer = nullptr;
    bool m_waiting = false;
    QString m_newTagName;
    int m_tagKey = -1;
};
