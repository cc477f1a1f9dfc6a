#pragma once
// The person details dialog: everything a face library holds about one person, for reading
// only. Its callers (the attendance calculation table among them) host it in a Dialog_Base frame
// titled text 1011 and run it modally; it has no buttons of its own.
//
// The person is read once in the constructor and not kept. The group name comes from the face
// groups the client last received for the person's device (found by its ID); the dialog asks
// the device nothing, so an unknown device or group leaves that field empty.
#include "widgets/dialogs/Widget_DialogBase.h"

class BvPersonData;
class QLabel;
class QLineEdit;

class BvFaceDetailinfoObj : public Widget_DialogBase
{
    Q_OBJECT
public:
    BvFaceDetailinfoObj(const BvPersonData *person, QWidget *parent = nullptr);
    ~BvFaceDetailinfoObj() override;

    QLabel *m_labMname = nullptr;
    QLabel *m_labGroupName = nullptr;
    QLabel *m_labMsex = nullptr;
    QLabel *m_labMage = nullptr;
    QLabel *m_labMcountry = nullptr;
    QLabel *m_labMnation = nullptr;
    QLabel *m_labMnative = nullptr;
    QLabel *m_labMidcode = nullptr;
    QLabel *m_labMoccupation = nullptr;
    QLabel *m_labMphone = nullptr;
    QLabel *m_labMemail = nullptr;
    QLabel *m_labMresidence = nullptr;
    QLabel *m_labMremark = nullptr;

    QLineEdit *m_pLineName = nullptr;
    QLineEdit *m_pLineGroupName = nullptr;
    QLineEdit *m_pComboSexEditPage = nullptr;
    QLineEdit *m_pLineAge = nullptr;
    QLineEdit *m_pLineCountry = nullptr;
    QLineEdit *m_pLineNation = nullptr;
    QLineEdit *m_pLineNative = nullptr;
    QLineEdit *m_pLineIDcode = nullptr;
    QLineEdit *m_pLineOccupation = nullptr;
    QLineEdit *m_pLinePhone = nullptr;
    QLineEdit *m_pLineEmail = nullptr;
    QLineEdit *m_pLineResidence = nullptr;
    QLineEdit *m_pTextRemark = nullptr;

    // The name of group groupId in the cached groups of the device with this ID; empty when
    // the device or the group is unknown.
    static QString groupName(quint64 deviceId, int groupId);

private:
    void setupUi();
    void fill(const BvPersonData &person);
};
