#pragma once
#include <QList>
#include <QObject>
#include <QString>

class BvView;

// A view tour: its views shown one after another.
class BvCruisePlan : public QObject
{
    Q_OBJECT
public:
    explicit BvCruisePlan(QObject *parent = nullptr) : QObject(parent) {}
    ~BvCruisePlan() override;

    // Reads the plan's views with their windows (blocking jobs on "base").
    void getViewsForID();

    bool bDefault = false;
    qint64 ID = 0;
    QString Name;
    QList<BvView *> m_views;  // owned
};
