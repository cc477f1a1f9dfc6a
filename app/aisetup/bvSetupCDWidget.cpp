#include "aisetup/bvSetupCDWidget.h"

#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The detection range's device words and their UI texts.
QString rangeModeText(const QString &word)
{
    if (word == QLatin1String("FullScreen"))
        return LoadStringFromID(1624);
    if (word == QLatin1String("Customize"))
        return LoadStringFromID(1061);
    return word;
}

const char *const kCrowdIntegers[] = {"max_detection_num", "min_pixel", "max_pixel", "sensitivity", "max_pro_time"};

bool isCrowdInteger(const QString &key)
{
    for (const char *k : kCrowdIntegers)
        if (key == QLatin1String(k))
            return true;
    return false;
}

}  // namespace

bvSetupCDWidget::bvSetupCDWidget(QWidget *parent) : BvAreaPage(8, parent), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

bvSetupCDWidget::~bvSetupCDWidget() = default;

void bvSetupCDWidget::buildForm()
{
    Ui &f = *ui;
    resize(783, 676);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    grid->setContentsMargins(0, 0, 0, 6);
    auto row = [&](int r, QLabel *l, bool span, std::initializer_list<QWidget *> controls, bool spacer) {
        grid->addWidget(l, r, 0, 1, span ? 3 : 1);
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        for (QWidget *c : controls)
            line->addWidget(c, 0, Qt::AlignLeft);
        if (spacer) {
            auto *s = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
            line->addItem(s);
            f.rowSpacers.insert(r, s);
        }
        grid->addLayout(line, r, 3);
    };
    f.m_LabChannel_3 = formLabel("m_LabChannel_3");
    f.m_ComboxChannel_3 = formCombo("m_ComboxChannel_3");
    row(0, f.m_LabChannel_3, false, {f.m_ComboxChannel_3}, true);
    f.m_LabCDEnable = formLabel("m_LabCDEnable");
    f.m_BtnCDEnable = formSwitch("m_BtnCDEnable");
    row(1, f.m_LabCDEnable, false, {f.m_BtnCDEnable}, false);
    f.m_LabCDSensitivity = formLabel("m_LabCDSensitivity");
    f.m_ComboxCDSensitivity = formCombo("m_ComboxCDSensitivity");
    row(2, f.m_LabCDSensitivity, false, {f.m_ComboxCDSensitivity}, true);
    f.m_LabDMarking_3 = formLabel("m_LabDMarking_3");
    f.m_BtnDMaking_3 = formSwitch("m_BtnDMaking_3");
    row(3, f.m_LabDMarking_3, true, {f.m_BtnDMaking_3}, false);
    const struct
    {
        int row;
        const char *label, *spin, *hint;
        QLabel **l;
        QSpinBox **s;
        QLabel **h;
        bool span;
    } spins[] = {{4, "m_LabMinpixel", "m_SpinBoxMinpix", "m_LabMinScope", &f.m_LabMinpixel, &f.m_SpinBoxMinpix, &f.m_LabMinScope, false},
                 {5, "m_LabMaxpixel", "m_SpinBoxMaxpix", "m_LabMaxScope", &f.m_LabMaxpixel, &f.m_SpinBoxMaxpix, &f.m_LabMaxScope, false},
                 {6, "m_LabDTypenumber", "m_spinBoxDType", "m_LabMaxDetectScope", &f.m_LabDTypenumber, &f.m_spinBoxDType,
                  &f.m_LabMaxDetectScope, true},
                 {7, "m_LabMaxPro", "m_spinBoxMaxTime", "m_LabMaxProScope", &f.m_LabMaxPro, &f.m_spinBoxMaxTime, &f.m_LabMaxProScope, false}};
    for (const auto &s : spins) {
        *s.l = formLabel(s.label);
        *s.s = formSpin(s.spin);
        *s.h = formLabel(s.hint);
        row(s.row, *s.l, s.span, {*s.s, *s.h}, true);
    }
    f.m_LabDTyperange = formLabel("m_LabDTyperange");
    f.m_ComboxDTyperange = formCombo("m_ComboxDTyperange");
    row(8, f.m_LabDTyperange, true, {f.m_ComboxDTyperange}, true);
    f.m_LabRuleNumber = formLabel("m_LabRuleNumber");
    f.m_ComboxRuleNumber = formCombo("m_ComboxRuleNumber");
    row(9, f.m_LabRuleNumber, false, {f.m_ComboxRuleNumber}, true);
    f.m_LabRuleSwitch = formLabel("m_LabRuleSwitch");
    f.m_BtnRuleSwitch = formSwitch("m_BtnRuleSwitch");
    row(10, f.m_LabRuleSwitch, false, {f.m_BtnRuleSwitch}, false);

    auto *controls = new QVBoxLayout;
    controls->setObjectName(QStringLiteral("verticalLayout_3"));
    controls->setSpacing(0);
    controls->addLayout(grid);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabResHint_3 = formLabel("m_LabResHint_3");
    f.m_LabResHint_3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hintRow->addWidget(f.m_LabResHint_3);
    f.hintSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    hintRow->addItem(f.hintSpacer);
    controls->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 0, 10);
    f.m_BtnSave_3 = formButton("m_BtnSave_3", QSize(60, 25));
    f.m_BtnRefresh_3 = formButton("m_BtnRefresh_3", QSize(60, 25));
    for (QPushButton *b : {f.m_BtnSave_3, f.m_BtnRefresh_3}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    controls->addLayout(buttons);
    f.bottomSpacer = new QSpacerItem(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding);
    controls->addItem(f.bottomSpacer);

    auto *deleteColumn = new QVBoxLayout;
    f.hLayout_deleteButton_3 = new QHBoxLayout;
    f.hLayout_deleteButton_3->setObjectName(QStringLiteral("hLayout_deleteButton_3"));
    f.hLayout_deleteButton_3->setSpacing(20);
    f.hLayout_deleteButton_3->setSizeConstraint(QLayout::SetMinimumSize);
    f.hLayout_deleteButton_3->setContentsMargins(30, 276, 30, 0);
    f.m_BtnDelete_3 = formButton("m_BtnDelete_3", QSize(80, 30));
    f.m_BtnDeleteAll_3 = formButton("m_BtnDeleteAll_3", QSize(80, 30));
    for (QPushButton *b : {f.m_BtnDelete_3, f.m_BtnDeleteAll_3}) {
        b->setFixedSize(80, 30);
        f.hLayout_deleteButton_3->addWidget(b);
    }
    deleteColumn->addLayout(f.hLayout_deleteButton_3);
    deleteColumn->addStretch();

    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout"));
    page->setContentsMargins(9, 9, 9, 9);
    page->addLayout(controls);
    page->addLayout(deleteColumn);
    page->addStretch(1);
}

