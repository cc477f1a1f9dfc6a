#include "aisetup/bvSetupCopyWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox *twoStateBox(const QString &text, QWidget *parent)
{
    auto *b = new QCheckBox(text, parent);
    b->setTristate(false);
    return b;
}

// Select-all bookkeeping: the counter follows the item boxes; the all-box is ticked at the full
// count, and unticking it clears the items only when it was unticked by the user at full count.
void follow(int state, int &counter, int full, QCheckBox *all)
{
    counter += state == Qt::Checked ? 1 : -1;
    all->setCheckState(counter == full ? Qt::Checked : Qt::Unchecked);
}

void selectAll(int state, int counter, int full, const QList<QCheckBox *> &boxes)
{
    if (state == Qt::Checked) {
        for (QCheckBox *b : boxes)
            if (b->isEnabled())
                b->setCheckState(Qt::Checked);
    } else if (counter == full) {
        for (QCheckBox *b : boxes)
            if (b->isEnabled())
                b->setCheckState(Qt::Unchecked);
    }
}

QStringList checkedTexts(const QList<QCheckBox *> &boxes)
{
    QStringList out;
    for (QCheckBox *b : boxes)
        if (b->checkState() == Qt::Checked)
            out << b->text();
    return out;
}

}  // namespace

bvSetupCopyWidget::bvSetupCopyWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvSetupCopyWidget"));
    resize(449, 272);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_5"));
    auto *source = new QHBoxLayout;
    source->setSpacing(20);
    m_Labchannel = new QLabel(LoadStringFromID(808), this);
    m_Combchannel = new BvXPComboBox(this);
    m_Combchannel->setMinimumHeight(35);
    source->addWidget(m_Labchannel);
    source->addWidget(m_Combchannel);
    source->addStretch();
    column->addLayout(source);
    auto *dayHead = new QVBoxLayout;
    dayHead->setSpacing(10);
    dayHead->addWidget(new QLabel(LoadStringFromID(1644), this));
    m_BoxDayAll = twoStateBox(LoadStringFromID(795), this);
    dayHead->addWidget(m_BoxDayAll);
    auto *dayWidget = new QWidget(this);
    m_BoxDayLayout = new QHBoxLayout(dayWidget);
    m_BoxDayLayout->setSpacing(10);
    m_BoxDayLayout->setContentsMargins(0, 0, 0, 0);
    dayHead->addWidget(dayWidget);
    column->addLayout(dayHead);
    auto *channelHead = new QVBoxLayout;
    channelHead->setSpacing(10);
    channelHead->addWidget(new QLabel(LoadStringFromID(1643), this));
    m_BoxChannelAll = twoStateBox(LoadStringFromID(795), this);
    channelHead->addWidget(m_BoxChannelAll);
    auto *channelWidget = new QWidget(this);
    m_BoxChannelLayout = new QGridLayout(channelWidget);
    m_BoxChannelLayout->setContentsMargins(0, 0, 0, 0);
    channelHead->addWidget(channelWidget);
    column->addLayout(channelHead);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_BtnSave = new QPushButton(LoadStringFromID(757), this);
    m_BtnCancel = new QPushButton(LoadStringFromID(755), this);
    for (QPushButton *b : {m_BtnSave, m_BtnCancel}) {
        b->setMinimumSize(60, 30);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    connect(m_Combchannel, &QComboBox::currentTextChanged, this, &bvSetupCopyWidget::curItemChange);
    connect(m_BoxDayAll, &QCheckBox::stateChanged, this,
            [this](int state) { selectAll(state, m_nDayChecked, m_days.size() + 1, m_days); });
    connect(m_BoxChannelAll, &QCheckBox::stateChanged, this,
            [this](int state) { selectAll(state, m_nChannelChecked, m_channels.size(), m_channels); });
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    connect(m_BtnSave, &QPushButton::clicked, this, [this] {
        emit copyRequest(m_Combchannel->currentText(), checkedTexts(m_channels), checkedTexts(m_days));
        emit doneRequest(0, nullptr);
    });
}

void bvSetupCopyWidget::setDayItems(const QStringList &days)
{
    for (int i = days.size() - 1; i >= 0; --i) {
        QCheckBox *b = twoStateBox(days.at(i), this);
        m_BoxDayLayout->insertWidget(0, b);
        m_days.prepend(b);
        connect(b, &QCheckBox::stateChanged, this, &bvSetupCopyWidget::dayToggled);
    }
}

