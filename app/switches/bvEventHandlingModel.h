#pragma once
// The PoE switches' alarm events for the whole application: every switch's alarm report
// becomes event rows kept per switch (by device ID) and the last known state of each reported
// port; the rows of one switch are shown as a table; all rows live in TSwitchAlarmEvent of the
// "Alarm" database between runs (read once on first use, written at shut-down). GUI thread.
#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class DeviceIteminfo;

struct EventHandling
{
    int checkState = 0;  // 0 unchecked, 2 checked; never stored
    int port = -1;       // -1: a system event
    QString time;        // as the switch wrote it, "MM/dd/yyyy hh:mm:ss"
    QString source;
    QString portInfo;
    QString eventContent;
    qint64 timeKey = 0;  // seconds since 1970 of time; lower than every valid time when unreadable
};

struct SwitchPortState
{
    int port = 0;
    QString state;
    QString category;
    bool fromFirstReport = false;
};

class bvEventHandlingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 6;
    // What a report may add at once.
    static constexpr int kMaxReportRows = 4096;
    // What the model asks of the rest of the application; tests put their own in.
    struct Services
    {
        std::function<DeviceIteminfo *(quint64)> deviceById;
        std::function<bool()> toastEdition;  // edition flag 7
        std::function<void(const QString &)> toast;
        std::function<QMap<quint64, QList<EventHandling>>()> load;
        std::function<bool(const QMap<quint64, QList<EventHandling>> &)> save;
    };

    explicit bvEventHandlingModel(QObject *parent = nullptr);
    // The process-wide model (made at first use, owned by the application object).
    static bvEventHandlingModel *instance();
    void setServices(Services services) { m_services = std::move(services); }

    static qint64 timeKeyOf(const QString &time);

    // One report of a switch; the number of rows added.
    int AnalysisAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report);
    int analyse(quint64 deviceId, const QString &deviceName, const QJsonObject &report);
    void setCurShowDevice(const QList<EventHandling> &rows, quint64 deviceId);
    quint64 shownDevice() const { return m_shown; }
    QList<EventHandling> getDeviceAlarm(quint64 deviceId);
    QMap<int, SwitchPortState> getDevPortStatus(quint64 deviceId) const { return m_ports.value(deviceId); }
    // A deleted switch: its rows and port states go (a later device may get its ID).
    void ClearDevice(quint64 deviceId)
    {
        m_events.remove(deviceId);
        m_ports.remove(deviceId);
    }
    // Removes the shown rows that are checked; their switch's status goes back to normal.
    void clearSelectData();
    void oncheckstatechange(int state);
    // Writes every switch's rows; false when the write failed (the rows stay for the next).
    bool saveDataBase();
    const QList<EventHandling> &shownRows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void checkstatetoheadview(int state);

private:
    void ensureLoaded();
    void insertSorted(QList<EventHandling> &rows, const EventHandling &row) const;
    void headerState();
    void emitStatus(quint64 deviceId, int status);

    Services m_services;
    QMap<quint64, QList<EventHandling>> m_events;
    QMap<quint64, QMap<int, SwitchPortState>> m_ports;
    QList<EventHandling> m_rows;  // newest first
    quint64 m_shown = 0;
    bool m_loaded = false;
    QStringList m_headers;
};