void bvSetupCDWidget::init()
{
    initFrame();
    setMouseTracking(true);
    const Ui &f = *ui;
    setTexts({{f.m_LabChannel_3, 1572},  {f.m_LabCDEnable, 75},     {f.m_LabCDSensitivity, 1625},
              {f.m_LabDMarking_3, 1594}, {f.m_LabMinpixel, 1601},   {f.m_LabMaxpixel, 1602},
              {f.m_LabDTypenumber, 1912}, {f.m_LabMaxPro, 1913},    {f.m_LabDTyperange, 1605},
              {f.m_LabRuleNumber, 1631}, {f.m_LabRuleSwitch, 1632}, {f.m_BtnSave_3, 224},
              {f.m_BtnRefresh_3, 1342},  {f.m_BtnDelete_3, 54},     {f.m_BtnDeleteAll_3, 1613}});
}

void bvSetupCDWidget::createConnect()
{
    const Ui &f = *ui;
    connect(f.m_BtnCDEnable, &BvAlarmConfigBtn::statusChange, this, &bvSetupCDWidget::setBtnstatus);
    connect(f.m_ComboxChannel_3, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { currentChannelChange(ui->m_ComboxChannel_3->itemText(index)); });
    connect(f.m_ComboxDTyperange, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ChangeMode(ui->m_ComboxDTyperange->itemText(index)); });
    connect(f.m_BtnSave_3, &QPushButton::clicked, this, [this] {
        saveCDChannelConfig(m_curChannel);
        emit saveCDReq();
    });
    connect(f.m_BtnDelete_3, &QPushButton::clicked, this, [this] {
        if (m_bSelected)
            deleteRect();
    });
    connect(f.m_BtnDeleteAll_3, &QPushButton::clicked, this, &bvSetupCDWidget::deleteRect);
    connect(f.m_BtnRefresh_3, &QPushButton::clicked, this, &bvSetupCDWidget::refreshCdReq);
}

void bvSetupCDWidget::setPixmap(const QPixmap &picture)
{
    takePicture(picture, ui->hLayout_deleteButton_3);
}

