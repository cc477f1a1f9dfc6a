#pragma once
// The live face-alarm list beside the wall: one PreViewFaceListItem per face alarm of a known
// device, the most recent in row 0, at most 200. It takes the alarms from the face-alarm feed and
// pauses the feed while it removes a deleted device's items. GUI thread only.
#include <QJsonObject>
#include <QListWidget>

class DeviceIteminfo;
class FaceOperateObj;
class PreViewFaceListItem;

class PreViewFaceList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 200;

    // feed: the face-alarm feed to listen to (the shared one when null).
    explicit PreViewFaceList(QWidget *parent = nullptr, FaceOperateObj *feed = nullptr);

    bool isDevExist(const QJsonObject &alarm) const;
    void addFaceItem(PreViewFaceListItem *item);
    PreViewFaceListItem *itemAt(int row) const;

public slots:
    void receiveFaceAlarm(const QJsonObject &alarm);
    void removeFaceListByDev(DeviceIteminfo *device);

signals:
    void mouseMoveinList();
    void mouseMoveoutList();

protected:
    // Moving the pressed mouse neither selects nor drags.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void init(FaceOperateObj *feed);
    void removeRow(int row);
};
