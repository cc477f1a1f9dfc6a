#pragma once
// The grid of stored pictures: one tile per picture record of a page, in a flow layout, the
// first tile selected. Fills from the device session's records ("Image", "Channel", "Time") or
// the HTTP API's ({"picture": {"image", "channel", "time"}}). A fill makes a few tiles per turn
// of the event loop, so that a page of 30 never holds the GUI thread long; it ends with
// addPicPlayBackFinish(). GUI thread only.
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
    // The records of the checked tiles, each the element the grid was filled with (the HTTP
    // API's with its "picture" object), as the picture export reads them.
    void getSelPlayBackImage(QList<QJsonObject> &out) const;
    void setAllImageChkStates(bool checked);
    int tileCount() const { return m_tiles.size(); }
    BvPlayBackImageWidget *tile(int i) const { return m_tiles.value(i); }
    QList<BvPlayBackImageWidget *> checkedTiles() const;
    int decodedCount() const;
    bool isFilling() const { return !m_pending.isEmpty(); }
    static constexpr int kTilesPerTurn = 5;

signals:
    void addPicPlayBackFinish();
    void picSelImageReq(int state);
    // Every tile of the last fill has its picture decoded (or found it undecodable).
    void allDecoded();

private:
    void clearTiles();
    void startFill(const QList<QJsonObject> &records, bool session);
    void fillSome(quint64 fill);
    void addTile(BvPlayBackImageWidget *tile, const QJsonObject &record);

    BvFlowlayout *m_pLayout = nullptr;
    QList<BvPlayBackImageWidget *> m_tiles;
    QMap<BvPlayBackImageWidget *, QJsonObject> m_records;
    QList<QJsonObject> m_pending;
    bool m_pendingSession = false;
    quint64 m_fill = 0;
};
