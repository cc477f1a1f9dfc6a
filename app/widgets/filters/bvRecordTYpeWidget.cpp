/*
 * Keeps three levels of boxes in step: the types, an all-box per group, and one all-box on top. A
 * click on a type travels up through updateGroup and changeALLstate, while a click on an all-box
 * travels down through checkAll. Because the setters are silent, each path has to update the other
 * levels itself. kEntries drives the layout, texts, colours and mask bits, and closing the pop-up
 * sends out the resulting mask.
 */
#include "widgets/filters/bvRecordTYpeWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RecordTypes;

bvRecordTYpeWidget::bvRecordTYpeWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    // The order matters: applyTexts and CreateConnect use the boxes that buildForm creates, and
    // the checkAll emitted below does nothing until CreateConnect has run.
    buildForm();
    applyTexts();
    CreateConnect();
    setWindowFlag(Qt::Popup, true);
    // Every box starts checked.
    m_pChkALLWidget->setCheckedStatus(Qt::Checked);
    // setCheckedStatus is silent, so the signal is sent by hand to carry the state down to the
    // group and type boxes.
    emit m_pChkALLWidget->checkAll(true);
}

void bvRecordTYpeWidget::buildForm()
{
    setObjectName(QStringLiteral("bvRecordTYpeWidget"));
    resize(400, 494);
    setMaximumWidth(400);
    auto *layout = new QVBoxLayout(this);

    auto makeGroupBox = [this](int minimumHeight) {
        auto *box = new QGroupBox(this);
        box->setTitle(QString());
        box->setStyleSheet(QStringLiteral("QGroupBox {border: 1px solid #9EB2C0;}"));
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        box->setMinimumHeight(minimumHeight);
        return box;
    };
    m_NormalBox = makeGroupBox(50);
    m_AlarmBox = makeGroupBox(100);
    m_SmartBox = makeGroupBox(150);
    // Indexed by e.group below, so the order must follow the values of Group.
    QGroupBox *boxes[3] = {m_NormalBox, m_AlarmBox, m_SmartBox};
    QGridLayout *grids[3];
    for (int g = 0; g < 3; ++g) {
        grids[g] = new QGridLayout(boxes[g]);
        // Only the side margins are removed; the top and bottom ones keep the style's values.
        const QMargins m = grids[g]->contentsMargins();
        grids[g]->setContentsMargins(0, m.top(), 0, m.bottom());
    }
    grids[Smart]->setSpacing(0);
    grids[Smart]->setContentsMargins(0, 2, 0, 0);

    // Indexed by e.type, so the order must follow the values of Type. Each slot holds the address
    // of a named field, which lets the loop fill that field and m_types with the same box.
    Widget_Playback_CheckBox **members[TypeCount] = {
        &m_pChkMANUALWidget, &m_pChkNormalWidget, &m_pChkMotionWidget, &m_pChkIOWidget,
        &m_pChkPIRWidget, &m_pChkFDAttrWidget, &m_pChkPEAAreaWidget, &m_pChkPEALineWidget,
        &m_pChkHDWidget, &m_pChkPCCWidget, &m_pChkLPDWidget, &m_pChkAVDWidget, &m_pChkFDWidget,
        &m_pChkCDWidget, &m_pChkQDWidget, &m_pChkRSDWidget, &m_pChkSoundAlarmWidget,
        &m_pChkVideoTampering};
    // Each type needs an entry here: changeCheckstatus later dereferences every slot of m_types.
    for (const Entry &e : kEntries) {
        auto *box = new Widget_Playback_CheckBox(boxes[e.group]);
        grids[e.group]->addWidget(box, e.row, e.column);
        m_types[e.type] = box;
        *members[e.type] = box;
    }

    m_pChkALLWidget = new Widget_Playback_CheckBox(this);
    m_pChkALLNormalWidget = new Widget_Playback_CheckBox(this);
    m_pChkALLAlarmWidget = new Widget_Playback_CheckBox(this);
    m_pChkALLSmartWidget = new Widget_Playback_CheckBox(this);
    layout->addWidget(m_pChkALLWidget);
    layout->addWidget(m_pChkALLNormalWidget);
    layout->addWidget(m_NormalBox);
    layout->addWidget(m_pChkALLAlarmWidget);
    layout->addWidget(m_AlarmBox);
    layout->addWidget(m_pChkALLSmartWidget);
    layout->addWidget(m_SmartBox);

    // The pop-up applies on closing; its OK and Cancel buttons exist but are never shown.
    m_pBtnOK = new QPushButton(this);
    m_pBtnCancel = new QPushButton(this);
    for (QPushButton *button : {m_pBtnOK, m_pBtnCancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setMinimumSize(75, 30);
        button->hide();
    }
}

void bvRecordTYpeWidget::applyTexts()
{
    // The false makes these boxes report through checked; the four all-boxes below pass true and
    // report through checkAll. CreateConnect relies on this split.
    for (const Entry &e : kEntries)
        m_types[e.type]->OnInitDlg(LoadStringFromID(e.textId), QColor(QRgb(e.rgb)), false);
    m_pChkALLWidget->OnInitDlg(LoadStringFromID(729), QColor(16, 170, 16), true);
    m_pChkALLNormalWidget->OnInitDlg(LoadStringFromID(159), QColor(0, 128, 0), true);
    m_pChkALLAlarmWidget->OnInitDlg(LoadStringFromID(1), QColor(237, 102, 27), true);
    m_pChkALLSmartWidget->OnInitDlg(LoadStringFromID(110), QColor(0, 180, 255), true);
}

void bvRecordTYpeWidget::reLoadStringFromId()
{
    for (const Entry &e : kEntries) {
        // An entry with reloadTextId 0 keeps its present text. OnInitDlg leaves the check state
        // alone, so a reload does not lose the selection.
        if (e.reloadTextId != 0)
            m_types[e.type]->OnInitDlg(LoadStringFromID(e.reloadTextId), QColor(QRgb(e.rgb)), false);
    }
}

void bvRecordTYpeWidget::CreateConnect()
{
    for (const Entry &e : kEntries) {
        Widget_Playback_CheckBox *box = m_types[e.type];
        if (e.group == Normal)
            connect(box, &Widget_Playback_CheckBox::checked, this, &bvRecordTYpeWidget::UpdateNormalCheckBox);
        else if (e.group == Alarm)
            connect(box, &Widget_Playback_CheckBox::checked, this, &bvRecordTYpeWidget::UpdateAlarmCheckBox);
        else
            connect(box, &Widget_Playback_CheckBox::checked, this, &bvRecordTYpeWidget::UpdateSmartCheckBox);
    }
    connect(m_pChkALLNormalWidget, &Widget_Playback_CheckBox::checkAll, this, [this](bool b) { checkGroup(Normal, b); });
    connect(m_pChkALLAlarmWidget, &Widget_Playback_CheckBox::checkAll, this, [this](bool b) { checkGroup(Alarm, b); });
    connect(m_pChkALLSmartWidget, &Widget_Playback_CheckBox::checkAll, this, [this](bool b) { checkGroup(Smart, b); });
    connect(m_pChkALLWidget, &Widget_Playback_CheckBox::checkAll, this, [this](bool b) {
        // setChecked does not fire the groups' own checkAll handlers, so the type boxes are set
        // separately by changeCheckstatus.
        for (Group g : {Normal, Alarm, Smart})
            groupAllBox(g)->setChecked(b);
        changeCheckstatus(b);
    });
}

Widget_Playback_CheckBox *bvRecordTYpeWidget::groupAllBox(Group group) const
{
    switch (group) {
    case Normal:
        return m_pChkALLNormalWidget;
    case Alarm:
        return m_pChkALLAlarmWidget;
    default:
        return m_pChkALLSmartWidget;
    }
}

Qt::CheckState bvRecordTYpeWidget::stateOfCount(int checkedCount, int total)
{
    // Zero is tested first, so an empty group (0 of 0) is unchecked rather than checked. With 4
    // boxes, 0 gives unchecked, 1 to 3 partial and 4 checked.
    if (checkedCount == 0)
        return Qt::Unchecked;
    return checkedCount == total ? Qt::Checked : Qt::PartiallyChecked;
}

void bvRecordTYpeWidget::checkGroup(Group group, bool checked)
{
    for (const Entry &e : kEntries) {
        // Disabled type boxes keep their state here, unlike in changeCheckstatus, which sets them
        // as well.
        if (e.group == group && m_types[e.type]->isEnabled())
            m_types[e.type]->setChecked(checked);
    }
    // The group's all-box already has its new state from the click, so only the top box is left to
    // work out.
    changeALLstate();
}

// Recounts the whole group from its boxes instead of using the signal's argument, then passes the
// result up. Disabled boxes count too.
void bvRecordTYpeWidget::updateGroup(Group group)
{
    int total = 0;
    int on = 0;
    for (const Entry &e : kEntries) {
        if (e.group != group)
            continue;
        ++total;
        on += m_types[e.type]->isChecked() ? 1 : 0;
    }
    groupAllBox(group)->setCheckedStatus(stateOfCount(on, total));
    changeALLstate();
}

void bvRecordTYpeWidget::UpdateNormalCheckBox(bool)
{
    updateGroup(Normal);
}

void bvRecordTYpeWidget::UpdateAlarmCheckBox(bool)
{
    updateGroup(Alarm);
}

void bvRecordTYpeWidget::UpdateSmartCheckBox(bool)
{
    updateGroup(Smart);
}

void bvRecordTYpeWidget::changeALLstate()
{
    int checked = 0;
    int unchecked = 0;
    for (Group g : {Normal, Alarm, Smart}) {
        // A partial group adds to neither count. One checked and two partial groups give 1 and 0,
        // so the top box becomes partial.
        const Qt::CheckState s = groupAllBox(g)->checkState();
        checked += s == Qt::Checked ? 1 : 0;
        unchecked += s == Qt::Unchecked ? 1 : 0;
    }
    m_pChkALLWidget->setCheckedStatus(checked == 3 ? Qt::Checked
                                                   : (unchecked == 3 ? Qt::Unchecked : Qt::PartiallyChecked));
}

void bvRecordTYpeWidget::changeCheckstatus(bool checked)
{
    for (Widget_Playback_CheckBox *box : m_types)
        box->setChecked(checked);
}

unsigned int bvRecordTYpeWidget::getRecordType(bool selector) const
{
    // A checked top box returns the AllTypes constant itself, not the sum of the entries' bits;
    // setChkState tests for that same value. With no box checked the result is 0.
    if (m_pChkALLWidget->checkState() == Qt::Checked)
        return AllTypes;
    unsigned int mask = 0;
    for (const Entry &e : kEntries) {
        if (m_types[e.type]->isChecked())
            mask |= bitOf(e, selector);
    }
    return mask;
}

void bvRecordTYpeWidget::setChkState(unsigned int mask, bool selector)
{
    // The two whole masks go through the top box, whose checkAll handler sets the groups and
    // types. The signal is emitted by hand since setChecked is silent.
    if (mask == 0 || mask == AllTypes) {
        const bool all = mask == AllTypes;
        m_pChkALLWidget->setChecked(all);
        emit m_pChkALLWidget->checkAll(all);
        return;
    }
    // Bits that belong to no entry are ignored. The selector should match the one given to
    // getRecordType, since both pass it to bitOf.
    for (const Entry &e : kEntries)
        m_types[e.type]->setChecked((mask & bitOf(e, selector)) != 0);
    // The group boxes must be settled before changeALLstate, which reads only them and not the
    // type boxes.
    for (Group g : {Normal, Alarm, Smart}) {
        int total = 0;
        int on = 0;
        for (const Entry &e : kEntries) {
            if (e.group == g) {
                ++total;
                on += m_types[e.type]->isChecked() ? 1 : 0;
            }
        }
        groupAllBox(g)->setCheckedStatus(stateOfCount(on, total));
    }
    changeALLstate();
}

QList<int> bvRecordTYpeWidget::getLocalRecordType() const
{
    QList<int> types;
    // LocalAll is added in front of the single types, not in place of them.
    if (m_pChkALLWidget->checkState() == Qt::Checked)
        types.append(LocalAll);
    for (Type t : kLocalOrder) {
        // kEntries is indexed by type here, so its rows must stand in the order of the Type
        // values.
        if (m_types[t]->isChecked())
            types.append(kEntries[t].localType);
    }
    return types;
}

QList<int> bvRecordTYpeWidget::getCheckState() const
{
    // The top state goes out as it is (0, 1 or 2), but a partial group is reported as 2. Normal
    // full, alarm partial and smart empty give {1, 2, 2, 0}.
    QList<int> states{int(m_pChkALLWidget->checkState())};
    for (Group g : {Normal, Alarm, Smart})
        states.append(groupAllBox(g)->checkState() == Qt::Unchecked ? 0 : 2);
    return states;
}

void bvRecordTYpeWidget::closeEvent(QCloseEvent *event)
{
    // Listeners hear of the closing before they get the mask. The mask is sent on each close,
    // whether or not a box was changed.
    emit pageClose();
    emit chkChange(getRecordType(false), false);
    Widget_DialogBase::closeEvent(event);
}
