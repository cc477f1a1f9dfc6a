#pragma once
// The event list of the alarm panel's second page: timestamped texts, newest first. Nothing in
// the client adds events yet, so the page shows an empty table.
#include <QDateTime>
#include <QList>
#include <QObject>

class QStandardItemModel;

class Model_Events : public QObject
{
    Q_OBJECT
public:
    static Model_Events *getETModel();

    void addEvent(const QString &text);
    void refresh();
    QStandardItemModel *model() const { return m_model; }

private:
    explicit Model_Events(QObject *parent = nullptr);
    struct Event
    {
        QDateTime eventTime;
        QString text;
    };
    void insertRow(const Event &e);

    QList<Event> m_events;
    QStandardItemModel *m_model = nullptr;
};
