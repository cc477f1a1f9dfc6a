#pragma once
// The attendance page's picture strip: one numbered, checkable tile per face picture object,
// laid out in rows that wrap with the strip's width. The objects come back unchanged, the
// checked ones or all, in tile order.
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>

class BvFlowlayout;
class bvAttendanceFaceImageWidget;
class bvPopMenuWidget;

class bvAttendanceCompareWidget : public QFrame
{
    Q_OBJECT
public:
    explicit bvAttendanceCompareWidget(QWidget *parent = nullptr);

    // Replaces every tile; a tile starts checked when its object's "bSelOnUi" is true.
    void AddPicWidget(const QList<QJsonObject> &pictures);
    // out becomes the objects of all tiles, or of the checked ones, ordered by tile index.
    void getSelPic(QList<QJsonObject> &out, bool onlyChecked) const;
    void setAllPicChkStates(bool on);
    void delAllPic();
    // Takes out every checked tile and appends its object to removed.
    void delSelPic(QList<QJsonObject> &removed);
    void setType(int kind) { m_kind = kind; }
    int type() const { return m_kind; }

    int count() const { return m_tiles.size(); }
    // The tiles in index order.
    QList<bvAttendanceFaceImageWidget *> tiles() const;
    BvFlowlayout *flowLayout() const { return m_layout; }

signals:
    void picSelReq(int state);
    void addPicFinish();
    void uploadPicReq(QJsonObject picture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeTile(bvAttendanceFaceImageWidget *tile);

    BvFlowlayout *m_layout = nullptr;
    int m_kind = 0;
    QMap<bvAttendanceFaceImageWidget *, QJsonObject> m_tiles;
    bvPopMenuWidget *m_menu = nullptr;
};
