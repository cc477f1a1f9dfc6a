#pragma once
// The grid of stored pictures: one tile per picture record of a page, in a flow layout, the
// first tile selected. Fills from the device session's records ("Image", "Channel", "Time") or
// the HTTP API's ({"picture": {"image", "channel", "time"}}). GUI thread only.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QWidget>

class BvFlowlayout;
class BvPlayBackImageWidget;

class BvPicPlayBackWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvPicPlayBackWidget(QWidget *parent = nullptr);

    void AddPlayBackPicWidget(const QList<QJsonObject> &pictures);
    void AddAPIPlayBackPicWidget(const QList<QJsonObject> &pictures);
    // The records of the checked tiles.
    void getSelPlayBackImage(QList<QJsonObject> &out) const;
    void setAllImageChkStates(bool checked);
    int tileCount() const { return m_tiles.size(); }
    BvPlayBackImageWidget *tile(int i) const { return m_tiles.value(i); }
    QList<BvPlayBackImageWidget *> checkedTiles() const;
    int decodedCount() const;

signals:
    void addPicPlayBackFinish();
    void picSelImageReq(int state);
    // Every tile of the last fill has its picture decoded (or found it undecodable).
    void allDecoded();

private:
    void clearTiles();
    void addTile(BvPlayBackImageWidget *tile, const QJsonObject &record);
    void finishFill();

    BvFlowlayout *m_pLayout = nullptr;
    QList<BvPlayBackImageWidget *> m_tiles;
    QMap<BvPlayBackImageWidget *, QJsonObject> m_records;
};
