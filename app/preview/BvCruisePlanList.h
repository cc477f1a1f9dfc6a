#pragma once
// The tour list of the view-tour settings page: one row per tour of the registry, with a
// check box for deleting (none on the default tour) and a modify button while hovered. It adds,
// renames and deletes tours in the registry and keeps its rows in step.
#include <QListWidget>
#include <QMap>

class BvCruisePlan;
class BvCruisePlanListItem;

class BvCruisePlanList : public QListWidget
{
    Q_OBJECT
public:
    explicit BvCruisePlanList(QWidget *parent = nullptr);

    BvCruisePlanListItem *addCruisePlanItemSub(const QString &name, bool bDefault);
    // Asks for a name and stores a new tour.
    void addCruisePlanItem();
    void selAllPlan(bool checked);
    // False, after toast 1305, when a checked tour is playing.
    bool isCruisePreview();
    void delSelItem();
    // The tour of the current row; null without one.
    BvCruisePlan *getPlanForItem() const;

    BvCruisePlanListItem *rowWidget(int row) const;
    BvCruisePlan *planOf(BvCruisePlanListItem *row) const { return m_plans.value(row, nullptr); }

signals:
    void switchCruisePlan(BvCruisePlan *plan);
    void StateChangeReq(int state);

public slots:
    // Gives the row's tour a new name; null means the sender row.
    void ModifyItemRsp(BvCruisePlanListItem *itemWidget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList namesExcept(const BvCruisePlan *plan) const;

    QMap<BvCruisePlanListItem *, BvCruisePlan *> m_plans;
};
