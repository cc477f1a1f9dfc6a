/*
 * Shows and edits the heat map settings of one channel at a time. Device replies are read into
 * range and value maps; updateHMInterface then shows a row for each known key in the channel's
 * range entry and fills it from the value entry. Control states go back into the value map only
 * through saveHMChannelConfig, so that call has to come before getJsonObject or a change of
 * channel. The area's corners share the "rule_info" value with the rule switch, and saving must
 * leave them as they are.
 */
#include "aisetup/bvSetupHMWidget.h"

#include "base/XmlLanguage.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// The order matters: the Ui pointers are null until buildForm sets them, and both init and
// createConnect use them.
bvSetupHMWidget::bvSetupHMWidget(QWidget *parent) : BvAreaPage(4, parent), ui(std::make_unique<Ui>())
{
    buildForm();
    init();
    createConnect();
}

// Destroying ui frees only the struct of pointers. The widgets and layouts belong to the page
// through Qt's parent tree.
bvSetupHMWidget::~bvSetupHMWidget() = default;

void bvSetupHMWidget::buildForm()
{
    Ui &f = *ui;
    setWindowTitle(QStringLiteral("Form"));
    resize(508, 501);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(25);
    grid->setVerticalSpacing(20);
    // The spacer is handed back through a reference because it is no widget and cannot be hidden.
    // hideWidget and updateHMInterface need the pointer to shrink and widen it.
    auto comboRow = [&](int r, QLabel *l, BvXPComboBox *c, QSpacerItem *&spacer) {
        c->setMinimumSize(120, 35);
        grid->addWidget(l, r, 0);
        auto *line = new QHBoxLayout;
        line->addWidget(c);
        spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        line->addItem(spacer);
        grid->addLayout(line, r, 1);
    };
    f.m_LabHMchannel = formLabel("m_LabHMchannel");
    f.m_CombHMchannel = formCombo("m_CombHMchannel");
    comboRow(0, f.m_LabHMchannel, f.m_CombHMchannel, f.channelSpacer);
    f.m_LabHMenable = formLabel("m_LabHMenable");
    f.m_BtnHMenable = formSwitch("m_BtnHMenable");
    grid->addWidget(f.m_LabHMenable, 1, 0);
    grid->addWidget(f.m_BtnHMenable, 1, 1);
    f.m_LabHMruleNumber = formLabel("m_LabHMruleNumber");
    f.m_CombHMruleNumber = formCombo("m_CombHMruleNumber");
    comboRow(2, f.m_LabHMruleNumber, f.m_CombHMruleNumber, f.ruleNumberSpacer);
    f.m_LabHMruleSwitch = formLabel("m_LabHMruleSwitch");
    f.m_BtnHMruleSwitch = formSwitch("m_BtnHMruleSwitch");
    grid->addWidget(f.m_LabHMruleSwitch, 3, 0);
    grid->addWidget(f.m_BtnHMruleSwitch, 3, 1);

    auto *controls = new QVBoxLayout;
    controls->setObjectName(QStringLiteral("verticalLayout_2"));
    controls->setSpacing(0);
    // The -1 leaves the right margin at the default of the widget style.
    controls->setContentsMargins(20, 15, -1, 20);
    controls->addLayout(grid);
    auto *hintRow = new QHBoxLayout;
    hintRow->setObjectName(QStringLiteral("horizontalLayout_12"));
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabHMResHint = formLabel("m_LabHMResHint");
    hintRow->addWidget(f.m_LabHMResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    controls->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_11"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 0, 0);
    f.m_BtnHMsave = formButton("m_BtnHMsave", QSize(60, 35));
    f.m_BtnHMrefresh = formButton("m_BtnHMrefresh", QSize(60, 35));
    buttons->addWidget(f.m_BtnHMsave);
    buttons->addWidget(f.m_BtnHMrefresh);
    buttons->addStretch();
    controls->addLayout(buttons);
    controls->addStretch(1);

    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->setObjectName(QStringLiteral("verticalLayout"));
    f.Layout_deleteButton = new QHBoxLayout;
    f.Layout_deleteButton->setObjectName(QStringLiteral("Layout_deleteButton"));
    f.Layout_deleteButton->setSpacing(20);
    // The top margin is only a starting value: init passes this row to placeDeleteRow, and so does
    // each change of picture.
    f.Layout_deleteButton->setContentsMargins(30, 276, 30, 0);
    f.m_BtnDelete = formButton("m_BtnDelete", QSize(80, 30));
    f.m_BtnDelete->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.m_BtnDeleteAll = formButton("m_BtnDeleteAll", QSize(80, 30));
    // Two buttons of 80 and the spacing of 20 make 180, the number paintEvent uses to centre the
    // picture over them. A picture 400 wide starts (400 - 180) / 2 = 110 pixels left of the Delete
    // button. Change the sizes here and that number together.
    for (QPushButton *b : {f.m_BtnDelete, f.m_BtnDeleteAll}) {
        b->setFixedSize(80, 30);
        f.Layout_deleteButton->addWidget(b);
    }
    f.m_BtnDelete->setText(QStringLiteral("Delete"));
    f.m_BtnDeleteAll->setText(QStringLiteral("Delete All"));
    pictureColumn->addLayout(f.Layout_deleteButton);
    pictureColumn->addStretch();

    auto *page = new QHBoxLayout(this);
    page->setObjectName(QStringLiteral("horizontalLayout_2"));
    page->setSpacing(30);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(controls);
    page->addLayout(pictureColumn);
    page->addItem(new QSpacerItem(311, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Index 2 is the spacer, after the controls (0) and the picture column (1). It takes the spare
    // width, so the other two are not stretched.
    page->setStretch(2, 1);
}

void bvSetupHMWidget::init()
{
    initFrame();
    placeDeleteRow(ui->Layout_deleteButton, m_pixmap);
    const Ui &f = *ui;
    setTexts({{f.m_LabHMchannel, 1572}, {f.m_LabHMenable, 75},  {f.m_LabHMruleNumber, 1631}, {f.m_LabHMruleSwitch, 1632},
              {f.m_BtnHMsave, 224},     {f.m_BtnHMrefresh, 1342}, {f.m_BtnDelete, 54},        {f.m_BtnDeleteAll, 1613}});
    // Moves arrive without a pressed button: the next corner follows the mouse while placing.
    setMouseTracking(true);
}

void bvSetupHMWidget::createConnect()
{
    const Ui &f = *ui;
    connect(f.m_BtnHMenable, &BvAlarmConfigBtn::statusChange, this, &bvSetupHMWidget::setBtnstatus);
    // activated is sent only for a choice made by the user. Refilling the box in updateHMInterface
    // therefore does not come back here and start another change of channel.
    connect(f.m_CombHMchannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { currentChannelChange(ui->m_CombHMchannel->itemText(index)); });
    connect(f.m_BtnDelete, &QPushButton::clicked, this, [this] {
        if (m_bSelected)
            deleteRect();
    });
    // One area only: Delete All clears it whether ticked or not.
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &bvSetupHMWidget::deleteRect);
    // The control states are stored before the signal goes out, so a receiver that calls
    // getJsonObject gets what the page shows.
    connect(f.m_BtnHMsave, &QPushButton::clicked, this, [this] {
        saveHMChannelConfig(m_curChannel);
        emit saveHMapReq();
    });
    connect(f.m_BtnHMrefresh, &QPushButton::clicked, this, &bvSetupHMWidget::refreshHMReq);
}

// The delete row is placed anew because the picture may differ in size from the one before.
void bvSetupHMWidget::setPixmap(const QPixmap &picture)
{
    m_pixmap = picture;
    placeDeleteRow(ui->Layout_deleteButton, m_pixmap);
    updatePicture();
}

// Greys out the rule controls while the channel's main switch is off. The channel box and the
// buttons stay usable.
void bvSetupHMWidget::setBtnstatus(bool status)
{
    ui->m_CombHMruleNumber->setEnabled(status);
    ui->m_BtnHMruleSwitch->setEnable(status);
}

void bvSetupHMWidget::analysisHMRange(const QJsonObject &reply)
{
    readRange(reply);
}

void bvSetupHMWidget::analysisHMData(const QJsonObject &reply)
{
    // "rule_info" is stored without its "rule_number1" level: {"rule_number1": {"rule_switch":
    // true}} is kept as {"rule_switch": true}. The drawing and saving code reads the rule directly
    // at that level. Other keys answer nullopt.
    readValues(reply, [](const QString &k, const QJsonValue &v) -> std::optional<QVariant> {
        if (k == QLatin1String("switch"))
            return v.toBool();
        if (k == QLatin1String("rule_info"))
            return v.toObject().value(QStringLiteral("rule_number1")).toObject();
        return std::nullopt;
    });
}

// The refresh button is left out of the list, so the user can still ask again when nothing else is
// shown.
void bvSetupHMWidget::hideWidget()
{
    Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_LabHMchannel, f.m_LabHMenable, f.m_LabHMResHint, f.m_LabHMruleNumber,
                                                        f.m_LabHMruleSwitch, f.m_CombHMchannel, f.m_CombHMruleNumber,
                                                        f.m_BtnHMenable, f.m_BtnHMruleSwitch, f.m_BtnHMsave, f.m_BtnDelete,
                                                        f.m_BtnDeleteAll})
        w->hide();
    // A spacer has no hide(), so it is shrunk to nothing; otherwise hidden rows would still take
    // up room.
    for (QSpacerItem *s : {f.channelSpacer, f.hintSpacer, f.ruleNumberSpacer})
        s->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void bvSetupHMWidget::updateHMInterface(const QString &name)
{
    Ui &f = *ui;
    hideWidget();
    // Without a range there is nothing to show: only the hint appears, and channelChange is not
    // sent.
    if (m_rangeMap.isEmpty()) {
        showHint(f.m_LabHMResHint, f.hintSpacer, 1147);
        return;
    }
    resetSelection();
    // An area being placed ends with the channel it was placed on.
    endEdit();
    // The old picture belongs to the previous channel, so a placeholder stands in until setPixmap
    // brings another.
    m_pixmap = placeholder();
    placeDeleteRow(f.Layout_deleteButton, m_pixmap);
    chooseChannel(name);
    // Read after chooseChannel, so that both entries belong to the channel now in m_curChannel.
    const RangeEntry range = m_rangeMap.value(m_curChannel);
    const ValueEntry value = m_valueMap.value(m_curChannel);

    f.m_LabHMchannel->show();
    f.channelSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.m_CombHMchannel->clear();
    f.m_CombHMchannel->addItems(m_rangeMap.keys());
    const int at = f.m_CombHMchannel->findText(m_curChannel, Qt::MatchExactly);
    f.m_CombHMchannel->setCurrentIndex(at >= 0 ? at : 0);
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombHMchannel, f.m_BtnHMsave, f.m_BtnDelete, f.m_BtnDeleteAll})
        w->show();
    // The range decides which rows appear. A key without a value gives an invalid QVariant, which
    // reads as off.
    for (auto it = range.begin(); it != range.end(); ++it) {
        const QVariant v = value.value(it.key());
        if (it.key() == QLatin1String("switch")) {
            f.m_LabHMenable->show();
            f.m_BtnHMenable->show();
            f.m_BtnHMenable->setBtnStatus(v.toBool());
            setBtnstatus(v.toBool());
        } else if (it.key() == QLatin1String("rule_info")) {
            f.m_LabHMruleSwitch->show();
            f.m_BtnHMruleSwitch->show();
            f.m_BtnHMruleSwitch->setBtnStatus(v.toJsonObject().value(QStringLiteral("rule_switch")).toBool());
            f.m_CombHMruleNumber->clear();
            f.m_CombHMruleNumber->addItem(QStringLiteral("1"));
            f.m_LabHMruleNumber->show();
            f.m_CombHMruleNumber->show();
            f.ruleNumberSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
    }
    // Changing a spacer's size does not tell its layout, so the cached sizes have to be dropped by
    // hand.
    if (layout())
        layout()->invalidate();
    update();
    // Sent last, when the form and m_curChannel already stand for the new channel.
    emit channelChange(m_curChannel);
}

