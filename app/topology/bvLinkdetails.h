#pragma once
// The read-only form for the details of one link between two devices: the link's upstream and
// downstream rates, and each end's type, address, port name and port state. Nothing fills or
// opens it yet; the value labels stay empty.
#include "widgets/dialogs/Widget_DialogBase.h"

class QGroupBox;
class QLabel;

class bvLinkdetails : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvLinkdetails(QWidget *parent = nullptr);

private:
    void Init();
    QLabel *row(QGroupBox *box, int at, const QString &captionName, const QString &valueName);

    QGroupBox *m_groupBox = nullptr, *m_groupBox2 = nullptr, *m_groupBox3 = nullptr;
    QLabel *m_pLabUpstreamRateN = nullptr, *m_pLabDownstreamRateN = nullptr;
    QLabel *m_pLabDeviceTypeN = nullptr, *m_pLabDeviceIPN = nullptr, *m_pLabPortNameN = nullptr, *m_pLabPortStatusN = nullptr;
    QLabel *m_pLabDeviceTypeN2 = nullptr, *m_pLabDeviceIPN2 = nullptr, *m_pLabPortNameN2 = nullptr,
           *m_pLabPortStatusN2 = nullptr;
};
