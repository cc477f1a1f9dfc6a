#pragma once
// The live page's PTZ commands: the requests of the PTZ panel and of the zoom and focus panel
// turned into device commands for the selected window's channel, over the device object
// (web mode 2, on the parameter worker: the SDK call waits for the device) or over the
// device's HTTP API; the page's record of the presets it set; the zoom and focus panel's
// progress polls and the HTTP replies that drive it. GUI thread only.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class PTZControlWidget;
class bvChannelData;
class previewPTZ;

class PreviewPtzCommands : public QObject
{
    Q_OBJECT
public:
    // HTTP request indexes of the live page's PTZ and lens requests.
    enum Index { Range = 96, Control = 97, Get = 125, StepStart = 126, StepStop = 127, Focus = 128, OneShot = 129 };
    static constexpr int kHttpTimeoutSec = 20;
    static constexpr int kIpcPresetLimit = 32;

    // What the page gives: its selected channel, its two panels and whether the full one shows.
    struct Hooks
    {
        std::function<bvChannelData *()> target;
        std::function<PTZControlWidget *()> fullPanel;
        std::function<bool()> fullPanelShown;
        std::function<previewPTZ *()> zoomPanel;
        // The PTZ right of the current user on a channel; the session's rights unless replaced.
        std::function<bool(bvChannelData *)> ptzRight;
        // Toasts: a text id, or a fixed text; the message helper unless replaced.
        std::function<void(int textId)> toast;
        std::function<void(const QString &text)> toastText;
        // The PTZ operation log of a channel.
        std::function<void(bvChannelData *)> log;
    };

    // The presets this page set on one channel since start.
    struct PresetRecord
    {
        QList<int> list;       // preset numbers (1-based) in the order first set
        int count = 0;
        QMap<int, int> times;  // preset number -> dwell seconds
    };

    explicit PreviewPtzCommands(QObject *parent = nullptr);
    ~PreviewPtzCommands() override;

    Hooks &hooks() { return m_hooks; }

    void ptzNormalRes(int Type, bool flag, int Speed, const QString &cmd);
    void ptzPresetRes(int Row, int Type, int time, int speed);
    void ptzCruiseRes(int Intervals, bool flag, int Speed);
    void ptzUtcProtocol(int type, const QString &utc);
    // The zoom and focus panel's progress query of a kind.
    void delWithPtzStat(const QString &kind);
    // The range request of the selected channel (an HTTP-API device supporting the PTZ API).
    void sendRangeRequest();
    // A reply of the device's PTZ requests; false for an index that is not one of them.
    bool handleHttpReply(int index, const QJsonObject &reply, int result);

    PresetRecord presetRecord(const bvChannelData *channel) const;
    // The operation text of the device-object path for a normal command type.
    static QString operationName(int type);
    // Whether PTZ reaches the device through the device object: a device without HTTP API
    // (web mode 2), or one whose login gave no HTTP session (the private protocol alone).
    static bool viaDeviceObject(const DeviceIteminfo *dev);
    // Text ids of what the page says when a command cannot go or the device refuses it.
    static constexpr int kNoRightText = 183;
    static constexpr int kFailedText = 171;
    static constexpr int kNotConnectedText = 1310;

signals:
    // The range reply told which panel to show: true for the zoom and focus panel.
    void zoomFocusPanelWanted(bool zoomFocus);

protected:
    void customEvent(QEvent *event) override;

private:
    // Target channel and device after the right check; null when nothing may be sent.
    bvChannelData *checkedTarget(DeviceIteminfo **dev, bool checkRight);
    void postHttp(DeviceIteminfo *dev, const QString &path, const QJsonObject &data, int index);
    // False (and said on screen) when the device object cannot take the command.
    bool postDevice(DeviceIteminfo *dev, const QJsonObject &request, bool quiet = false);
    bool httpReady(DeviceIteminfo *dev) const;
    void toast(int textId);
    PresetRecord &recordOf(const bvChannelData *channel);
    // Takes a preset the device refused to set off the channel's record and the panel.
    void forgetPreset(bvChannelData *channel, int row);

    Hooks m_hooks;
    // By device ID and channel number, not on the channel object: a channel's copies in custom
    // groups are the same camera channel, whose presets the device keeps once.
    QHash<QPair<quint64, quint64>, PresetRecord> m_records;
    // The channel each device-object command went for, so its answer is logged for it; for a
    // preset's first set also its row, which a refusal takes back off the record and the panel.
    struct Pending
    {
        QPointer<bvChannelData> channel;
        int firstSetRow = -1;
    };
    QList<Pending> m_pending;
};
