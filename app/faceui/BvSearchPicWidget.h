#pragma once
// The result grid of a face page: one face picture tile per record (or visitor) of the page
// shown, flowing left to right and wrapping with the grid's width. Each fill replaces every tile;
// the grid keeps each tile's record, outlines the clicked tile and forwards the tiles' signals,
// so a page connects to the grid once.
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>

class BvFlowlayout;
class BvFaceImageWidget;
class BvRepeatVisitorsObj;
class bvPopMenuWidget;

class BvSearchPicWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvSearchPicWidget(QWidget *parent = nullptr);

    // Snapped faces: capture time, channel, similarity; a right press offers a quick comparison.
    void AddPicWidget(const QList<QJsonObject> &pics);
    // Human and vehicle objects.
    void AddHVPicWidget(const QList<QJsonObject> &pics);
    // A visitor's appearances, oldest first (the caller's list is left sorted).
    void AddDoubleClickedPic(QList<QJsonObject> &pics);
    // Visitors seen at least minCount times, titled who they are.
    void AddRepeatVisitorsPic(QList<BvRepeatVisitorsObj *> &visitors, bool unused, int unusedToo, int minCount);
    // All the given visitors; withName titles them who they are.
    void AddSearchPic(const QList<BvRepeatVisitorsObj *> &visitors, bool withName);
    // Library persons; those in checkedIds come checked. Management mode leads with an add tile
    // and offers edit, delete and move on each person.
    void AddPicPersonSerach(const QList<QJsonObject> &persons, const QList<qint64> &checkedIds, bool manage);
    // Members of a face group; a member whose "Id" is among the chosen records comes checked,
    // silently.
    void AddGrpFacePic(const QList<QJsonObject> &pics, const QMap<BvFaceImageWidget *, QJsonObject> &chosen);
    void AddGrpFacePic(const QList<QJsonObject> &pics, const QList<QJsonObject> &chosen);

    static void sortByRule(QList<QJsonObject> &pics);
    void getSelPic(QList<QJsonObject> &out) const;  // checked tiles with a record
    void setAllPicChkStates(bool on);
    void setOnePicChkStates(const QJsonObject &record);
    // Lookups by a tile's identifier: the first tile whose id equals the value.
    void setChkStatus(const QVariant &id);  // toggles its check box
    void setUnChecked(qint64 id);
    bool judgePic(const QVariant &id) const;  // false for a visitor who matched no library face
    void SetSelPicEffect(BvFaceImageWidget *tile);
    // Shows the tiles whose full title holds the text (any case); empty shows all.
    void compareName(const QString &text);
    void DelSelPic();
    void DelAllPic();

    // The tiles in the order shown, and what the pages' select-all boxes show: 0 none checked,
    // 1 some, 2 all (none for an empty grid).
    QList<BvFaceImageWidget *> faceTiles() const;
    QJsonObject recordOf(BvFaceImageWidget *tile) const { return m_faceTiles.value(tile); }
    int selState() const;
    bvPopMenuWidget *quickCompareMenu() const { return m_menu; }
    BvFaceImageWidget *menuTile() const;

signals:
    void addPicFinish();
    void picDoubleClickReq(QVariant id);
    void picClickReq(QVariant id);
    void picSelReq(int state);  // a tile's check state (0 or 2); 0 after every fill
    void quickCompareReq(QVariant id);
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
    void clearTiles();
    BvFaceImageWidget *addFaceTile(const QJsonObject &record, const QByteArray &picture, int kind, bool info);
    void connectChecks(BvFaceImageWidget *tile);
    void addVisitorTile(BvRepeatVisitorsObj *visitor, const QString &title, const QVariant &id);
    BvFaceImageWidget *faceTileById(const QVariant &id) const;

    BvFlowlayout *m_grid = nullptr;
    QMap<BvFaceImageWidget *, QJsonObject> m_faceTiles;  // walked in this order, not the shown one
    bvPopMenuWidget *m_menu = nullptr;
    QPointer<BvFaceImageWidget> m_menuTile;  // the tile the quick-compare menu was opened on
    bool m_quickCompare = false;             // face results offer the menu
};