void bvSetupHMWidget::currentChannelChange(const QString &curChannel)
{
    // Must run first: updateHMInterface overwrites the controls, and m_curChannel still names the
    // channel they belong to.
    saveHMChannelConfig(m_curChannel);
    updateHMInterface(curChannel);
}

// Only keys already in the entry are written, so the page does not send settings the device never
// reported. An unknown or empty channel is left alone.
void bvSetupHMWidget::saveHMChannelConfig(const QString &name)
{
    auto found = m_valueMap.find(name);
    if (found == m_valueMap.end() || found->isEmpty())
        return;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (it.key() == QLatin1String("switch")) {
            *it = ui->m_BtnHMenable->getBtnStatus();
        } else if (it.key() == QLatin1String("rule_info")) {
            // The stored rule is copied and only its switch replaced, which keeps the corners
            // drawn on the picture.
            QJsonObject rule = it->toJsonObject();
            rule.insert(QStringLiteral("rule_switch"), ui->m_BtnHMruleSwitch->getBtnStatus());
            *it = rule;
        }
    }
}

QJsonObject bvSetupHMWidget::getJsonObject() const
{
    // Works from stored values and does not look at the controls. The keys match those taken in
    // analysisHMData, so what was read can be sent back.
    return writeValues([](const QString &k, const QVariant &v) -> std::optional<QJsonValue> {
        if (k == QLatin1String("switch"))
            return v.toBool();
        if (k == QLatin1String("rule_info"))
            return sentSingleRule(v, 4);
        return std::nullopt;
    });
}

void bvSetupHMWidget::refreshTimeOut()
{
    hideWidget();
    // Comes after hideWidget, which hides the hint label too.
    showHint(ui->m_LabHMResHint, ui->hintSpacer, 378);
}
