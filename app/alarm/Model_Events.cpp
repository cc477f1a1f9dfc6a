/*
 * Keeps timestamped texts in m_events and mirrors them in a two-column table model with the newest
 * row on top. addEvent() updates both, while refresh() rebuilds the table from m_events, reading
 * the header texts anew.
 */
#include "alarm/Model_Events.h"

#include "alarm/AlarmCentreHooks.h"
#include "base/XmlLanguage.h"

#include <QStandardItemModel>

Model_Events *Model_Events::getETModel()
{
    static Model_Events *events = new Model_Events(nullptr);  // lives to the end of the process
    return events;
}

Model_Events::Model_Events(QObject *parent) : QObject(parent), m_model(new QStandardItemModel(this)) { refresh(); }

void Model_Events::insertRow(const Event &e)
{
    m_model->insertRow(0, {new QStandardItem(e.eventTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                           new QStandardItem(e.text)});
}

void Model_Events::addEvent(const QString &text)
{
    m_events.append({AlarmCentreHooks::now(), text});
    insertRow(m_events.last());
}

void Model_Events::refresh()
{
    // clear() removes the headers along with the rows, so both are rebuilt. Inserting each event
    // at row 0 from oldest to newest turns a, b, c into c, b, a.
    m_model->clear();
    m_model->setColumnCount(2);
    const int ids[] = {52, 48};
    for (int c = 0; c < 2; ++c) {
        auto *h = new QStandardItem(LoadStringFromID(ids[c]));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_model->setHorizontalHeaderItem(c, h);
    }
    for (const Event &e : qAsConst(m_events))
        insertRow(e);
}
