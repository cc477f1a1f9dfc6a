#pragma once
// The attendance rule records as the "base" tables store them: the basic rules, one holiday,
// one overtime level, an attendance scene and a manual correction. Plain values.
#include <QDate>
#include <QString>
#include <QTime>

struct basic
{
    int Weekend_settings = 0;  // bit d-1 set: weekday d (1 Monday … 7 Sunday) is a rest day
    int Late = 0;              // minutes
    int Leave_early = 0;       // minutes
    int No_sign_in = 0;
    int Not_signed_out = 0;
    QTime On_duty_time;
    QTime Off_duty_time;
    QTime Out_effective_start;
    QTime Out_effective_end;
    QTime In_effective_start;
    QTime In_effective_end;
};

// The rules in force while none are stored: the ones the basic-rules page shows on a fresh
// install (8:30 to 17:30, sign-in 8:00-8:30, sign-out 17:30-18:00, Saturday and Sunday off,
// 30 minutes either way, a missing time counting as absent).
inline basic defaultBasicRules()
{
    basic b;
    b.Weekend_settings = (1 << 5) | (1 << 6);
    b.Late = 30;
    b.Leave_early = 30;
    b.On_duty_time = QTime(8, 30);
    b.Off_duty_time = QTime(17, 30);
    b.In_effective_start = QTime(8, 0);
    b.In_effective_end = QTime(8, 30);
    b.Out_effective_start = QTime(17, 30);
    b.Out_effective_end = QTime(18, 0);
    return b;
}

struct Holiday_data_
{
    QString Holiday;
    int Days = 0;
    int Holiday_type = 0;  // 1 fixed date, 2 n-th weekday of a month; 0: no holiday
    int Grade = 0;         // overtime level that work on it earns, 0 none
    QDate Date;
    bool Annual_cycle = false;
};

bool operator==(const Holiday_data_ &a, const Holiday_data_ &b);

struct schedule
{
    bool Level_state = false;
    QString Mon = QStringLiteral("0-0");
    QString Tue = QStringLiteral("0-0");
    QString Wed = QStringLiteral("0-0");
    QString Thu = QStringLiteral("0-0");
    QString Fri = QStringLiteral("0-0");
    QString Sat = QStringLiteral("0-0");
    QString Sun = QStringLiteral("0-0");
    double Hour_ratio = 1.0;
    // Stored form: 1 on the level every Saturday and Sunday earns. Handed to the writer: the
    // number of that level (0 none), the same in every record.
    int Weekend_overtime = 0;

    // The range text of weekday d (1 Monday … 7 Sunday); empty for other numbers.
    QString day(int d) const;
    void setDay(int d, const QString &text);
};

struct attendanceScene
{
    qint64 ID = 0;
    qint64 DeviceID = 0;
    QString ThemeName;
    QString GroupIDList;
    QString ChannelIDList;
};

struct FillCheckInfo
{
    int ID = 0;
    int personID = 0;
    QString MainType;
    QString SubType;
    QString StartTime;  // "yyyy-MM-dd hh:mm:ss"
    QString EndTime;
    QString Remark;
    int CheckState = 0;
};
