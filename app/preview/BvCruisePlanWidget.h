#pragma once
// The tile area of the view-tour settings: the add tile, then one tile per view of the
// selected tour. Views are added, edited in the tour-view editor and deleted here, stored at
// once and mirrored in the tour's list of views.
#include <QFrame>
#include <QMap>

#include <functional>

class BvCruisePlan;
class BvCruiseTaskWidget;
class BvFlowlayout;
class BvView;

class BvCruisePlanWidget : public QFrame
{
    Q_OBJECT
public:
    explicit BvCruisePlanWidget(QWidget *parent = nullptr);

    BvCruiseTaskWidget *addTile() const { return m_addTile; }
    // The view tiles in layout order.
    QList<BvCruiseTaskWidget *> viewTiles() const;
    BvView *viewOf(QWidget *tile) const { return m_tiles.value(tile, nullptr); }
    BvCruisePlan *currentPlan() const { return m_plan; }

    // The picture of a catalogue layout shown on a view's tile; set by the service locator.
    static std::function<QString(int)> &viewPicturePath();

    // Most views a tour may hold: 16, or 64 in the Sorvik edition.
    static int viewLimit();
    // Adds a view through the editor (the add tile's click).
    void addView();
    // Edits or deletes the view of a tile.
    void editView(QWidget *tile);
    void deleteView(QWidget *tile);

signals:
    void removeTaskWidget(QWidget *widget);

public slots:
    void OnSelPlanChanged(BvCruisePlan *plan);
    void ModifyOrDelRsp(bool bMod);
    void setAddBtnVisble(bool bShow);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BvCruiseTaskWidget *makeTile(BvView *view);
    // Toast 1305 and true when the current tour plays on the live page.
    bool refusePlaying() const;

    BvFlowlayout *m_layout = nullptr;
    BvCruiseTaskWidget *m_addTile = nullptr;
    QMap<QWidget *, BvView *> m_tiles;
    BvCruisePlan *m_plan = nullptr;
};
