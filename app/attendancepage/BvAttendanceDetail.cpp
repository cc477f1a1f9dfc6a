#include "attendancepage/BvAttendanceDetail.h"

#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendance.h"
#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

int stateText(BvAttendanceDetail::State s)
{
    switch (s) {
    case BvAttendanceDetail::Normal: return 159;
    case BvAttendanceDetail::Late: return 1337;
    case BvAttendanceDetail::LeaveEarly: return 1338;
    default: return 1339;
    }
}

}  // namespace

BvAttendanceDetail::BvAttendanceDetail(BvAttendance *page, BvAttendanceTableModel *model, QWidget *parent)
    : QWidget(parent), m_page(page), m_model(model)
{
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_prev = new QPushButton(QStringLiteral("<"), this);
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_name = new QLabel(this);
    m_onTime = new QLabel(this);
    m_offTime = new QLabel(this);
    m_onStateLabel = new QLabel(this);
    m_offStateLabel = new QLabel(this);
    m_table = new QTableWidget(0, 3, this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *g = new QGridLayout(this);
    g->addWidget(m_prev, 0, 0);
    g->addWidget(m_date, 0, 1);
    g->addWidget(m_next, 0, 2);
    g->addWidget(m_name, 1, 0, 1, 3);
    g->addWidget(m_onStateLabel, 2, 0);
    g->addWidget(m_onTime, 2, 1);
    g->addWidget(m_offStateLabel, 3, 0);
    g->addWidget(m_offTime, 3, 1);
    g->addWidget(m_table, 4, 0, 1, 3);

    connect(m_prev, &QPushButton::clicked, this, &BvAttendanceDetail::OnPrevious);
    connect(m_next, &QPushButton::clicked, this, &BvAttendanceDetail::OnNext);
    connect(m_date, &QDateEdit::dateChanged, this, &BvAttendanceDetail::OnDateChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OnPlayVideo(row); });
}

void BvAttendanceDetail::setInputs(const QList<QDate> &days, long long personId, int dayIndex)
{
    m_days = days;
    m_personId = personId;
    m_index = qBound(0, dayIndex, qMax(0, days.size() - 1));
}

QString BvAttendanceDetail::onDutyTimeText() const { return m_onTime->text(); }
QString BvAttendanceDetail::offDutyTimeText() const { return m_offTime->text(); }

void BvAttendanceDetail::showState(QLabel *label, State s)
{
    label->setText(LoadStringFromID(stateText(s)));
}

void BvAttendanceDetail::cleanWid()
{
    m_onTime->clear();
    m_offTime->clear();
    const bool rest = m_model && m_model->restWeekdays.contains(shownDay().dayOfWeek());
    m_onState = m_offState = rest ? Normal : Absent;
    showState(m_onStateLabel, m_onState);
    showState(m_offStateLabel, m_offState);
}

void BvAttendanceDetail::updateData()
{
    if (m_days.isEmpty())
        return;
    const QDate day = shownDay();
    {
        const QSignalBlocker block(m_date);
        m_date->setDate(day);
    }
    m_rows.clear();
    const BvAttendanceObj *rec = m_model ? m_model->getAttendanceForId(m_personId) : nullptr;
    m_name->setText(rec ? rec->name + QStringLiteral(" / ") + rec->groupName : QString());
    if (rec) {
        // values() lists the newest first: the rows follow the order the captures were added.
        const QList<BvAttendanceObj::HumanType> caps = rec->captures.values(day);
        for (int i = caps.size() - 1; i >= 0; --i)
            if (caps.at(i).startDateTime.isValid())
                m_rows.append({caps.at(i).picId, caps.at(i).startDateTime, caps.at(i).endDateTime});
    }
    m_table->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        m_table->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        m_table->setItem(r, 1, new QTableWidgetItem(m_rows.at(r).startTime.toString(QStringLiteral("hh:mm:ss"))));
        m_table->setItem(r, 2, new QTableWidgetItem(m_rows.at(r).endTime.toString(QStringLiteral("hh:mm:ss"))));
    }
    cleanWid();
    if (m_rows.isEmpty() || !m_model)
        return;
    const BvAttendanceDetailObj &first = m_rows.first();
    m_onTime->setText(first.startTime.toString(QStringLiteral("hh:mm:ss")));
    m_onState = first.startTime.time() > m_model->onDutyTime ? Late : Normal;
    if (m_rows.size() == 1) {
        m_offState = Absent;
    } else {
        const BvAttendanceDetailObj &last = m_rows.last();
        m_offTime->setText(last.endTime.toString(QStringLiteral("hh:mm:ss")));
        m_offState = last.endTime.time() < m_model->offDutyTime ? LeaveEarly : Normal;
    }
    showState(m_onStateLabel, m_onState);
    showState(m_offStateLabel, m_offState);
}

void BvAttendanceDetail::OnPrevious()
{
    if (m_index <= 0)
        return;
    --m_index;
    updateData();
}

void BvAttendanceDetail::OnNext()
{
    if (m_index + 1 >= m_days.size())
        return;
    ++m_index;
    updateData();
}

void BvAttendanceDetail::OnDateChanged(const QDate &d)
{
    const int i = m_days.indexOf(d);
    if (i >= 0)
        m_index = i;
    else
        Msg() << LoadStringFromID(1349);
    updateData();
}

void BvAttendanceDetail::OnPlayVideo(int row)
{
    if (m_page && row >= 0 && row < m_rows.size())
        m_page->playVideo(m_rows.at(row));
}
