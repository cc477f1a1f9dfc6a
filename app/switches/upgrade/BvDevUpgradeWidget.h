#pragma once
// The batch upgrade of the recorders and cameras behind one switch's ports: the devices the
// switch reports and the open topology page knows, their versions from the switch's broadcast
// answer, and one firmware file with one user name and password for every checked device.
// Each device upgrades itself through its own record; a list rebuild never drops a running
// upgrade. GUI thread.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class BvDevUpgradeDelegate;
class BvDevUpgradeModel;
class BvEquipmentHeadView;
class BvSubDevInfo;
class DeviceIteminfo;
class QLabel;
class QPushButton;
class QTableView;
class bvBaseLineEdit;

class BvDevUpgradeWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPortStatusIndex = 159;
    static constexpr int kVersionIndex = 181;

    explicit BvDevUpgradeWidget(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~BvDevUpgradeWidget() override;

    void getAllPortDevList();
    static QString getRealIp(const QString &address);
    void readUpgradeFile(const QString &path);
    // Devices of the table still logging in or upgrading.
    int runningCount() const;
    // Hands the rows to the caller (the dialog keeps none): for upgrades that go on after it.
    QList<BvSubDevInfo *> releaseRows();

    // The file chooser (a path, or empty when cancelled); tests answer it.
    static std::function<QString()> &chooseFile();

    BvDevUpgradeModel *model() const { return m_model; }
    QTableView *table() const { return m_tableview; }
    BvEquipmentHeadView *header() const { return m_header; }
    QPushButton *refreshButton() const { return m_btnRefresh; }
    QPushButton *upgradeButton() const { return m_btnUpgrade; }
    QPushButton *openButton() const { return m_btnOpen; }
    bvBaseLineEdit *pathEdit() const { return m_LineUpgradePath; }
    bvBaseLineEdit *userEdit() const { return m_lineEditUser; }
    bvBaseLineEdit *passwordEdit() const { return m_lineEditPassword; }
    const QByteArray &fileBytes() const { return m_fileBytes; }

public slots:
    void AnalyseSubDevInfo(int index, QJsonObject obj, int res);
    void RefreshDevVersion();
    void SetUpgradPath();
    void UpgradeSelSubDev();

private:
    void buildForm();
    void rebuildList(const QJsonObject &reply);

    QPointer<DeviceIteminfo> m_device;
    bvBaseLineEdit *m_LineUpgradePath = nullptr;
    bvBaseLineEdit *m_lineEditUser = nullptr;
    bvBaseLineEdit *m_lineEditPassword = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnUpgrade = nullptr;
    QTableView *m_tableview = nullptr;
    QLabel *m_note = nullptr;
    BvDevUpgradeModel *m_model = nullptr;
    BvEquipmentHeadView *m_header = nullptr;
    BvDevUpgradeDelegate *m_delegate = nullptr;
    QTimer m_refreshTimer;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileBytes;
};

// Records whose upgrade goes on after their dialog closed: each is deleted once it has no
// login or upgrade running any more.
namespace BvSubDevKeeper {
void keep(const QList<BvSubDevInfo *> &records);
int count();
}  // namespace BvSubDevKeeper
