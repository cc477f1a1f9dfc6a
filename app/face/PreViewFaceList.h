#pragma once
// The live face-alarm list beside the wall: one PreViewFaceListItem per face alarm of a known
// device, the most recent in row 0, at most 200. It takes the alarms from the face-alarm feed and
// pauses the feed while it removes a deleted device's items. GUI thread only.
//
// Its context menu acts on the alarm of the item last pressed with another button than the
// left: modify the matched person, add the snapped face to a group, details, playback. The
// feed pauses while the menu or its dialogs are open. The dialogs belong to the face pages, a
// module above this one, which installs them as menuActions(); entries without an installed
// action are not offered. Each action looks its item's device up again (an item or device gone
// since the press acts on nothing) and checks the user's right first.
#include "face/PreViewFaceListItem.h"

#include <QJsonObject>
#include <QListWidget>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class FaceOperateObj;
class QAction;
class QMenu;

class PreViewFaceList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 200;

    // feed: the face-alarm feed to listen to (the shared one when null).
    explicit PreViewFaceList(QWidget *parent = nullptr, FaceOperateObj *feed = nullptr);

    // What the menu opens. Each returns at once or after its modal dialog; the list resumes the
    // feed afterwards.
    struct MenuActions
    {
        std::function<void(DeviceIteminfo *, const QJsonObject &alarm)> modify;
        std::function<void(DeviceIteminfo *, const QJsonObject &alarm, int mode, bool matched)> showInfo;
        std::function<void(DeviceIteminfo *, const QJsonObject &alarm)> addToGroup;
        std::function<void(DeviceIteminfo *, const QJsonObject &alarm)> playback;
        // The user may change face libraries (modify, add to group).
        std::function<bool()> mayChangeFaces;
    };
    static MenuActions &menuActions();
    enum Action { ModifyAction, AddAction, ShowAction, PlaybackAction };

    bool isDevExist(const QJsonObject &alarm) const;
    void addFaceItem(PreViewFaceListItem *item);
    PreViewFaceListItem *itemAt(int row) const;

    QMenu *menu() const { return m_menu; }
    QAction *action(Action which) const { return m_actions[which]; }
    PreViewFaceListItem *currentFaceItem() const { return m_curItem; }
    QJsonObject currentAlarm() const { return m_curAlarm; }
    // Shows the entries of the current item's kind; false when there is nothing to act on.
    bool prepareMenu();

public slots:
    void slotModifyInfo();
    void slotShowInfo();
    void slotAdd();
    void slotPlayback();
    void receiveFaceAlarm(const QJsonObject &alarm);
    void removeFaceListByDev(DeviceIteminfo *device);

signals:
    void mouseMoveinList();
    void mouseMoveoutList();

protected:
    // Moving the pressed mouse neither selects nor drags.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void init(FaceOperateObj *feed);
    void removeRow(int row);
    // The current item's device, looked up now; a toast and null when it is gone.
    DeviceIteminfo *actingDevice();
    bool mayChange();
    void menuClosed();

    QMenu *m_menu = nullptr;
    QAction *m_actions[4] = {};
    QPointer<PreViewFaceListItem> m_curItem;
    QJsonObject m_curAlarm;
};
