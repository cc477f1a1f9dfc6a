#pragma once
// The cards of the attendance scene: one person's first and last capture of the day with a
// picture, and the counts bar of one face group (or of all chosen groups together). Colours follow
// the edition's theme: grey, white or dark.
#include <QByteArray>
#include <QString>
#include <QTime>
#include <QWidget>

class QLabel;

// One person of the scene's grid.
struct AttendancePicInfo
{
    QString personName;
    QString groupName;
    qint64 groupID = 0;
    QTime onDutyTime;   // first capture today, invalid when none
    QTime offDutyTime;  // last capture today
    QByteArray picData;  // encoded image bytes
};

// One face group of the scene.
struct AttendanceStruct
{
    QString groupName;
    int faceCount = 0;
    int presentCount = 0;
    int absentCount = 0;
    int colorIndex = 0;
};

namespace attendancescene {
enum class Theme { Grey, White, Dark };
Theme theme();
// The tag colour of a group's position; positions past the palette share its last colour.
QString tagColor(int index);
}  // namespace attendancescene

class bvAIsceneAttendancedata : public QWidget
{
    Q_OBJECT
public:
    bvAIsceneAttendancedata(QWidget *parent, const QString &groupName);
    void setCurData(int total, int present, int absent, int colorIndex);

    QLabel *tag() const { return m_pLabGroupTag; }
    QLabel *totalLabel() const { return m_pLabTotal; }
    QLabel *presentLabel() const { return m_pLabPresent; }
    QLabel *absentLabel() const { return m_pLabAbsent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_pLabGroupTag = nullptr;
    QLabel *m_pLabTotalIcon = nullptr;
    QLabel *m_pLabPresentIcon = nullptr;
    QLabel *m_pLabAbsentIcon = nullptr;
    QLabel *m_pLabTotal = nullptr;
    QLabel *m_pLabPresent = nullptr;
    QLabel *m_pLabAbsent = nullptr;
    QString m_strGroupName;
};

class bvAISceneAttendancepic : public QWidget
{
    Q_OBJECT
public:
    explicit bvAISceneAttendancepic(QWidget *parent = nullptr);
    void setImage(const QByteArray &data);
    const QByteArray &image() const { return m_baImage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeholder();
    QByteArray m_baImage;
};

class bvAISceneAttendanceWid : public QWidget
{
    Q_OBJECT
public:
    explicit bvAISceneAttendanceWid(QWidget *parent = nullptr);
    void setcurInfo(const AttendancePicInfo *info);
    void setcurStatus(QTime onDuty, QTime offDuty);

    QLabel *nameLabel() const { return m_pLabName; }
    QLabel *groupLabel() const { return m_pLabGroup; }
    QLabel *onDutyLabel() const { return m_pLabOnDuty; }
    QLabel *offDutyLabel() const { return m_pLabOffDuty; }
    bvAISceneAttendancepic *picture() const { return m_pWidPic; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void background();
    bvAISceneAttendancepic *m_pWidPic = nullptr;
    QLabel *m_pLabName = nullptr;
    QLabel *m_pLabGroup = nullptr;
    QLabel *m_pLabOnDuty = nullptr;
    QLabel *m_pLabOffDuty = nullptr;
};
