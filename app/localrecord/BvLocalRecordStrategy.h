#pragma once
// A weekly local-record strategy: 7 days (Sunday first) x 48 half hours, one bit per layer
// (bit 0 normal recording, bit 1 alarm), its stream and the minutes after which a file is closed.
// Stored in TLocalRecordStrategy ("Local") with one day text per day: 48 decimal cells each
// followed by a comma.
#include "model/BvLocalRecordPlan.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <mutex>

class QListWidget;

// The layer of a weekly cell: its bit is 1 << type.
enum LocalScheduleType { LocalScheduleNormal = 0, LocalScheduleAlarm = 1 };

class BvLocalRecordStrategy
{
public:
    static constexpr int kDays = 7;
    static constexpr int kCells = 48;
    using Cells = std::array<unsigned char, kDays * kCells>;

    quint64 ID = 0;
    QString Name;
    int LocalRecordStreamType = 1;  // 0 main stream, else sub stream
    int RecordType = 0;             // 0 normal layer, 1 alarm layer
    int TemplateType = 0;
    int switchFileTime = 30;  // minutes
    Cells cells{};

    // The cell of a local time: (day of week mod 7) x 48 + 2 x hour + (minute > 29).
    static int cellIndex(const QDateTime &t);
    // Whether the strategy records by schedule at that time.
    bool wantsRecording(const QDateTime &t) const;

    static QString QBitArray2String64(const Cells &cells, int day);
    static Cells quint642QbitArray(const QStringList &dayTexts);
};

// The plan of a channel among plans, or null.
inline const BvLocalRecordPlan *planOf(const QList<BvLocalRecordPlan> &plans, quint64 channelId)
{
    for (const BvLocalRecordPlan &p : plans)
        if (p.ChannelID == channelId)
            return &p;
    return nullptr;
}

// TLocalRecordStrategy; every call waits for the "Local" thread.
class BvLocalRecordStrategyTable
{
public:
    static QList<BvLocalRecordStrategy> getAllStrategys();
    // Inserts and sets the ID; true when it got one.
    static bool addRecordStrategy(BvLocalRecordStrategy &s);
    static bool modifyRecordStrategy(const BvLocalRecordStrategy &s);
    static bool delRecordStrategy(quint64 id);
};

// TLocalRecordSchedule: one row per channel. Every call waits for the "Local" thread.
class BvLocalRecordScheduleTable : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    static QList<BvLocalRecordPlan> getAllLocalRecordSchedules();
    // The rows of the channels go (in one transaction); a failure is logged and the next ID is
    // still tried. False when any delete failed.
    static bool delPartLocalRecodSchedules(const QList<quint64> &channelIds);
    // Each channel's old rows go first, then its one row; all in one transaction, a failure is
    // logged and the next plan still written. Answers dbSaveNotify(0, ok) as well.
    bool saveLocalRecordSchedule(const QList<BvLocalRecordPlan> &plans);
    // Only the check and switched-on flags of the channels' rows (shut-down keeps them).
    static bool modifyLocalRecordSchedule(const QList<BvLocalRecordPlan> &plans);

signals:
    void dbSaveNotify(int type, bool ok);
};

// The process's strategies: the editor changes them on the GUI thread, the recorder looks them
// up from its worker. The mutex guards the list and every strategy in it; lookups hand out
// copies, so a strategy deleted or rewritten meanwhile is never read half-way. Lock order: the
// recorder's (channel) mutex before this one, never the reverse.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxStrategies = 10;
    using QObject::QObject;

    // Start-up load of the stored strategies (replaces the list).
    void init();
    void set(const QList<BvLocalRecordStrategy> &list);
    QList<BvLocalRecordStrategy> all() const;
    int count() const;

    // The strategy at that position, or false when the index is out of range.
    bool getLocalRecordStrategy(int index, BvLocalRecordStrategy &out) const;
    // Worker thread too: the first strategy with that ID, or false.
    bool SearchLocalRecordStrategyById(quint64 id, BvLocalRecordStrategy &out) const;
    // A new strategy with the defaults, stored at once and appended; toast 1075 when refused.
    bool addRecordStratrgy(const QString &name, BvLocalRecordStrategy *created = nullptr);
    // Toast 113 for an index out of range; else the row and the strategy go.
    bool delRecordStratrgy(int index);
    // Stores the strategy's values and cells and takes them into the list.
    bool SaveLocalRecordConfig(const BvLocalRecordStrategy &s);
    // Fills the list with the strategies' names; an empty list first gets its first strategy.
    void changescheduleStrategysToListWidget(QListWidget *list);

    // Channels with alarm or manual recordings (TAlarmAndManualSchedule), one plan each.
    void addAlarmManualStrategy(quint64 channelId, bool checked);
    QList<BvLocalRecordPlan> alarmManualPlans() const;

private:
    mutable std::mutex m_mutex;
    QList<BvLocalRecordStrategy> m_list;
    QList<BvLocalRecordPlan> m_alarmManual;
};
