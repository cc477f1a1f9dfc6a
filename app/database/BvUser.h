#pragma once
// One local user account (TUser row). Password holds the stored form: a salted PBKDF2 hash
// (bvPasswordHash), or the older reversible form until the user's next login rewrites it.
#include <QObject>
#include <QString>

class BvUser : public QObject
{
    Q_OBJECT
public:
    explicit BvUser(QObject *parent = nullptr);
    BvUser(const BvUser &other);
    BvUser &operator=(const BvUser &other);

    QString changeTypeToString() const;
    // Sets Password to the hash of the typed password and PwdLength to its length; false (and
    // nothing changed) for an empty password or one over 32 UTF-8 bytes.
    bool setPlainPassword(const QString &plain);

    // The login check: name and typed (plain) password. On success a new user owned by the
    // caller, with the login written (times, last login, remembered flags); a password still in
    // the older reversible form is rewritten as a hash. Null otherwise.
    static BvUser *login(const QString &name, const QString &password, bool autoLogin, bool rememberPwd);

    static bool AscendingtoData(const BvUser *a, const BvUser *b);
    static bool DescendingtoData(const BvUser *a, const BvUser *b);
    static int s_Sortline;

    qint64 ID = 0;
    quint8 Type = 1;
    quint64 LoginTimes = 0;
    QString Name;
    QString Password;
    QString LastLoginTime;
    bool AutoLogin = false;
    bool RememberPwd = false;
    qint32 PwdLength = 0;
    QString LastLoginPwd;
    bool VehicleOP = true, FaceOP = true, GroupOP = true, LogOP = true, EmapOP = true, DeviceOP = true,
         LocalRecScheOP = true, AlarmConfig = true, GetReportOP = true, AISearchOP = true, DataAnalyzeOP = true,
         TopologyOP = true, AttendanceOP = true, AISceneOP = true, AIConfigOP = true;
    qint32 RowCheckState = 0;

private:
    void copyFields(const BvUser &other);
};
