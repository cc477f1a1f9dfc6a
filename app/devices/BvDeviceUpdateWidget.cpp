#include "devices/BvDeviceUpdateWidget.h"

#include "base/XmlLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kTextYes = 762;
constexpr int kTextNo = 763;
constexpr int kTextOk = 754;

QPushButton *dialogButton(int textId, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(textId), parent);
    b->setObjectName(QStringLiteral("tablebtn"));
    b->setMinimumWidth(80);
    return b;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}
}  // namespace

BvDeviceUpdateWidget::BvDeviceUpdateWidget(bool fromFtp, QWidget *parent)
    : Widget_DialogBase(parent), m_fromFtp(fromFtp)
{
    CreateWidget();
    m_pages->setCurrentIndex(QuestionPage);
    connect(m_BtnYes, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnYesClicked);
    connect(m_BtnNo, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnNoClicked);
    connect(m_BtnLatestOK, &QPushButton::clicked, this, &BvDeviceUpdateWidget::OnBtnOKClicked);
}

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

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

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

void BvDeviceUpdateWidget::OnBtnYesClicked() { emit postUpgradeToDev(m_fromFtp); }
void BvDeviceUpdateWidget::OnBtnNoClicked() { emit doneRequest(-1, nullptr); }
void BvDeviceUpdateWidget::OnBtnOKClicked() { emit doneRequest(0, nullptr); }

void BvDeviceUpdateWidget::upgradeStatusResp(QJsonObject status)
{
    SetInfo(QStringLiteral("%1%").arg(status.value(QLatin1String("UpgradeProcess")).toInt()));
}
