#pragma once
// Row records of the online-devices list (devices found on the local network) and the order
// in which the list sorts them. The comparators are strict orders, so any sort may use them.
#include <QByteArray>
#include <QObject>
#include <QString>

class BvModel_Base : public QObject
{
    Q_OBJECT
public:
    BvModel_Base(int kind, QObject *parent = nullptr) : QObject(parent), m_kind(kind) {}

    virtual bool setCheckState(uchar state)
    {
        m_checkState = state;
        return true;
    }
    uchar checkState() const { return m_checkState; }
    int kind() const { return m_kind; }

private:
    uchar m_checkState = 0;
    qint32 m_kind = 0;
};

class BvEquipment : public BvModel_Base
{
    Q_OBJECT
public:
    explicit BvEquipment(BvModel_Base *parent = nullptr) : BvModel_Base(1, parent) {}

    // "Unknown" for a type word of 0, else by bits 40 to 43: NVR, IPC, SWITCH or DVR.
    QString getDeviceType() const;

    // Whether a goes before b, by the column in Sortline (1 type, 2 address, else name).
    static bool AscendingtoData(BvEquipment *a, BvEquipment *b);
    static bool DescendingtoData(BvEquipment *a, BvEquipment *b);
    // Dotted addresses compared part by part as numbers (a missing or non-numeric part is 0);
    // equal addresses go before each other in neither order.
    static bool IpSort(const QString &a, const QString &b, bool ascending, int depth);

    static qint32 Sortline;

    quint8 m_addState = 0;
    qint32 m_searchKind = 0;
    quint16 m_mediaPort = 0;
    quint16 m_webPort = 0;
    qint32 m_channelNum = 0;
    qint32 m_analogNum = 0;
    qint32 m_spare = 0;
    QString m_ip;
    QString m_p2pId;
    QString m_devName;
    QString m_mac;
    QString m_version;
    QString m_netMode;
    quint8 m_listCheck = 0;
    quint8 m_flag = 0;
    quint8 m_activated = 1;
    quint8 m_passwordEnc = 0;
    QByteArray m_multicastA;
    QByteArray m_multicastB;
    quint8 m_flag2 = 0;
    quint64 m_devTypeWord = 0;
    quint8 m_supportRecoverPassword = 0;
    quint8 m_useRecoverPassword = 0;
    quint8 m_firstLogin = 0;
    // Written when found devices are added: the credentials, and 1 when the device list is to
    // derive a P2P login from the P2P ID (the search list leaves it 0).
    QString m_user;
    QString m_password;
    quint16 m_p2pAdd = 0;
};