void bvSetupCDWidget::changeLayout()
{
    placeDeleteRow(ui->hLayout_deleteButton_3, m_pixmap);
}

void bvSetupCDWidget::analysisCDRange(const QJsonObject &reply)
{
    readRange(reply);
}

void bvSetupCDWidget::analysisCDData(const QJsonObject &reply)
{
    readValues(reply, [](const QString &k, const QJsonValue &v) -> std::optional<QVariant> {
        if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
            return v.toBool();
        if (isCrowdInteger(k))
            return v.toInt();
        if (k == QLatin1String("detection_range"))
            return v.toString();
        if (k == QLatin1String("rule_info"))
            return v.toObject().value(QStringLiteral("rule_number1")).toObject();
        return std::nullopt;
    });
}

void bvSetupCDWidget::hideWidget()
{
    Ui &f = *ui;
    hideForm(f.m_BtnRefresh_3, f.rowSpacers, f.hintSpacer);
}

void bvSetupCDWidget::updateCDInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    if (m_rangeMap.isEmpty()) {
        f.bottomSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding);
        showHint(f.m_LabResHint_3, f.hintSpacer, 1147);
        return;
    }
    resetSelection();
    // A polygon being placed ends with the channel it was placed on.
    endEdit();
    m_pixmap = placeholder();
    placeDeleteRow(f.hLayout_deleteButton_3, m_pixmap);
    chooseChannel(name);
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);

    auto showRow = [&](int row) {
        if (QSpacerItem *s = f.rowSpacers.value(row))
            s->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    };
    f.m_LabChannel_3->show();
    showRow(0);
    f.m_ComboxChannel_3->clear();
    f.m_ComboxChannel_3->addItems(m_rangeMap.keys());
    const int at = f.m_ComboxChannel_3->findText(m_curChannel, Qt::MatchExactly);
    f.m_ComboxChannel_3->setCurrentIndex(at >= 0 ? at : 0);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_ComboxChannel_3, f.m_BtnSave_3, f.m_BtnDelete_3, f.m_BtnDeleteAll_3})
        w->show();
    f.hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);

    const struct
    {
        const char *key;
        int row;
        QLabel *label;
        QSpinBox *spin;
        QLabel *hint;
    } spins[] = {{"min_pixel", 4, f.m_LabMinpixel, f.m_SpinBoxMinpix, f.m_LabMinScope},
                 {"max_pixel", 5, f.m_LabMaxpixel, f.m_SpinBoxMaxpix, f.m_LabMaxScope},
                 {"max_detection_num", 6, f.m_LabDTypenumber, f.m_spinBoxDType, f.m_LabMaxDetectScope},
                 {"max_pro_time", 7, f.m_LabMaxPro, f.m_spinBoxMaxTime, f.m_LabMaxProScope}};
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QString &k = it.key();
        const QJsonObject &d = it.value();
        const QVariant v = value.value(k);
        if (k == QLatin1String("switch")) {
            f.m_LabCDEnable->show();
            f.m_BtnCDEnable->show();
            f.m_BtnCDEnable->setBtnStatus(v.toBool());
            setBtnstatus(v.toBool());
        } else if (k == QLatin1String("rule_info")) {
            f.m_LabRuleSwitch->show();
            f.m_BtnRuleSwitch->show();
            f.m_BtnRuleSwitch->setBtnStatus(v.toJsonObject().value(QStringLiteral("rule_switch")).toBool());
            f.m_ComboxRuleNumber->clear();
            f.m_ComboxRuleNumber->addItem(QStringLiteral("1"));
            f.m_LabRuleNumber->show();
            f.m_ComboxRuleNumber->show();
            showRow(9);
        } else if (k == QLatin1String("iva_lines")) {
            f.m_LabDMarking_3->show();
            f.m_BtnDMaking_3->show();
            f.m_BtnDMaking_3->setBtnStatus(v.toBool());
        } else if (k == QLatin1String("sensitivity")) {
            f.m_ComboxCDSensitivity->clear();
            for (const QJsonValue &item : d.value(QStringLiteral("items")).toArray())
                f.m_ComboxCDSensitivity->addItem(QString::number(item.toInt()));
            const int pick = f.m_ComboxCDSensitivity->findText(QString::number(v.toInt()), Qt::MatchExactly);
            f.m_ComboxCDSensitivity->setCurrentIndex(pick >= 0 ? pick : (f.m_ComboxCDSensitivity->count() ? 0 : -1));
            f.m_LabCDSensitivity->show();
            f.m_ComboxCDSensitivity->show();
            showRow(2);
        } else if (k == QLatin1String("detection_range")) {
            f.m_ComboxDTyperange->clear();
            int pick = 0;
            const QJsonArray items = d.value(QStringLiteral("items")).toArray();
            for (int i = 0; i < items.size(); ++i) {
                f.m_ComboxDTyperange->addItem(rangeModeText(items.at(i).toString()));
                if (items.at(i).toString() == v.toString())
                    pick = i;
            }
            f.m_ComboxDTyperange->setCurrentIndex(items.isEmpty() ? -1 : pick);
            f.m_LabDTyperange->show();
            f.m_ComboxDTyperange->show();
            showRow(8);
        } else {
            for (const auto &s : spins)
                if (k == QLatin1String(s.key)) {
                    fillRange(s.spin, s.hint, d, v.toInt());
                    s.label->show();
                    s.spin->show();
                    s.hint->show();
                    showRow(s.row);
                }
        }
    }
    ChangeMode(f.m_ComboxDTyperange->currentText());
    if (layout())
        layout()->invalidate();
    update();
    emit channelChange(m_curChannel);
}