void bvSetupCopyWidget::setChannelItems(const QStringList &items, const QString &current, const QString &labelText)
{
    if (items.isEmpty())
        return;
    for (int i = 0; i < items.size(); ++i) {
        QCheckBox *b = twoStateBox(items.at(i), this);
        m_BoxChannelLayout->addWidget(b, i / 8, i % 8);
        m_channels.append(b);
        connect(b, &QCheckBox::stateChanged, this, &bvSetupCopyWidget::channelToggled);
    }
    m_Combchannel->clear();
    m_Combchannel->addItems(items);
    if (!current.isEmpty() && items.contains(current))
        m_Combchannel->setCurrentIndex(items.indexOf(current));
    if (!labelText.isEmpty())
        m_Labchannel->setText(labelText);
}

void bvSetupCopyWidget::DayChecked()
{
    m_nDayUnchecked = 0;
    for (QCheckBox *b : qAsConst(m_days))
        if (b->checkState() != Qt::Checked)
            ++m_nDayUnchecked;
}

void bvSetupCopyWidget::dayToggled(int state)
{
    follow(state, m_nDayChecked, m_days.size() + 1, m_BoxDayAll);
    curItemChange(m_Combchannel->currentText());
}

void bvSetupCopyWidget::channelToggled(int state)
{
    follow(state, m_nChannelChecked, m_channels.size(), m_BoxChannelAll);
}

void bvSetupCopyWidget::curItemChange(const QString &curItem)
{
    DayChecked();
    for (QCheckBox *b : qAsConst(m_channels)) {
        if (m_nDayUnchecked == 7) {
            b->setEnabled(false);
            m_BoxChannelAll->setEnabled(false);
            continue;
        }
        m_BoxChannelAll->setEnabled(true);
        b->setCheckState(Qt::Unchecked);
        b->setEnabled(true);
        if (b->text() == curItem)
            b->setEnabled(false);
    }
}

bvAlarmCopyWidget::bvAlarmCopyWidget(QWidget *parent) : Widget_DialogBase(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvAlarmCopyWidget"));
    resize(445, 170);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(10, 10, 10, 10);
    auto *source = new QHBoxLayout;
    source->setSpacing(20);
    m_plaChannel = new QLabel(LoadStringFromID(808), this);
    m_pComChannel = new BvXPComboBox(this);
    m_pComChannel->setMinimumSize(200, 35);
    source->addWidget(m_plaChannel);
    source->addWidget(m_pComChannel);
    source->addStretch();
    column->addLayout(source);
    m_pCBoxAll = twoStateBox(LoadStringFromID(795), this);
    column->addWidget(m_pCBoxAll);
    auto *boxes = new QWidget(this);
    m_pCBoxLayout = new QHBoxLayout(boxes);
    m_pCBoxLayout->setSpacing(10);
    m_pCBoxLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(boxes);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pBtnSave = new QPushButton(LoadStringFromID(757), this);
    m_pBtnCancel = new QPushButton(LoadStringFromID(755), this);
    for (QPushButton *b : {m_pBtnSave, m_pBtnCancel}) {
        b->setMinimumSize(60, 30);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(m_pComChannel, &QComboBox::currentTextChanged, this, &bvAlarmCopyWidget::curItemChange);
    connect(m_pCBoxAll, &QCheckBox::stateChanged, this,
            [this](int state) { selectAll(state, m_nItemChecked, m_items.size(), m_items); });
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
    connect(m_pBtnSave, &QPushButton::clicked, this, [this] {
        emit copyRequest(m_pComChannel->currentText(), checkedTexts(m_items));
        emit doneRequest(0, nullptr);
    });
}

void bvAlarmCopyWidget::setItems(const QStringList &items, const QString &current, const QString &labelText)
{
    if (items.isEmpty())
        return;
    for (int i = items.size() - 1; i >= 0; --i) {
        QCheckBox *b = twoStateBox(items.at(i), this);
        m_pCBoxLayout->insertWidget(0, b);
        m_items.prepend(b);
        connect(b, &QCheckBox::stateChanged, this,
                [this](int state) { follow(state, m_nItemChecked, m_items.size(), m_pCBoxAll); });
    }
    m_pComChannel->clear();
    m_pComChannel->addItems(items);
    m_pComChannel->setMinimumWidth(100);
    if (!current.isEmpty() && items.contains(current))
        m_pComChannel->setCurrentIndex(items.indexOf(current));
    if (!labelText.isEmpty())
        m_plaChannel->setText(labelText);
}

void bvAlarmCopyWidget::curItemChange(const QString &curItem)
{
    for (QCheckBox *b : qAsConst(m_items)) {
        b->setCheckState(Qt::Unchecked);
        b->setEnabled(true);
        if (b->text() == curItem)
            b->setEnabled(false);
    }
}
