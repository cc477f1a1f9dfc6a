#pragma once
// The manual attendance corrections of one person: the person's records as a table on the left,
// a form for one record on the right (dates on a calendar, main and sub type, start and end
// time, remark). Save stores a new record in add mode and rewrites the picked record in modify
// mode; every change is stored when it is made. The flip card animates a change of mode.
#include "attendance/AttendanceRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>
#include <QMap>
#include <QStringList>

class QLabel;
class QTableView;
class QTextEdit;
class QTimeEdit;
class QTimer;
class QPushButton;
class BvCalendar;
class BvXPComboBox;
class SSPushButton;
class AttendanceCheckHeader;
class BvPersonFillCheckModel;
class bvPersonFillCheckDelegate;
class bvPersonelFillCheckTable;
class bvAttendanceConfigTable;
class bvTransformWidget;

class bvAIAttendanceFillCheck : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kFlipMs = 3000;

    // store: where the leave types come from (null takes the shared store).
    explicit bvAIAttendanceFillCheck(QWidget *parent = nullptr, bvAttendanceConfigTable *store = nullptr);
    ~bvAIAttendanceFillCheck() override;

    void getPersonFillCheckInfo(int personId);
    // The main types and their sub types to choose from, replacing the stored ones (the leave
    // page's types as they stand, before the window stores them).
    void setLeaveTypes(const QMap<QString, QStringList> &types);

    bool isModifying() const { return m_modifying != nullptr; }
    const QList<FillCheckInfo *> &records() const { return m_records; }
    BvPersonFillCheckModel *model() const { return m_model; }
    BvCalendar *calendar() const { return m_pFrameDate; }
    QTimeEdit *startEdit() const { return m_pTimeStart; }
    QTimeEdit *endEdit() const { return m_pTimeEnd; }
    QTextEdit *remarkEdit() const { return m_pTextRemark; }
    BvXPComboBox *mainTypeBox() const { return m_pComMainType; }
    BvXPComboBox *subTypeBox() const { return m_pComSubType; }
    QLabel *title() const { return m_pLabTitle; }
    bvTransformWidget *flipCard() const { return m_flip; }

public slots:
    void curMaintypeChange(const QString &text);
    void onDeleteClicked();
    void onSaveClicked();
    void onCancelClicked();
    void onBackClicled();
    void modfiyRow(int row);

private:
    void init();
    void Createconnect();
    void flip();
    void toAddMode();
    void fillSubTypes(const QString &mainType);

    bvAttendanceConfigTable *m_store = nullptr;
    int m_personId = 0;
    QList<FillCheckInfo *> m_records;  // owned
    FillCheckInfo *m_modifying = nullptr;
    QMap<QString, QStringList> m_types;
    bvPersonelFillCheckTable *m_table = nullptr;

    SSPushButton *m_pBtnDelete = nullptr;
    QTableView *m_pTableView = nullptr;
    QWidget *m_ptransWidget = nullptr;
    QLabel *m_pLabTitle = nullptr;
    SSPushButton *m_pBtnBack = nullptr;
    BvCalendar *m_pFrameDate = nullptr;
    BvXPComboBox *m_pComMainType = nullptr;
    BvXPComboBox *m_pComSubType = nullptr;
    QTimeEdit *m_pTimeStart = nullptr;
    QTimeEdit *m_pTimeEnd = nullptr;
    QTextEdit *m_pTextRemark = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    AttendanceCheckHeader *m_header = nullptr;
    BvPersonFillCheckModel *m_model = nullptr;
    bvPersonFillCheckDelegate *m_delegate = nullptr;
    QTimer *m_flipTimer = nullptr;
    bvTransformWidget *m_flip = nullptr;
};
