#pragma once
// The process-wide list of view tours, loaded once after login with their views. The tour
// pages change it (add, new name, delete) and announce every change with planOPReq, which the
// live-view page follows for its tour selector.
#include <QList>
#include <QObject>
#include <QString>

class BvCruisePlan;

class BvCruisePlans : public QObject
{
    Q_OBJECT
public:
    // planOPReq's op values.
    static constexpr int kOpAdded = 0;
    static constexpr int kOpRenamed = 1;
    static constexpr int kOpDeleted = 2;

    // Reads every tour and its views from "base" (blocking); an empty table gets the default
    // tour, named text 274 followed by "0".
    explicit BvCruisePlans(QObject *parent = nullptr);
    ~BvCruisePlans() override;

    // Stores a new tour; on success the registry lists and owns it and op 0 goes out. On
    // failure nothing is listed and the caller keeps the object.
    bool addPlan(BvCruisePlan *plan);
    // Stores the tour's current name; op 1 goes out only when the row was updated.
    bool modPlan(BvCruisePlan *plan);
    // Queues the deletion of the tour's row and its views' rows, announces op 2 and drops
    // every listed tour with that ID.
    void delPlan(qint64 id);

    // In ascending ID from the load, tours added since at the end; owned.
    const QList<BvCruisePlan *> &plans() const { return m_plans; }
    // The last listed tour with this ID, or null.
    BvCruisePlan *planForID(qint64 id) const;

    // The one registry of the process, registered by the service locator (which owns it);
    // pages of this layer reach it here.
    static BvCruisePlans *registry();
    static void setRegistry(BvCruisePlans *plans);

    // Whether the live-view page plays the tour now; pages refuse to change a playing tour.
    static bool isPlaying(qint64 id);

signals:
    void planOPReq(qint64 id, QString name, int op);

private:
    QList<BvCruisePlan *> m_plans;
};
