/*
 * Edits one channel's settings at a time: m_rangeMap decides which rows appear and their limits,
 * and m_valueMap supplies the values put into them. Replies go through the two analysis methods
 * first, then updateRSDInterface builds the rows for a channel. What the user changes stays in the
 * widgets until saveRSDChannelConfig copies it into m_valueMap, so that copy has to happen before
 * the rows are rebuilt or the JSON is made. The keys "switch", "sensitivity" and "detection_type"
 * are matched by name in reading, showing, saving and writing, so a new setting needs a branch in
 * all four.
 */
#include "aisetup/bvSetupRSDWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

// The form is built first because everything after it uses the pointers that buildForm puts into
// Ui.
bvSetupRSDWidget::bvSetupRSDWidget(QWidget *parent) : BvRulePage(parent), ui(std::make_unique<Ui>())
{
    buildForm();
    initFrame();
    const Ui &f = *ui;
    setTexts({{f.m_LabRSDchannel, 1572}, {f.m_LabRSDenable, 75},     {f.m_LabSensitivity, 1625},
              {f.m_LabRSDdetectionType, 1554}, {f.m_BtnRSDsave, 224}, {f.m_BtnRSDrefresh, 1342}});
    f.m_LabRSDResHint->hide();
    connect(f.m_BtnRSDenable, &BvAlarmConfigBtn::statusChange, this, &bvSetupRSDWidget::setBtnstatus);
    // activated fires on a user's choice and not on changes made by code, so refilling the box in
    // updateRSDInterface does not come back here and save or rebuild again.
    connect(f.m_CombRSDchannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { currentChannelChange(ui->m_CombRSDchannel->itemText(i)); });
    connect(f.m_BtnRSDsave, &QPushButton::clicked, this, [this] {
        const QString shown = ui->m_CombRSDchannel->currentText();
        if (shown.isEmpty())
            return;
        // The widgets are copied into m_valueMap before the signal goes out, so a directly
        // connected slot already finds the new values there.
        saveRSDChannelConfig(shown);
        emit saveRSDReq();
    });
    connect(f.m_BtnRSDrefresh, &QPushButton::clicked, this, &bvSetupRSDWidget::refreshRSDReq);
}

bvSetupRSDWidget::~bvSetupRSDWidget()
{
    // The boxes are also children of this page. Deleting them here is no double delete, since each
    // one leaves its parent's child list as it dies, before the base destructor deletes the
    // remaining children.
    qDeleteAll(m_typeBoxes);
}

void bvSetupRSDWidget::buildForm()
{
    Ui &f = *ui;
    setObjectName(QStringLiteral("bvSetupRSDWidget"));
    resize(637, 462);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(15);
    auto label = [this](const char *name) {
        QLabel *l = formLabel(name);
        l->setMinimumWidth(100);
        l->setMaximumWidth(200);
        return l;
    };
    f.m_LabRSDchannel = label("m_LabRSDchannel");
    f.m_CombRSDchannel = formCombo("m_CombRSDchannel");
    grid->addWidget(f.m_LabRSDchannel, 0, 0);
    grid->addWidget(f.m_CombRSDchannel, 0, 1, Qt::AlignLeft);
    f.m_LabRSDenable = label("m_LabRSDenable");
    f.m_BtnRSDenable = formSwitch("m_BtnRSDenable");
    grid->addWidget(f.m_LabRSDenable, 1, 0);
    grid->addWidget(f.m_BtnRSDenable, 1, 1, Qt::AlignLeft);
    f.m_LabSensitivity = label("m_LabSensitivity");
    f.m_HSliderSensitivity = new QSlider(Qt::Horizontal, this);
    f.m_HSliderSensitivity->setObjectName(QStringLiteral("m_HSliderSensitivity"));
    f.m_HSliderSensitivity->setMaximumWidth(290);
    grid->addWidget(f.m_LabSensitivity, 2, 0);
    grid->addWidget(f.m_HSliderSensitivity, 2, 1);
    // The type boxes get a grid of their own, spanning both columns of row 3, so their number can
    // vary by channel without moving the rows of the outer grid.
    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setVerticalSpacing(15);
    f.m_LabRSDdetectionType = label("m_LabRSDdetectionType");
    f.gridLayout->addWidget(f.m_LabRSDdetectionType, 0, 0);
    grid->addLayout(f.gridLayout, 3, 0, 1, 2);

    auto *column = new QVBoxLayout;
    column->addLayout(grid);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabRSDResHint = formLabel("m_LabRSDResHint");
    hintRow->addWidget(f.m_LabRSDResHint);
    f.hintSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    column->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    f.m_BtnRSDsave = formButton("m_BtnRSDsave", QSize(60, 25));
    f.m_BtnRSDrefresh = formButton("m_BtnRSDrefresh", QSize(60, 25));
    buttons->addWidget(f.m_BtnRSDsave);
    buttons->addWidget(f.m_BtnRSDrefresh);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
    auto *page = new QHBoxLayout(this);
    page->addLayout(column);
    page->addStretch();
}

void bvSetupRSDWidget::analysisRSDRange(const QJsonObject &reply)
{
    readRange(reply);
}

void bvSetupRSDWidget::analysisRSDData(const QJsonObject &reply)
{
    // The stored types, bool, int and QStringList, are the ones updateRSDInterface reads back. A
    // JSON value of another kind falls to its default: a sensitivity sent as the string "50"
    // becomes 0.
    readValues(reply, [](const QString &k, const QJsonValue &v) -> std::optional<QVariant> {
        if (k == QLatin1String("switch"))
            return v.toBool();
        if (k == QLatin1String("sensitivity"))
            return v.toInt();
        if (k == QLatin1String("detection_type")) {
            QStringList types;
            for (const QJsonValue &t : v.toArray())
                types << t.toString();
            return types;
        }
        return std::nullopt;
    });
}

