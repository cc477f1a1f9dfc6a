#pragma once
// The result grid of a face page: the tiles of the page shown (at most one page of records is
// ever made into tiles), flowing left to right and wrapping with the grid's width.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

class BvFlowlayout;
class BvFacePicItem;
class BvFaceImageWidget;
class BvRepeatVisitorsObj;
class bvPopMenuWidget;

class BvSearchPicWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BvSearchPicWidget(QWidget *parent = nullptr);

    // Replaces the grid with the records' tiles (face results), then addPicFinish.
    void AddPicWidget(const QList<QJsonObject> &pics);
    // The same for human and vehicle objects.
    void AddHVPicWidget(const QList<QJsonObject> &pics);
    // Repeat visitors: each tile its representative face with the name and appearances lines.
    void AddRepeatVisitorsPic(const QList<QJsonObject> &pics);
    // Library faces of a group: a tile whose "Id" is among chosen's comes checked, silently.
    void AddGrpFacePic(const QList<QJsonObject> &pics, const QList<QJsonObject> &chosen);
    // The fills of face picture tiles: each tile keeps its record; the clicked one is outlined.
    // A visitor's appearances, oldest first (the caller's list is left sorted).
    void AddDoubleClickedPic(QList<QJsonObject> &pics);
    // Visitors seen at least minCount times, titled who they are.
    void AddRepeatVisitorsPic(QList<BvRepeatVisitorsObj *> &visitors, bool unused, int unusedToo, int minCount);
    // All the given visitors; withName titles them who they are.
    void AddSearchPic(const QList<BvRepeatVisitorsObj *> &visitors, bool withName);
    // Library persons; those in checkedIds come checked. Management mode leads with an add tile
    // and offers edit, delete and move on each person.
    void AddPicPersonSerach(const QList<QJsonObject> &persons, const QList<qint64> &checkedIds, bool manage);
    static void sortByRule(QList<QJsonObject> &pics);
    void getSelPic(QList<QJsonObject> &out) const;  // checked face tiles with a record
    void setAllPicChkStates(bool on);
    void setOnePicChkStates(const QJsonObject &record);
    void SetSelPicEffect(BvFaceImageWidget *tile);
    QList<BvFaceImageWidget *> faceTiles() const { return m_faceTiles.keys(); }
    QJsonObject recordOf(BvFaceImageWidget *tile) const { return m_faceTiles.value(tile); }

    QList<BvFacePicItem *> items() const { return m_items; }
    QList<QJsonObject> checkedRecords() const;
    void setAllChecked(bool on);
    // Lookups by a tile's identifier: the first tile whose id equals the value.
    void setChkStatus(const QVariant &id);  // toggles its check box
    void setUnChecked(qint64 id);
    bool judgePic(const QVariant &id) const;  // false for a capture that matched nobody
    // Shows the tiles whose title holds the text (any case); empty shows all.
    void compareName(const QString &text);
    void DelSelPic();
    void DelAllPic();
    // A face tile's right press opens the quick-compare menu for that tile.
    bvPopMenuWidget *quickCompareMenu() const { return m_menu; }
    BvFacePicItem *menuTile() const;

signals:
    void addPicFinish();
    void picClickReq(QVariant id);
    void picDoubleClickReq(QVariant id);
    void quickCompareReq(QVariant id);
    void picSelReq(int state);  // 0 none, 1 some, 2 all checked
    // A tile's check changed: its record with "bFaceImage" (true when the picture is "FaceImage").
    void selPicObj(int state, QJsonObject record);
    void OpenInfoPage(QVariant id);
    void showinfo(QJsonObject obj);
    void ChangeFaceInfoSig(QJsonObject obj);
    void DeleteFaceInfoSig(QJsonObject obj);
    void MoveToFaceInfoSig(QJsonObject obj);

public slots:
    void selPicStatus(int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(const QList<QJsonObject> &pics, int kind, const QList<QJsonObject> &chosen = {});
    void clearTiles();
    BvFaceImageWidget *addFaceTile(const QJsonObject &record, const char *pictureKey, int kind, bool info);
    void addVisitorTile(BvRepeatVisitorsObj *visitor, const QString &title, const QVariant &id);
    BvFaceImageWidget *faceTileById(const QVariant &id) const;
    void reportChecks();
    BvFacePicItem *itemById(const QVariant &id) const;
    static QString titleOf(const BvFacePicItem *item);

    BvFlowlayout *m_grid = nullptr;
    QList<BvFacePicItem *> m_items;
    QMap<BvFaceImageWidget *, QJsonObject> m_faceTiles;  // walked in this order, not the shown one
    bvPopMenuWidget *m_menu = nullptr;
    QPointer<BvFacePicItem> m_menuTile;  // the tile the menu was opened on
    int m_kind = 0;                      // of the tiles shown
};
