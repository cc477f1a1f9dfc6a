#pragma once
// The map list: an add tile, then one picture tile per map. A press on the add tile adds maps, a
// double click on a tile opens its map, a tile's buttons change or delete its map. Tile pictures
// are decoded on a pool thread, already scaled to the tile, so a list of large maps never holds
// their whole pictures nor stops the GUI thread.
#include <QFrame>
#include <QMap>

class BvCruiseTaskWidget;
class BvEmap;
class BvFlowlayout;

class BvSelMapWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTileWidth = 235;
    static constexpr int kTileHeight = 210;

    explicit BvSelMapWidget(QWidget *parent = nullptr);

    void Init();
    BvCruiseTaskWidget *addTile() const { return m_addTile; }
    QList<BvCruiseTaskWidget *> mapTiles() const;
    BvEmap *mapOf(QWidget *tile) const { return m_tiles.value(tile, nullptr); }
    // Pictures still being decoded for tiles.
    int pendingPictures() const { return m_pending; }

    // Dialog runs the page's flows go through (tests answer them without a modal loop).
    void addMaps();
    void modifyMap(BvCruiseTaskWidget *tile);
    void deleteMap(BvCruiseTaskWidget *tile);

signals:
    void openEmapEdit(BvEmap *pEmap, QWidget *widget);
    void removeMapWidget(QWidget *widget);
    void picturesLoaded();

public slots:
    void ModifyOrDelRsp(bool bMod);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BvCruiseTaskWidget *makeTile(BvEmap *map);
    void loadPicture(BvCruiseTaskWidget *tile, const QString &path);

    BvFlowlayout *m_layout = nullptr;
    BvCruiseTaskWidget *m_addTile = nullptr;
    QMap<QWidget *, BvEmap *> m_tiles;
    int m_pending = 0;
};