void bvSetupRSDWidget::hideWidget()
{
    const Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_LabRSDchannel, f.m_CombRSDchannel, f.m_LabRSDenable, f.m_BtnRSDenable,
                                                        f.m_LabSensitivity, f.m_HSliderSensitivity, f.m_LabRSDdetectionType,
                                                        f.m_LabRSDResHint})
        w->hide();
    // The boxes belong to one channel's Range and are made anew on each update. The list must be
    // cleared with them, because setBtnstatus and saveRSDChannelConfig walk it and would otherwise
    // follow dangling pointers.
    qDeleteAll(m_typeBoxes);
    m_typeBoxes.clear();
}

void bvSetupRSDWidget::updateRSDInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabRSDResHint, f.hintSpacer, 1147);
        return;
    }
    // From here on m_curChannel is used, not name.
    chooseChannel(name);
    f.m_LabRSDchannel->show();
    f.m_CombRSDchannel->clear();
    f.m_CombRSDchannel->addItems(m_rangeMap.keys());
    f.m_CombRSDchannel->setCurrentIndex(f.m_CombRSDchannel->findText(m_curChannel, Qt::MatchExactly));
    f.m_CombRSDchannel->show();
    f.m_BtnRSDsave->show();
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QVariant v = value.value(it.key());
        if (it.key() == QLatin1String("detection_type")) {
            f.m_LabRSDdetectionType->show();
            // The names sit two levels deep, as in {"items": {"items": ["a", "b"]}}. A missing
            // level yields an empty array, so the label appears without boxes.
            const QJsonArray types = it->value(QStringLiteral("items")).toObject().value(QStringLiteral("items")).toArray();
            const QStringList checked = v.toStringList();
            for (int i = 0; i < types.size(); ++i) {
                auto *box = new QCheckBox(types.at(i).toString(), this);
                box->setChecked(checked.contains(box->text()));
                m_typeBoxes.append(box);
                f.gridLayout->addWidget(box, i, 1);
            }
            setBtnstatus(f.m_BtnRSDenable->isEnabled());
        } else if (it.key() == QLatin1String("sensitivity")) {
            // The limits go in before the value because a slider clamps to its current range. With
            // a Range of 0 to 200 and a stored 150, setting the value first on a new slider (0 to
            // 99) would leave 99.
            f.m_HSliderSensitivity->setMinimum(it->value(QStringLiteral("min")).toInt());
            f.m_HSliderSensitivity->setMaximum(it->value(QStringLiteral("max")).toInt());
            f.m_HSliderSensitivity->setValue(v.toInt());
            f.m_LabSensitivity->show();
            f.m_HSliderSensitivity->show();
        } else if (it.key() == QLatin1String("switch")) {
            f.m_BtnRSDenable->setBtnStatus(v.toBool());
            f.m_BtnRSDenable->show();
            f.m_LabRSDenable->show();
            setBtnstatus(v.toBool());
        }
    }
    update();
}

// The switch itself is left alone, so the user can turn the rule on again.
void bvSetupRSDWidget::setBtnstatus(bool status)
{
    ui->m_HSliderSensitivity->setEnabled(status);
    for (QCheckBox *box : qAsConst(m_typeBoxes))
        box->setEnabled(status);
}

// The widgets hold just the shown channel, so name has to be that channel. Only keys already in
// its value entry are overwritten; none are added, and an unknown or empty channel is left as it
// is.
void bvSetupRSDWidget::saveRSDChannelConfig(const QString &name)
{
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (it.key() == QLatin1String("switch"))
            *it = ui->m_BtnRSDenable->getBtnStatus();
        else if (it.key() == QLatin1String("sensitivity"))
            *it = ui->m_HSliderSensitivity->value();
        else if (it.key() == QLatin1String("detection_type")) {
            // The list is rebuilt from the boxes, in Range order. With "b" and "x" stored and "a"
            // and "b" offered, only "b" has a ticked box, so "x" is dropped on saving.
            QStringList types;
            for (QCheckBox *box : qAsConst(m_typeBoxes))
                if (box->isChecked())
                    types << box->text();
            *it = types;
        }
    }
}

void bvSetupRSDWidget::currentChannelChange(const QString &curChannel)
{
    // Saving comes first: the update deletes the type boxes and reloads the slider and switch,
    // which would lose the edits of the channel being left.
    saveRSDChannelConfig(m_curChannel);
    updateRSDInterface(curChannel);
}

QJsonObject bvSetupRSDWidget::getJsonObject() const
{
    // Works from stored values and never looks at the widgets, so unsaved edits are not included.
    return writeValues([](const QString &k, const QVariant &v) -> std::optional<QJsonValue> {
        if (k == QLatin1String("switch"))
            return v.toBool();
        if (k == QLatin1String("sensitivity"))
            return v.toInt();
        if (k == QLatin1String("detection_type"))
            return QJsonArray::fromStringList(v.toStringList());
        return std::nullopt;
    });
}

void bvSetupRSDWidget::refreshTimeOut()
{
    // hideWidget also hides the hint label, so the hint has to be shown after it.
    hideWidget();
    showHint(ui->m_LabRSDResHint, ui->hintSpacer, 378);
}
