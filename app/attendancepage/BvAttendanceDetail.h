#pragma once
// One person's attendance one day at a time: the on-duty and off-duty result of the day (state
// and time) beside the list of that day's captures, stepping through the searched dates with
// previous and next buttons or the date edit. Playback runs in the page's player.
#include "attendancepage/BvAttendanceDetailTableModel.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class BvAttendance;
class BvAttendanceTableModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class DeviceIteminfo;


class BvAttendanceDetail : public QWidget
{
    Q_OBJECT
public:
    enum State { Normal, Late, LeaveEarly, Absent };

    BvAttendanceDetail(BvAttendance *page, BvAttendanceTableModel *model, QWidget *parent = nullptr);

    void setInputs(const QList<QDate> &days, long long personId, int dayIndex = 0);
    // What the information page and the captured pictures are read from: the chosen persons'
    // records, the strip's picture objects and the search's snapped records.
    void setRecords(const QList<QJsonObject> &chosen, const QList<QJsonObject> &stripPictures,
                    const QList<QJsonObject> &snapped);
    static QJsonObject getObject(const QList<QJsonObject> &list, qint64 id);
    static QJsonObject getPicObj(const QList<QJsonObject> &list, const QVariant &value);
    void openInfo();
    void openDuty();
    int shownPage() const;
    // The information page's field of that object name ("m_pLineName" …).
    QString infoText(const char *field) const;
    bool hasRegisteredPicture() const;
    bool hasOnDutyPicture() const;
    bool hasOffDutyPicture() const;
    void updateData();
    void OnPrevious();
    void OnNext();
    void OnDateChanged(const QDate &d);
    void OnPlayVideo(int row);

signals:
    void headerViewStateChange(int state);

public:

    int dayIndex() const { return m_index; }
    QDate shownDay() const { return m_days.value(m_index); }
    const QList<BvAttendanceDetailObj> &rows() const { return m_rows; }
    State onDutyState() const { return m_onState; }
    State offDutyState() const { return m_offState; }
    QString onDutyTimeText() const;
    QString offDutyTimeText() const;
    QDateEdit *dateEdit() const { return m_date; }
    class QTableView *table() const { return m_table; }
    class QCheckBox *headerCheckBox() const { return m_headerCheck; }
    BvAttendanceDetailTableModel *detailModel() const { return m_detailModel; }
    void setDevice(DeviceIteminfo *device) { m_device = device; }
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);

private:
    void cleanWid();
    void showState(QLineEdit *label, State s);

    BvAttendance *m_page = nullptr;
    BvAttendanceTableModel *m_model = nullptr;
    QList<QDate> m_days;
    long long m_personId = -1;
    int m_index = 0;
    QList<BvAttendanceDetailObj> m_rows;
    State m_onState = Absent;
    State m_offState = Absent;
    QDateEdit *m_date = nullptr;
    class SSToolButton *m_prev = nullptr;
    class SSToolButton *m_next = nullptr;
    QLabel *m_name = nullptr;
    QLineEdit *m_onTime = nullptr;
    QLineEdit *m_offTime = nullptr;
    QLineEdit *m_onStateLabel = nullptr;
    QLineEdit *m_offStateLabel = nullptr;
    QLabel *m_pStateOn = nullptr;
    QLabel *m_pStateOff = nullptr;
    class QTableView *m_table = nullptr;
    class QCheckBox *m_headerCheck = nullptr;
    BvAttendanceDetailTableModel *m_detailModel = nullptr;
    DeviceIteminfo *m_device = nullptr;
    QList<QJsonObject> m_chosen, m_stripPictures, m_snapped;
    class QStackedWidget *m_stack = nullptr;
    class BvFacePicWidget *m_pFacePic = nullptr;
    class BvFacePicWidget *m_pFacePicOn = nullptr;
    class BvFacePicWidget *m_pFacePicOff = nullptr;
    QMap<QString, class QLineEdit *> m_info;
};
