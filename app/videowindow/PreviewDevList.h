#pragma once
// The channels of one device as a flat list. After a single-device login the live page shows
// it in place of the tree: rows with state icons, dragged onto the wall, with a stream menu.
// Filled by addItemByDev it is a check list of a device's channels (the face-picture dialogs).
#include <QList>
#include <QListWidget>
#include <QPoint>

class BvWidgetAction;
class DeviceIteminfo;
class QDrag;
class QMimeData;
class bvChannelData;
class bvPopMenuWidget;

// Whether a device has IP channels, and whether a channel is one (they follow the analog ones).
bool IsDigtalDev(int devType, uint channelNum, uint analogNum);
bool IsDigtalChannel(int devType, uint channelNum, uint analogNum, quint64 channel);

class PreviewDevList : public QListWidget
{
    Q_OBJECT
public:
    explicit PreviewDevList(QWidget *parent = nullptr);

    // Appends one check-box row per channel of the device in the tree ("CH<n>" texts with
    // chName true, else the channel names); rows already there stay.
    void addItemByDev(DeviceIteminfo *device, bool chName);
    // The checked rows: 0-based, and 1-based.
    void getChNo(QList<int> &out) const;
    void getChNos(QList<int> &out) const;
    // Checks exactly the rows given (0-based); numbers without a row are ignored.
    void setChNo(const QList<int> &rows);
    // Renames the rows after the device's new channel list, adding or removing rows to match.
    void updataChannelName(QList<bvChannelData *> channels);
    DeviceIteminfo *device() const { return m_pDevice; }
    bvPopMenuWidget *menu() const { return m_pMenu; }

    // The payload of a drag of a row: the channel's node, and the row as text.
    static QMimeData *dragData(int row, bvChannelData *channel);

    BvWidgetAction *m_pMainStream = nullptr;
    BvWidgetAction *m_pSubStream = nullptr;
    BvWidgetAction *m_pMobileStream = nullptr;

public slots:
    void updateItemIcon(int chNo);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The list's own drag would be a second one next to the wall drag.
    void startDrag(Qt::DropActions) override {}
    // Runs a drag to its end (tests take it over).
    virtual void runDrag(QDrag *drag);

private:
    bool singleDeviceMode() const;
    QListWidgetItem *appendChannelRow(bvChannelData *channel, const QString &text, bool checkable);

    QPoint m_pressPos;
    QListWidgetItem *m_pPressedItem = nullptr;
    DeviceIteminfo *m_pDevice = nullptr;
    bvPopMenuWidget *m_pMenu = nullptr;
};