void bvSetupCDWidget::ChangeMode(const QString &Mode)
{
    const Ui &f = *ui;
    const bool whole = Mode == LoadStringFromID(1624);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_LabRuleNumber, f.m_ComboxRuleNumber, f.m_LabRuleSwitch,
                                                        f.m_BtnRuleSwitch, f.m_BtnDelete_3, f.m_BtnDeleteAll_3})
        w->setVisible(!whole);
    update();
}

void bvSetupCDWidget::setBtnstatus(bool status)
{
    const Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_ComboxCDSensitivity, f.m_ComboxDTyperange, f.m_ComboxRuleNumber,
                                                        f.m_SpinBoxMinpix, f.m_SpinBoxMaxpix, f.m_spinBoxDType,
                                                        f.m_spinBoxMaxTime, f.m_BtnDMaking_3, f.m_BtnRuleSwitch})
        w->setEnabled(status);
}

void bvSetupCDWidget::currentChannelChange(const QString &curChannel)
{
    saveCDChannelConfig(m_curChannel);
    updateCDInterface(curChannel);
}

void bvSetupCDWidget::saveCDChannelConfig(const QString &name)
{
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return;
    const Ui &f = *ui;
    for (auto it = found->begin(); it != found->end(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("switch"))
            *it = f.m_BtnCDEnable->getBtnStatus();
        else if (k == QLatin1String("iva_lines"))
            *it = f.m_BtnDMaking_3->getBtnStatus();
        else if (k == QLatin1String("rule_info")) {
            QJsonObject rule = it->toJsonObject();
            rule.insert(QStringLiteral("rule_switch"), f.m_BtnRuleSwitch->getBtnStatus());
            *it = rule;
        } else if (k == QLatin1String("sensitivity"))
            *it = f.m_ComboxCDSensitivity->currentText().toInt();
        else if (k == QLatin1String("detection_range"))
            *it = f.m_ComboxDTyperange->currentText() == LoadStringFromID(1624) ? QStringLiteral("FullScreen")
                                                                                : QStringLiteral("Customize");
        else if (k == QLatin1String("min_pixel"))
            *it = f.m_SpinBoxMinpix->value();
        else if (k == QLatin1String("max_pixel"))
            *it = f.m_SpinBoxMaxpix->value();
        else if (k == QLatin1String("max_detection_num"))
            *it = f.m_spinBoxDType->value();
        else if (k == QLatin1String("max_pro_time"))
            *it = f.m_spinBoxMaxTime->value();
    }
}

QJsonObject bvSetupCDWidget::getJsonObject() const
{
    return writeValues([](const QString &k, const QVariant &v) -> std::optional<QJsonValue> {
        if (k == QLatin1String("switch") || k == QLatin1String("iva_lines"))
            return v.toBool();
        if (isCrowdInteger(k))
            return v.toInt();
        if (k == QLatin1String("detection_range"))
            return v.toString();
        if (k == QLatin1String("rule_info"))
            return sentSingleRule(v, 8);
        return std::nullopt;
    });
}

void bvSetupCDWidget::refreshTimeOut()
{
    hideWidget();
    showHint(ui->m_LabResHint_3, ui->hintSpacer, 378);
}
