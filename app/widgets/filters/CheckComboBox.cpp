#include "widgets/filters/CheckComboBox.h"

#include "base/XmlLanguage.h"
#include "widgets/datetime/RecordTypeListWidget.h"
#include "widgets/filters/RecordTypeTable.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QLineEdit>
#include <QListWidgetItem>
#include <QStyledItemDelegate>

using namespace RecordTypes;

CheckComboBox::CheckComboBox(QWidget *parent) : bvBaseComboBox(parent)
{
    m_list = new RecordTypeListWidget(this);
    connect(m_list, &RecordTypeListWidget::listWidgetHide, this, &CheckComboBox::hidePopup);

    m_pChkAll = new Widget_Playback_CheckBox;
    m_pChkNormal = new Widget_Playback_CheckBox;
    m_pChkAlarm = new Widget_Playback_CheckBox;
    m_pChkIntelligent = new Widget_Playback_CheckBox;
    m_pChkAll->OnInitDlg(LoadStringFromID(14), QColor(16, 170, 16), true);
    m_pChkNormal->OnInitDlg(LoadStringFromID(159), QColor(0, 128, 0), false);
    m_pChkAlarm->OnInitDlg(LoadStringFromID(1), QColor(255, 120, 0), false);
    // The intelligent group's label is a fixed word of the control.
    m_pChkIntelligent->OnInitDlg(QStringLiteral("In-ALL"), QColor(0, 180, 255), false);
    addBox(m_pChkAll, QSize(180, 35));
    addBox(m_pChkNormal, QSize(180, 35));
    addBox(m_pChkAlarm, QSize(180, 35));
    addBox(m_pChkIntelligent, QSize(180, 25));
    for (Widget_Playback_CheckBox *box : {m_pChkAll, m_pChkNormal, m_pChkAlarm, m_pChkIntelligent})
        box->setChecked(true);
    m_list->setCurrentRow(0);
    m_groupBoxes = {m_pChkAlarm, m_pChkIntelligent, m_pChkNormal};

    setItemDelegate(new QStyledItemDelegate(this));
    setModel(m_list->model());
    setView(m_list);
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->setText(QStringLiteral("All"));

    connect(m_pChkAll, &Widget_Playback_CheckBox::checkAll, this, &CheckComboBox::recvChkAll);
    for (Widget_Playback_CheckBox *box : {m_pChkNormal, m_pChkAlarm, m_pChkIntelligent})
        connect(box, &Widget_Playback_CheckBox::checked, this, &CheckComboBox::recvChkOne);
}

void CheckComboBox::addBox(Widget_Playback_CheckBox *box, const QSize &hint)
{
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(hint);
    m_list->setItemWidget(item, box);
}

int CheckComboBox::groupOf(const QObject *box) const
{
    if (box == m_pChkNormal)
        return Normal;
    if (box == m_pChkAlarm)
        return Alarm;
    if (box == m_pChkIntelligent)
        return Smart;
    return -1;
}

void CheckComboBox::recvChkAll(bool b)
{
    m_recordMask = b ? AllTypes : 0;
    for (Widget_Playback_CheckBox *box : qAsConst(m_groupBoxes)) {
        box->setChecked(b);
        box->update();
    }
}

void CheckComboBox::recvChkOne(bool b)
{
    const int group = groupOf(sender());
    if (group >= 0) {
        m_recordMask &= ~kGroupBits[group].clearedByOne;
        if (b)
            m_recordMask |= kGroupBits[group].clearedByOne;
    }
    updateAllBox();
}

void CheckComboBox::updateAllBox()
{
    int on = 0;
    for (Widget_Playback_CheckBox *box : qAsConst(m_groupBoxes))
        on += box->checkState() == Qt::Checked ? 1 : 0;
    m_pChkAll->setCheckedStatus(on == 0 ? Qt::Unchecked : (on == 3 ? Qt::Checked : Qt::PartiallyChecked));
}

QString CheckComboBox::summaryText() const
{
    if (m_pChkAll->checkState() == Qt::Checked)
        return QStringLiteral("All");
    QString text;
    if (m_pChkAlarm->checkState() != Qt::Unchecked)
        text += QStringLiteral("Alarm; ");
    if (m_pChkNormal->checkState() != Qt::Unchecked)
        text += QStringLiteral("Normal; ");
    if (m_pChkIntelligent->checkState() != Qt::Unchecked)
        text += QStringLiteral("IntelligentAll");
    return text;
}

void CheckComboBox::setText(const QString &text)
{
    lineEdit()->setText(text);
}

QString CheckComboBox::text() const
{
    return lineEdit()->text();
}

void CheckComboBox::setRecordChk(unsigned int mask, bool selector)
{
    m_recordMask = mask;
    if (mask == 0 || mask == AllTypes) {
        const bool all = mask == AllTypes;
        m_pChkAll->setChecked(all);
        emit m_pChkAll->checkAll(all);
        setText(all ? QStringLiteral("All") : QStringLiteral(" "));
        return;
    }
    int total[3] = {0, 0, 0};
    int on[3] = {0, 0, 0};
    for (const Entry &e : kEntries) {
        ++total[e.group];
        on[e.group] += (mask & bitOf(e, selector)) ? 1 : 0;
    }
    Widget_Playback_CheckBox *boxes[3] = {m_pChkNormal, m_pChkAlarm, m_pChkIntelligent};
    int full = 0;
    for (int g = 0; g < 3; ++g) {
        const Qt::CheckState s = on[g] == 0 ? Qt::Unchecked
                                            : (on[g] == total[g] ? Qt::Checked : Qt::PartiallyChecked);
        boxes[g]->setCheckedStatus(s);
        full += s == Qt::Checked ? 1 : 0;
    }
    m_pChkAll->setCheckedStatus(full == 0 ? Qt::Unchecked : (full == 3 ? Qt::Checked : Qt::PartiallyChecked));
    setText(summaryText());
}

unsigned int CheckComboBox::getMainRecordType(bool selector)
{
    if (m_pChkAll->checkState() == Qt::Checked)
        return AllTypes;
    Widget_Playback_CheckBox *boxes[3] = {m_pChkNormal, m_pChkAlarm, m_pChkIntelligent};
    for (int g = 0; g < 3; ++g) {
        if (boxes[g]->checkState() != Qt::Checked)
            continue;
        m_recordMask &= ~kGroupBits[g].clearedByMain;
        m_recordMask |= selector ? kGroupBits[g].layout1 : kGroupBits[g].layout0;
    }
    return m_recordMask;
}

void CheckComboBox::showPopup()
{
    setText(QString());
    bvBaseComboBox::showPopup();
}

void CheckComboBox::hidePopup()
{
    setText(summaryText());
    emit chkChange(m_recordMask);
    bvBaseComboBox::hidePopup();
}
