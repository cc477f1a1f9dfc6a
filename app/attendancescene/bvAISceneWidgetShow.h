#pragma once
// A flowing grid of the attendance scene: the counts bars of one page of face groups, or the
// person cards of one page of persons. Every call rebuilds its kind of widget from the page's
// records (which stay the page's); the duty times judge every card.
#include "attendancescene/bvAttendanceCards.h"

#include <QList>
#include <QTime>
#include <QWidget>

class BvFlowlayout;

class bvAISceneWidgetShow : public QWidget
{
    Q_OBJECT
public:
    explicit bvAISceneWidgetShow(QWidget *parent = nullptr);

    void AddGroupData(const QList<AttendanceStruct *> &groups);
    void AddImagePic(const QList<AttendancePicInfo *> &persons);
    void curdutyTimeChange(QTime onDuty, QTime offDuty);
    void clearRayout();

    const QList<bvAIsceneAttendancedata *> &groupWidgets() const { return m_listGroupWidget; }
    const QList<bvAISceneAttendanceWid *> &personWidgets() const { return m_listPersonWidget; }

private:
    void dropGroups();
    void dropPersons();

    QTime m_onTime;
    QTime m_offTime;
    BvFlowlayout *m_pFlowLayout = nullptr;
    QList<bvAIsceneAttendancedata *> m_listGroupWidget;
    QList<bvAISceneAttendanceWid *> m_listPersonWidget;
};
