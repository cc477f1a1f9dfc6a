#pragma once
// The manual alarm outputs of one HTTP-API device: one row per output with its name and an
// on/off switch. The outputs are read once when the panel is built; every flip sends the whole
// set of states; state changes the device reports are followed without sending anything back.
// GUI thread only.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class BvAlarmConfigBtn;
class DeviceIteminfo;
class QLabel;
class QListWidget;

class bvManualItem : public QWidget
{
    Q_OBJECT
public:
    bvManualItem(QString name, bool state, QWidget *parent = nullptr);

    void getItemInfo(QString &name, bool &state) const;
    void setBtnStatus(bool state);
    BvAlarmConfigBtn *switchButton() const { return m_pSwitch; }

signals:
    void sendAlarmChange();

private:
    QLabel *m_pLabel = nullptr;
    BvAlarmConfigBtn *m_pSwitch = nullptr;
};

class bvmanualAlarmWidget : public QWidget
{
    Q_OBJECT
public:
    enum Index { Read = 182, Write = 183 };
    static constexpr int kHttpTimeoutSec = 20;

    struct _ManualAlarmInfo
    {
        QString name;
        bool bopen = false;
    };

    bvmanualAlarmWidget(DeviceIteminfo *device, QWidget *parent = nullptr);

    void getManualInfo();
    void addAllItem(QList<_ManualAlarmInfo> items);
    void addlistItemsub(QString name, bool state);
    static bool SortManualData(const _ManualAlarmInfo &a, const _ManualAlarmInfo &b);

    QListWidget *listWidget() const { return m_pList; }
    const QMap<QString, bvManualItem *> &items() const { return m_mapItems; }

    // Where the panel's messages go (text id); the message toast unless replaced.
    static std::function<void(int textId)> &toastSink();

public slots:
    void BtnAlarmStateChange();
    void analyseManualinfo(int index, QJsonObject reply, int res);
    void ManualAlarmRes(QJsonObject message);

private:
    void toast(int textId);

    QListWidget *m_pList = nullptr;
    QMap<QString, bvManualItem *> m_mapItems;
    QPointer<DeviceIteminfo> m_pDevice;
};
