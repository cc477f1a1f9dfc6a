#pragma once
// A weekly local-record strategy: 7 days (Sunday first) x 48 half hours, one bit per layer
// (bit 0 normal recording, bit 1 alarm), its stream and the minutes after which a file is closed.
// Stored in TLocalRecordStrategy ("Local") with one day text per day: 48 decimal cells each
// followed by a comma.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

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
    int switchFileTime = 30;        // minutes
    Cells cells{};

    // The cell of a local time: (day of week mod 7) x 48 + 2 x hour + (minute > 29).
    static int cellIndex(const QDateTime &t);
    // Whether the strategy records by schedule at that time.
    bool wantsRecording(const QDateTime &t) const;

    static QString QBitArray2String64(const Cells &cells, int day);
    static Cells quint642QbitArray(const QStringList &dayTexts);
};

// TLocalRecordStrategy and TLocalRecordSchedule; every call waits for the "Local" thread.
struct BvLocalRecordPlan
{
    quint64 ChannelID = 0;
    quint64 StrategyID = quint64(-1);
    bool IsChecked = false;
    bool IsStart = false;
};

// The plan of a channel among plans, or null.
inline const BvLocalRecordPlan *planOf(const QList<BvLocalRecordPlan> &plans, quint64 channelId)
{
    for (const BvLocalRecordPlan &p : plans)
        if (p.ChannelID == channelId)
            return &p;
    return nullptr;
}

class BvLocalRecordStrategyTable
{
public:
    static QList<BvLocalRecordStrategy> getAllStrategys();
    // Inserts and sets the ID; true when it got one.
    static bool addRecordStrategy(BvLocalRecordStrategy &s);
    static bool modifyRecordStrategy(const BvLocalRecordStrategy &s);
    static bool delRecordStrategy(quint64 id);

    static QList<BvLocalRecordPlan> getAllLocalRecordSchedules();
    // One row per channel: the channel's old rows go first; all in one transaction.
    static bool saveLocalRecordSchedules(const QList<BvLocalRecordPlan> &plans);
};
