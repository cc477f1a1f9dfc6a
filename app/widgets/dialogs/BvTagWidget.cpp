#include "widgets/dialogs/BvTagWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

BvTagWidget::BvTagWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("BvTagWidget"));
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    const auto row = [&](const char *layoutName, const char *labelName, int textId, QWidget *value) {
        auto *box = new QHBoxLayout;
        box->setObjectName(QLatin1String(layoutName));
        auto *label = new QLabel(LoadStringFromID(textId), this);
        label->setObjectName(QLatin1String(labelName));
        box->addWidget(label);
        box->addWidget(value, 1);
        grid->addLayout(box, grid->rowCount(), 0);
    };
    lab_ChaName = new QLabel(this);
    lab_ChaName->setObjectName(QStringLiteral("lab_ChaName"));
    lab_Time = new QLabel(this);
    lab_Time->setObjectName(QStringLiteral("lab_Time"));
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("m_pLineEdit"));
    row("horizontalLayout", "label", 1572, lab_ChaName);
    row("horizontalLayout_2", "label_3", 1836, lab_Time);
    row("horizontalLayout_3", "label_5", 1826, m_pLineEdit);

    m_pbtnok = new QPushButton(QStringLiteral("Save"), this);
    m_pbtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->addStretch();
    for (QPushButton *b : {m_pbtnok, m_pbtnCancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, grid->rowCount(), 0);

    connect(m_pLineEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.size() > kMaxNameLength)
            m_pLineEdit->setText(text.left(text.size() - 1));
    });
    connect(m_pbtnok, &QPushButton::clicked, this, &BvTagWidget::onSave);
    connect(m_pbtnCancel, &QPushButton::clicked, this, [this]() { emit doneRequest(-1, nullptr); });
}

void BvTagWidget::SetInitChnNameTime(QString channelName, QString timeText, QString defaultTagName)
{
    lab_ChaName->setText(channelName);
    lab_Time->setText(timeText);
    m_pLineEdit->setText(defaultTagName);
}

QString BvTagWidget::getTagName() const { return m_pLineEdit->text(); }

void BvTagWidget::onSave()
{
    if (m_pLineEdit->text().isEmpty()) {
        Msg() << LoadStringFromID(1835);
        return;
    }
    emit doneRequest(0, nullptr);
}
