#pragma once
// The compare strip of a face page: the pictures the operator chose to compare captures with,
// as numbered tiles flowing left to right and wrapping with the strip's width. Each tile keeps
// its face picture record; the checked ones go into a comparison. A picture not yet on the
// device offers, on a right press, to be sent again.
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

class BvFlowlayout;
class bvAttendanceFaceImageWidget;
class bvPopMenuWidget;

class BvComparePicWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvComparePicWidget(QWidget *parent = nullptr);
    static constexpr int kMaxPictures = 200;

    // Adds the records as tiles, emptying the strip first when clear is true. A tile comes
    // checked when its record says "bSelOnUi" true.
    void AddPicWidget(const QList<QJsonObject> &records, bool clear);
    // Appends the records of the checked tiles (of all with checkedOnly false), in the strip's
    // own order, not the one shown.
    void getSelPic(QList<QJsonObject> &out, bool checkedOnly) const;
    QList<QJsonObject> getSelPic(bool checkedOnly) const;
    void getAllPic(QList<QJsonObject> &out) const;
    void setAllPicChkStates(bool on);
    // Takes the checked tiles out and appends their records.
    void delSelPic(QList<QJsonObject> &out);
    // Takes out the first tile of the same face as record: by "Id", else "SnapId", else "UUId".
    void delPicById(const QJsonObject &record);
    // Gives each tile its place in the strip, counted from 1, as its title.
    void SortPic();
    // The kind of tiles added later: 5 (a person's pictures shown for reading) has no check box.
    void setType(int mode) { m_mode = mode; }
    int type() const { return m_mode; }
    void SetSelPicEffect(bvAttendanceFaceImageWidget *tile);

    int count() const { return m_tiles.size(); }
    // The tiles in the order shown.
    QList<bvAttendanceFaceImageWidget *> tiles() const;
    QJsonObject recordOf(bvAttendanceFaceImageWidget *tile) const { return m_tiles.value(tile); }
    bvPopMenuWidget *uploadMenu() const { return m_menu; }

signals:
    void addPicFinish();
    void picSelReq(int state);
    void uploadPicReq(QJsonObject record);
    // A tile's check changed: its record with "bSelOnUi" following the check box.
    void updataCurPicStatus(QJsonObject record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeTile(bvAttendanceFaceImageWidget *tile);

    BvFlowlayout *m_flow = nullptr;
    QMap<bvAttendanceFaceImageWidget *, QJsonObject> m_tiles;
    bvPopMenuWidget *m_menu = nullptr;
    int m_mode = 0;
    QPointer<bvAttendanceFaceImageWidget> m_menuTile;  // the tile last right-pressed
    bool m_menuRemembered = false;
};
