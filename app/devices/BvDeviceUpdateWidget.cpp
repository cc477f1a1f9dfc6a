/*
 * Builds a firmware dialog as a stack of three pages and moves between them. The constructor
 * creates every page and opens on the offer; SetInfo turns to the single message, and Yes starts
 * the upgrade and turns to the progress page. The upgrade request goes straight to the device
 * object in single-device login mode, and otherwise leaves as a signal for whoever opened the
 * dialog. Reported states then come in through upgradeStatusResp and change the progress text. No
 * and both OK buttons end the dialog through doneRequest.
 */
#include "devices/BvDeviceUpdateWidget.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectPorts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTextYes = 762;
constexpr int kTextNo = 763;
constexpr int kTextOk = 754;
constexpr int kTextUpgrading = 517;
// The tip of upgrade states 0 (done), 1, 2 and 3.
constexpr int kTextStatus[] = {520, 1025, 519, 518};

// The device object of single-device login mode, or null outside that mode.
DeviceIteminfo *modeDevice()
{
    // The hook is tested before it is called because calling an empty std::function throws.
    if (!DevicePorts::singleDeviceLogin() || !BvDeviceUpdateWidget::loginModeDevice)
        return nullptr;
    return BvDeviceUpdateWidget::loginModeDevice();
}

QPushButton *dialogButton(int textId, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(textId), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setMinimumWidth(80);
    return b;
}

// The leading stretch pushes the buttons to the right edge. The row has no parent until addLayout
// takes it over, so each caller must add it to a layout.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
}  // namespace

std::function<DeviceIteminfo *()> BvDeviceUpdateWidget::loginModeDevice;

BvDeviceUpdateWidget::BvDeviceUpdateWidget(bool fromFtp, QWidget *parent)
    : Widget_DialogBase(parent), m_fromFtp(fromFtp)
{
    CreateWidget();
    m_pages->setCurrentIndex(QuestionPage);
    // The progress page starts without its OK button; upgradeStatusResp shows it when state 0
    // arrives.
    m_BtnOK->hide();
    connect(m_BtnYes, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnYesClicked);
    connect(m_BtnNo, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnNoClicked);
    connect(m_BtnLatestOK, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnOKClicked);
    connect(m_BtnOK, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnOKClicked);
    // The title bar's prompt has no opener connections: the device of that mode reports here.
    if (DeviceIteminfo *dev = modeDevice())
        connect(dev, &DeviceIteminfo::updateProcessBar, this, &BvDeviceUpdateWidget::upgradeStatusResp);
}

// The pages must be added in the order of the Page enum (question 0, info 1, progress 2), since
// setCurrentIndex is called with those values. Swapping two addWidget calls would open the wrong
// page.
void BvDeviceUpdateWidget::CreateWidget()
{
    resize(284, 178);
    m_pages = new QStackedWidget(this);

    auto *question = new QWidget(m_pages);
    m_LabDevType = new QLabel(question);
    m_LabOldVer = new QLabel(question);
    m_LabNewVer = new QLabel(question);
    m_LabNote = new QLabel(question);
    m_LabNote->setWordWrap(true);
    m_BtnYes = dialogButton(kTextYes, question);
    m_BtnNo = dialogButton(kTextNo, question);
    auto *questionLayout = new QVBoxLayout(question);
    for (QLabel *l : {m_LabDevType, m_LabOldVer, m_LabNewVer, m_LabNote})
        questionLayout->addWidget(l);
    questionLayout->addLayout(buttonRow({m_BtnYes, m_BtnNo}));
    m_pages->addWidget(question);

    auto *info = new QWidget(m_pages);
    m_LabLatest = new QLabel(info);
    m_LabLatest->setWordWrap(true);
    m_BtnLatestOK = dialogButton(kTextOk, info);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(m_LabLatest);
    infoLayout->addLayout(buttonRow({m_BtnLatestOK}));
    m_pages->addWidget(info);

    auto *progress = new QWidget(m_pages);
    m_LabTip = new QLabel(progress);
    m_LabTip->setWordWrap(true);
    m_BtnOK = dialogButton(kTextOk, progress);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addStretch();
    progressLayout->addWidget(m_LabTip);
    progressLayout->addStretch();
    progressLayout->addLayout(buttonRow({m_BtnOK}));
    m_pages->addWidget(progress);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

// Fills the question page without switching to it, so after SetInfo the new texts stay out of
// sight.
void BvDeviceUpdateWidget::SetLabel(const QString &deviceType, const QString &oldVersion,
                                    const QString &newVersion, const QString &note)
{
    m_LabDevType->setText(deviceType);
    m_LabOldVer->setText(oldVersion);
    m_LabNewVer->setText(newVersion);
    m_LabNote->setText(note);
}

void BvDeviceUpdateWidget::SetInfo(const QString &text)
{
    m_pages->setCurrentIndex(InfoPage);
    m_LabLatest->setText(text);
}

int BvDeviceUpdateWidget::currentPage() const { return m_pages->currentIndex(); }
QString BvDeviceUpdateWidget::deviceTypeText() const { return m_LabDevType->text(); }
QString BvDeviceUpdateWidget::oldVersionText() const { return m_LabOldVer->text(); }
QString BvDeviceUpdateWidget::newVersionText() const { return m_LabNewVer->text(); }
QString BvDeviceUpdateWidget::noteText() const { return m_LabNote->text(); }
QString BvDeviceUpdateWidget::infoText() const { return m_LabLatest->text(); }
QString BvDeviceUpdateWidget::tipText() const { return m_LabTip->text(); }

// Exactly one route is taken: a device from modeDevice is called directly and no signal is
// emitted; without one, the opener has to be connected to postUpgradeToDev or nothing starts.
void BvDeviceUpdateWidget::OnBtnYesClicked()
{
    if (DeviceIteminfo *dev = modeDevice())
        dev->upgradeDevice(m_fromFtp);
    else
        emit postUpgradeToDev(m_fromFtp);
    m_pages->setCurrentIndex(ProgressPage);
    m_LabTip->setText(LoadStringFromID(kTextUpgrading));
}
// The first argument tells the outcomes apart: -1 for No, 0 for either OK button.
void BvDeviceUpdateWidget::OnBtnNoClicked() { emit doneRequest(-1, nullptr); }
void BvDeviceUpdateWidget::OnBtnOKClicked() { emit doneRequest(0, nullptr); }

void BvDeviceUpdateWidget::upgradeStatusResp(QJsonObject status)
{
    // A missing or non-numeric state reads as 0; the page shown stays as it is.
    const QJsonValue v = status.value(QLatin1String("UpgradeStatus"));
    const int state = v.isDouble() ? v.toInt() : 0;
    // This also keeps the index inside the four-entry table: state 2 selects text 519, while state
    // 4 returns with the previous tip still showing.
    if (state < 0 || state > 3)
        return;
    m_LabTip->setText(LoadStringFromID(kTextStatus[state]));
    // Once shown, the button stays: a later state from 1 to 3 changes only the tip.
    if (state == 0)
        m_BtnOK->show();
}
