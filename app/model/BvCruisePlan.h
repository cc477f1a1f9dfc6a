#pragma once
#include <QList>
#include <QObject>
#include <QString>

class BvView;

// A view tour: its views shown one after another (BvCruisePlanTable::getViewsForPlan reads them).
class BvCruisePlan : public QObject
{
    Q_OBJECT
public:
    explicit BvCruisePlan(QObject *parent = nullptr) : QObject(parent) {}
    ~BvCruisePlan() override;

    bool bDefault = false;
    qint64 ID = 0;
    QString Name;
    QList<BvView *> m_views;  // owned
};
