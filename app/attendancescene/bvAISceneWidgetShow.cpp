/*
 * Bars and cards share one flow layout, while two separate lists record which widgets belong to
 * which kind, so refilling one kind leaves the other in place. The duty times are kept here as
 * well, which lets cards built after a change be judged like those already shown.
 */
#include "attendancescene/bvAISceneWidgetShow.h"

#include "widgets/layouts/BvFlowlayout.h"

bvAISceneWidgetShow::bvAISceneWidgetShow(QWidget *parent) : QWidget(parent)
{
    m_pFlowLayout = new BvFlowlayout(this, -1, -1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(m_pFlowLayout);
}

void bvAISceneWidgetShow::dropGroups()
{
    for (bvAIsceneAttendancedata *w : m_listGroupWidget) {
        // The layout lets go first, so it keeps no item for a freed widget; pointers obtained
        // earlier through groupWidgets() dangle afterwards.
        m_pFlowLayout->removeWidget(w);
        delete w;
    }
    m_listGroupWidget.clear();
}

void bvAISceneWidgetShow::dropPersons()
{
    for (bvAISceneAttendanceWid *w : m_listPersonWidget) {
        m_pFlowLayout->removeWidget(w);
        delete w;
    }
    m_listPersonWidget.clear();
}

void bvAISceneWidgetShow::AddGroupData(const QList<AttendanceStruct *> &groups)
{
    dropGroups();
    for (const AttendanceStruct *g : groups) {
        if (!g)
            continue;
        auto *bar = new bvAIsceneAttendancedata(this, g->groupName);
        bar->setCurData(g->faceCount, g->presentCount, g->absentCount, g->colorIndex);
        m_listGroupWidget.append(bar);
        m_pFlowLayout->addWidget(bar);
    }
}

void bvAISceneWidgetShow::AddImagePic(const QList<AttendancePicInfo *> &persons)
{
    dropPersons();
    for (const AttendancePicInfo *p : persons) {
        if (!p)
            continue;
        auto *card = new bvAISceneAttendanceWid(this);
        card->setcurInfo(p);
        // Must follow setcurInfo(), because the card reads the captured times back from the label
        // texts written there.
        card->setcurStatus(m_onTime, m_offTime);
        m_listPersonWidget.append(card);
        m_pFlowLayout->addWidget(card);
    }
}

void bvAISceneWidgetShow::curdutyTimeChange(QTime onDuty, QTime offDuty)
{
    m_onTime = onDuty;
    m_offTime = offDuty;
    for (bvAISceneAttendanceWid *card : m_listPersonWidget)
        card->setcurStatus(m_onTime, m_offTime);
}

void bvAISceneWidgetShow::clearRayout()
{
    dropGroups();
    dropPersons();
}
