/*
 * Builds a form of three stacked group boxes, one for transmission rates and one for each of the
 * two devices at the ends of a link. The constructor first gives each box a grid, then fills it
 * through row, and calls Init last because Init writes to the caption labels that row returned.
 */
#include "topology/bvLinkdetails.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

bvLinkdetails::bvLinkdetails(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("bvLinkdetails"));
    resize(800, 600);
    setMinimumSize(800, 600);
    auto *grid = new QGridLayout(this);
    m_groupBox = new QGroupBox(this);
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    m_groupBox2 = new QGroupBox(this);
    m_groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    m_groupBox3 = new QGroupBox(this);
    m_groupBox3->setObjectName(QStringLiteral("groupBox_3"));
    int at = 0;
    for (QGroupBox *b : {m_groupBox, m_groupBox2, m_groupBox3}) {
        // The box takes ownership of this grid and installs it as its layout. It has to exist
        // before the first call of row, which fetches it from the box.
        new QGridLayout(b);
        grid->addWidget(b, at++, 0);
    }
    m_pLabUpstreamRateN = row(m_groupBox, 0, QStringLiteral("m_pLabUpstreamRateN"), QStringLiteral("m_pLabUpstreamRate"));
    m_pLabDownstreamRateN = row(m_groupBox, 1, QStringLiteral("m_pLabDownstreamRateN"), QStringLiteral("m_pLabDownstreamRate"));
    m_pLabDeviceTypeN = row(m_groupBox2, 0, QStringLiteral("m_pLabDeviceTypeN"), QStringLiteral("m_pLabDeviceType"));
    m_pLabDeviceIPN = row(m_groupBox2, 1, QStringLiteral("m_pLabDeviceIPN"), QStringLiteral("m_pLabDeviceIP"));
    m_pLabPortNameN = row(m_groupBox2, 2, QStringLiteral("m_pLabPortNameN"), QStringLiteral("m_pLabPortName"));
    m_pLabPortStatusN = row(m_groupBox2, 3, QStringLiteral("m_pLabPortStatusN"), QStringLiteral("m_pLabPortStatus"));
    m_pLabDeviceTypeN2 = row(m_groupBox3, 0, QStringLiteral("m_pLabDeviceTypeN2"), QStringLiteral("m_pLabDeviceType2"));
    m_pLabDeviceIPN2 = row(m_groupBox3, 1, QStringLiteral("m_pLabDeviceIPN2"), QStringLiteral("m_pLabDeviceIP2"));
    m_pLabPortNameN2 = row(m_groupBox3, 2, QStringLiteral("m_pLabPortNameN2"), QStringLiteral("m_pLabPortName2"));
    m_pLabPortStatusN2 = row(m_groupBox3, 3, QStringLiteral("m_pLabPortStatusN2"), QStringLiteral("m_pLabPortStatus2"));
    Init();
}

// Adds one line to a box, caption in column 0 and value in column 1, and returns the caption only.
// The value label starts empty and is kept by its parent box; its object name is the handle for
// finding it, so the names must stay unique within the form.
QLabel *bvLinkdetails::row(QGroupBox *box, int at, const QString &captionName, const QString &valueName)
{
    // The cast is unchecked: a box without a layout, or with one of another kind, must not be
    // passed in.
    auto *layout = static_cast<QGridLayout *>(box->layout());
    auto *caption = new QLabel(box);
    caption->setObjectName(captionName);
    caption->setMinimumSize(100, 25);
    auto *value = new QLabel(box);
    value->setObjectName(valueName);
    value->setMinimumSize(100, 25);
    layout->addWidget(caption, at, 0);
    layout->addWidget(value, at, 1);
    return caption;
}

// Sets the fixed English titles and captions. The two device boxes have the same four rows, so
// their captions are set in pairs and stay alike; a new row needs its label created in the
// constructor before it is named here.
void bvLinkdetails::Init()
{
    m_groupBox->setTitle(QStringLiteral("Transmission rate"));
    m_groupBox2->setTitle(QStringLiteral("Device 1"));
    m_groupBox3->setTitle(QStringLiteral("Device 2"));
    m_pLabUpstreamRateN->setText(QStringLiteral("Upstream Rate"));
    m_pLabDownstreamRateN->setText(QStringLiteral("Downstream Rate"));
    for (QLabel *l : {m_pLabDeviceTypeN, m_pLabDeviceTypeN2})
        l->setText(QStringLiteral("Device Type"));
    for (QLabel *l : {m_pLabDeviceIPN, m_pLabDeviceIPN2})
        l->setText(QStringLiteral("Device IP"));
    for (QLabel *l : {m_pLabPortNameN, m_pLabPortNameN2})
        l->setText(QStringLiteral("Port Name"));
    for (QLabel *l : {m_pLabPortStatusN, m_pLabPortStatusN2})
        l->setText(QStringLiteral("Port Status"));
}
