/*
 * Runs the schedule page: it turns the device's range and data replies into one byte grid per
 * channel, shows the current one in the schedule frame and builds the JSON to send back.
 * analysisScheRange sets the types and the row count, analysisScheData keeps the channels, and
 * updateScheInterface, which must follow them, builds m_grids and fills the form. A finished drag
 * comes back through saveScheChannelConfig into m_grids, so switching channels, copying days and
 * getJsonObject work on the edited state. The Save and Refresh buttons only emit signals and leave
 * the requests to the listener.
 */
#include "aisetup/bvSetupScheduleWidget.h"

#include "aisetup/BvRulePage.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "aisetup/bvSetupScheduleFrame.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/EditionFlags.h"
#include "widgets/KitEnvironment.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The order must match bvSetupScheduleFrame::typeKey: index i picks the button, images and caption
// here and the type key there, so "FD" at 0 goes with "fd". A row moved in one table alone would
// make a button edit another type.
const struct
{
    const char *object, *image;
    int text;
} kScheduleTypes[8] = {{"m_RbtnScheFD", "FD", 1158},        {"m_RbtnSchePVD", "PVD", 1563}, {"m_RbtnSchePIDLCD", "PIDLCD", 1642},
                       {"m_RbtnScheCC", "CC", 1583},        {"m_RbtnScheCD", "CD", 1865},   {"m_RbtnScheQD", "QD", 1866},
                       {"m_RbtnScheLPD", "LPD", 1910},      {"m_RbtnScheRSD", "RSD", 1911}};

// A grid holds 7 days x rows x 48 cells; a reply's positions outside it are neither read nor sent.
constexpr int kDays = 7;
constexpr int kHalfHours = 48;
// Bound on the types a device may list: each adds a row to every day of every grid.
constexpr int kMaxRows = 64;

// Returns the first run of digits in the text, or 0 with found set to false. Only nine digits are
// converted, because 999999999 still fits an int while a longer run could overflow and make toInt
// return 0.
int firstNumber(const QString &text, bool *found)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(text);
    *found = m.hasMatch();
    return *found ? m.captured().left(9).toInt() : 0;
}

}  // namespace

// Orders channel names by their first number, not by letters: "CH2" comes before "CH10" because 2
// < 10, where a plain string sort would reverse them. Equal numbers compare false both ways, so
// stable_sort leaves such names in their map order.
bool caseInsensitiveLessThan(const QString &a, const QString &b)
{
    bool hasA = false, hasB = false;
    const int na = firstNumber(a, &hasA), nb = firstNumber(b, &hasB);
    return hasA && hasB && na < nb;
}

bvSetupScheduleWidget::bvSetupScheduleWidget(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui>())
{
    // Has to come first: it fills the pointers in ui that the rest of the constructor uses.
    buildForm();
    // A child widget does not paint its palette's Window colour unless this is set.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, BvRulePage::pageBackground());
    setPalette(pal);
    Ui &f = *ui;
    f.m_LabSchechannel->setText(LoadStringFromID(1572));
    f.m_BtnSchesave->setText(LoadStringFromID(224));
    f.m_BtnSchecopy->setText(LoadStringFromID(756));
    f.m_BtnScherefresh->setText(LoadStringFromID(1342));
    for (int i = 0; i < 8; ++i) {
        const QString name = QLatin1String(kScheduleTypes[i].object), image = QLatin1String(kScheduleTypes[i].image);
        // "&" doubled: a button takes a lone one as its shortcut mark ("Human & Vehicle Detection").
        f.types[i]->setText(LoadStringFromID(kScheduleTypes[i].text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The rule is tied to the button's object name, so each button gets its own pair of
        // images. The three-argument arg() replaces all markers in one pass, so a percent sign in
        // an image path is not taken for a marker.
        f.types[i]->setStyleSheet(QStringLiteral("QRadioButton#%1::indicator{image: url(%2);}QRadioButton#%1::indicator:checked{image: url(%3);}")
                                      .arg(name, ResFun::GetPngResUrlByName(QStringLiteral("faceID/") + image + QStringLiteral("btn"), true),
                                           ResFun::GetPngResUrlByName(QStringLiteral("faceID/") + image + QStringLiteral("clicked"), true)));
    }
    // Same text ids, in the same order, as the frame's row labels. The position in m_days is the
    // day index of the grids, and copyChannelConfig finds it again by the text.
    for (int id = 1325; id <= 1331; ++id)
        m_days << LoadStringFromID(id);

    connect(f.m_ScheduleFram, &bvSetupScheduleFrame::ChangeSchedule, this, &bvSetupScheduleWidget::saveScheChannelConfig);
    // activated fires only when the user picks an entry, not when updateScheInterface refills the
    // box; that is why the latter sets m_curChannel and loads the grid itself.
    connect(f.m_CombSchechannel, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { currentChannelChange(ui->m_CombSchechannel->itemText(i)); });
    // buildForm checked the first button before these connections existed, so no toggle is
    // reported for it and the frame starts with its own default type, "fd".
    for (int i = 0; i < 8; ++i)
        connect(f.types[i], &QRadioButton::toggled, this, [this, i] {
            m_typeIndex = i;
            m_curType = QLatin1String(bvSetupScheduleFrame::typeKey(i));
            ui->m_ScheduleFram->SetType(m_curType);
        });
    connect(f.m_BtnSchesave, &QPushButton::clicked, this, &bvSetupScheduleWidget::saveScheapReq);
    connect(f.m_BtnScherefresh, &QPushButton::clicked, this, &bvSetupScheduleWidget::refreshScheReq);
    connect(f.m_BtnSchecopy, &QPushButton::clicked, this, &bvSetupScheduleWidget::openCopyDialog);
}

bvSetupScheduleWidget::~bvSetupScheduleWidget() = default;

// Creates the widgets and nested layouts and stores in ui those that are needed later. The spacers
// are kept too, because hideWidget and updateScheInterface resize them to collapse and reopen the
// page.
void bvSetupScheduleWidget::buildForm()
{
    Ui &f = *ui;
    setObjectName(QStringLiteral("bvSetupScheduleWidget"));
    resize(1200, 1000);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(11, 10, 0, 0);
    auto *channelRow = new QHBoxLayout;
    channelRow->setSpacing(10);
    channelRow->setContentsMargins(0, 6, 0, 0);
    f.m_LabSchechannel = new QLabel(this);
    f.m_LabSchechannel->setObjectName(QStringLiteral("m_LabSchechannel"));
    f.m_CombSchechannel = new BvXPComboBox(this);
    f.m_CombSchechannel->setObjectName(QStringLiteral("m_CombSchechannel"));
    f.m_CombSchechannel->setMinimumSize(180, 35);
    channelRow->addWidget(f.m_LabSchechannel);
    channelRow->addWidget(f.m_CombSchechannel);
    f.channelSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    channelRow->addItem(f.channelSpacer);
    column->addLayout(channelRow);

    auto *gridRow = new QHBoxLayout;
    gridRow->setSpacing(0);
    gridRow->setContentsMargins(0, 0, 10, 0);
    f.m_ScheduleFram = new bvSetupScheduleFrame(this);
    f.m_ScheduleFram->setObjectName(QStringLiteral("m_ScheduleFram"));
    f.m_ScheduleFram->setMinimumSize(1000, 800);
    f.m_ScheduleFram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.m_ScheduleFram->setFrameShape(QFrame::StyledPanel);
    f.m_ScheduleFram->setFrameShadow(QFrame::Raised);
    gridRow->addWidget(f.m_ScheduleFram);
    auto *typeColumn = new QVBoxLayout;
    typeColumn->setContentsMargins(10, 0, 0, 0);
    f.typesTop = new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
    typeColumn->addItem(f.typesTop);
    for (int i = 0; i < 8; ++i) {
        f.types[i] = new QRadioButton(this);
        f.types[i]->setObjectName(QLatin1String(kScheduleTypes[i].object));
        typeColumn->addWidget(f.types[i]);
    }
    f.types[0]->setChecked(true);
    f.typesBottom = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    typeColumn->addItem(f.typesBottom);
    gridRow->addLayout(typeColumn);
    f.gridSpacer = new QSpacerItem(13, 347, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridRow->addItem(f.gridSpacer);
    column->addLayout(gridRow);

    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(0, 0, 0, 10);
    f.m_LabScheResHint = new QLabel(QStringLiteral("TextLabel"), this);
    f.m_LabScheResHint->setObjectName(QStringLiteral("m_LabScheResHint"));
    hintRow->addWidget(f.m_LabScheResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hintRow->addItem(f.hintSpacer);
    column->addLayout(hintRow);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Each pair holds the address of a ui member, so the loop can create the button and store it
    // in the right place.
    for (auto [button, name] : {std::pair{&f.m_BtnSchesave, "m_BtnSchesave"}, std::pair{&f.m_BtnSchecopy, "m_BtnSchecopy"},
                                std::pair{&f.m_BtnScherefresh, "m_BtnScherefresh"}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setMinimumSize(60, 25);
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
}

// Takes the type list and the per-channel ranges from the Range reply. An empty reply changes
// nothing. The grids are sized with m_rows, so a new range must be followed by updateScheInterface
// before they are read again.
void bvSetupScheduleWidget::analysisScheRange(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_rangeMap.clear();
    m_types.clear();
    const QJsonObject channels =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("channel_info")).toObject().value(QStringLiteral("items")).toObject();
    if (!channels.isEmpty()) {
        // The first channel's first category entry supplies the types for the whole page. If a
        // level of this path is absent, the Qt JSON calls yield empty values and the list stays
        // empty.
        const QJsonArray category = channels.begin().value().toObject().value(QStringLiteral("items")).toObject()
                                        .value(QStringLiteral("category")).toObject().value(QStringLiteral("items")).toArray();
        for (const QJsonValue &t : category.at(0).toObject().value(QStringLiteral("schedule_type")).toObject().value(QStringLiteral("items")).toArray())
            if (m_types.size() < kMaxRows)
                m_types << t.toVariant().toString();
    }
    // One row per listed type and day, the same for all channels. With no types it is 0, the grids
    // are empty and loadGrid clears the frame.
    m_rows = m_types.size();
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        QMap<QString, QJsonObject> items;
        const QJsonObject o = ch.value().toObject().value(QStringLiteral("items")).toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            items.insert(it.key(), it.value().toObject());
        m_rangeMap.insert(ch.key(), items);
    }
}

// Keeps the schedules of the Data reply per channel as the device sent them; they are the template
// from which getJsonObject builds its answer. An empty reply leaves the earlier data in place.
void bvSetupScheduleWidget::analysisScheData(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_dataMap.clear();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    qDebug() << "schedules" << QJsonDocument(data).toJson(QJsonDocument::Compact).left(512);
    const QJsonObject channels = data.value(QStringLiteral("channel_info")).toObject();
    for (auto ch = channels.begin(); ch != channels.end(); ++ch) {
        const QJsonObject o = ch.value().toObject();
        // A channel that carries a "reason" is left out of the map, so it appears neither in the
        // channel box nor in the JSON sent back.
        if (o.contains(QStringLiteral("reason")))
            continue;
        // Only a "category" array is kept: a channel without one goes back as an empty object,
        // not as an empty list of types.
        QMap<QString, QVariant> entry;
        if (o.value(QStringLiteral("category")).isArray())
            entry.insert(QStringLiteral("category"), o.value(QStringLiteral("category")).toArray());
        m_dataMap.insert(ch.key(), entry);
    }
}

// Hides the page's controls and shrinks the spacers to nothing, as a blank start for
// updateScheInterface and refreshTimeOut. The Refresh button is not in the list, so it stays
// available when only the hint is shown.
void bvSetupScheduleWidget::hideWidget()
{
    Ui &f = *ui;
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_LabSchechannel, f.m_CombSchechannel, f.m_ScheduleFram, f.m_LabScheResHint,
                                                        f.m_BtnSchesave, f.m_BtnSchecopy})
        w->hide();
    for (QRadioButton *b : f.types)
        b->hide();
    for (QSpacerItem *s : {f.channelSpacer, f.typesTop, f.typesBottom, f.gridSpacer, f.hintSpacer})
        s->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rebuilds the page from the last replies: either just a hint when there is no range, or the
// controls, the channel list and a fresh grid per channel. Edits held in m_grids are discarded.
void bvSetupScheduleWidget::updateScheInterface()
{
    Ui &f = *ui;
    hideWidget();
    m_grids.clear();
    if (m_rangeMap.isEmpty()) {
        f.hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
        f.m_LabScheResHint->setText(LoadStringFromID(1147));
        f.m_LabScheResHint->show();
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{f.m_CombSchechannel, f.m_ScheduleFram, f.m_BtnSchesave, f.m_BtnSchecopy})
        w->show();
    // Only the types the device listed keep a button; a listed type without an entry in the key
    // table gets none.
    for (int i = 0; i < 8; ++i)
        f.types[i]->setVisible(m_types.contains(QLatin1String(bvSetupScheduleFrame::typeKey(i))));
    f.channelSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed);
    f.gridSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.typesBottom->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.typesTop->changeSize(0, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStringList keys = m_dataMap.keys();
    std::stable_sort(keys.begin(), keys.end(), caseInsensitiveLessThan);
    f.m_LabSchechannel->show();
    f.m_CombSchechannel->clear();
    f.m_CombSchechannel->addItems(keys);
    f.m_CombSchechannel->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    // With no channels this is an empty name, and loadGrid then finds nothing and empties the
    // frame.
    m_curChannel = keys.value(0);
    for (auto ch = m_dataMap.begin(); ch != m_dataMap.end(); ++ch) {
        // Starts with every cell off, so a category, day or half hour that the reply lacks stays
        // off.
        std::vector<quint8> grid(std::size_t(m_rows) * 336, 0);
        const QJsonArray category = ch->value(QStringLiteral("category")).toJsonArray();
        for (int j = 0; j < category.size() && j < m_rows; ++j) {
            const QJsonArray week = category.at(j).toObject().value(QStringLiteral("week")).toArray();
            for (int k = 0; k < week.size() && k < kDays; ++k) {
                const QJsonArray time = week.at(k).toObject().value(QStringLiteral("time")).toArray();
                for (int h = 0; h < time.size() && h < kHalfHours; ++h) {
                    const double v = time.at(h).toDouble();
                    const int cell = v == int(v) ? int(v) : 0;  // not a whole number: off
                    // Day is the outer index, then type row, then half hour. With 8 rows, day 1,
                    // row 2, half hour 20 lands at (1 * 8 + 2) * 48 + 20 = 500. Only the lowest
                    // bit is kept, so 3 counts as on and 2 as off.
                    grid[std::size_t((k * m_rows + j) * kHalfHours + h)] = quint8(cell & 1);
                }
            }
        }
        m_grids.insert(ch.key(), grid);
    }
    loadGrid();
    // Changing a spacer's size does not make its layout recalculate; without this the new sizes
    // might not take effect.
    if (layout())
        layout()->invalidate();
}

// Gives the frame a copy of the current channel's grid, with m_edited as the flag it raises after
// a drag. An unknown channel or an empty grid clears the frame.
void bvSetupScheduleWidget::loadGrid()
{
    auto it = m_grids.find(m_curChannel);
    if (it == m_grids.end() || it->empty())
        ui->m_ScheduleFram->setData(nullptr, &m_edited, 0);
    else
        ui->m_ScheduleFram->setData(it->data(), &m_edited, m_rows);
}

// The pointer leads into m_grids and is null for an unknown channel. It must not be kept across
// updateScheInterface, which clears the map.
const std::vector<quint8> *bvSetupScheduleWidget::grid(const QString &channel) const
{
    auto it = m_grids.find(channel);
    return it == m_grids.end() ? nullptr : &*it;
}

// Receives the frame's buffer after a drag and stores it under the current channel. It reads as
// many bytes as that grid holds, which fits because loadGrid filled the frame from the same grid.
void bvSetupScheduleWidget::saveScheChannelConfig(quint8 *data)
{
    auto it = m_grids.find(m_curChannel);
    if (m_curChannel.isEmpty() || it == m_grids.end() || !data)
        return;
    std::copy(data, data + it->size(), it->begin());
}

// Nothing has to be saved before the switch, since each drag has already been written to m_grids.
// A name without a grid is ignored and the present channel stays.
void bvSetupScheduleWidget::currentChannelChange(const QString &curChannel)
{
    if (!m_grids.contains(curChannel))
        return;
    m_curChannel = curChannel;
    loadGrid();
}

// Copies whole days, with the rows of all types, from one channel to others. It works on m_grids
// only; nothing is sent to the device here.
void bvSetupScheduleWidget::copyChannelConfig(const QString &fromChannel, const QStringList &toChannels, const QStringList &days)
{
    // The days arrive as display texts and are turned back into indexes 0 to 6; a text that
    // matches no day is dropped.
    QList<int> positions;
    for (const QString &day : days)
        for (int k = 0; k < kDays; ++k)
            if (m_days.value(k) == day)
                positions << k;
    auto from = m_grids.find(fromChannel);
    if (from != m_grids.end()) {
        // A day is one contiguous block, because day is the outer index: with 8 rows it is 384
        // bytes, and day 2 covers bytes 768 to 1151.
        const std::size_t block = std::size_t(m_rows) * kHalfHours;
        for (const QString &to : toChannels) {
            auto target = m_grids.find(to);
            // Skips unknown channels, the source itself and grids of another size, for which the
            // block offsets would not fit.
            if (target == m_grids.end() || to == fromChannel || target->size() != from->size())
                continue;
            for (int k : qAsConst(positions))
                std::copy(from->begin() + long(k * block), from->begin() + long((k + 1) * block), target->begin() + long(k * block));
        }
    }
    // The channel on screen may be among the targets, and the frame holds its own copy, so it must
    // be loaded again.
    loadGrid();
}

void bvSetupScheduleWidget::openCopyDialog()
{
    QStringList channels = m_grids.keys();
    std::stable_sort(channels.begin(), channels.end(), caseInsensitiveLessThan);
    auto *content = new bvSetupCopyWidget(nullptr);
    content->setDayItems(m_days);
    content->setChannelItems(channels, ui->m_CombSchechannel->currentText(), LoadStringFromID(808));
    // Connected before exec, so a request made while the dialog is open reaches copyChannelConfig
    // at once.
    connect(content, &bvSetupCopyWidget::copyRequest, this, &bvSetupScheduleWidget::copyChannelConfig);
    auto *dialog = new Dialog_Base(content, LoadStringFromID(1576), this, true, 0);
    dialog->exec();
    delete dialog;
}

// Builds the reply from two sources: the structure, type names and day names come from the stored
// device data, the cell values from the edited grids. Only the fields named here are sent; others
// in the stored objects are not carried over.
QJsonObject bvSetupScheduleWidget::getJsonObject() const
{
    QJsonObject channels;
    for (auto ch = m_grids.begin(); ch != m_grids.end(); ++ch) {
        QJsonObject out;
        const auto entry = m_dataMap.find(ch.key());
        if (entry != m_dataMap.end() && entry->contains(QStringLiteral("category"))) {
            const QJsonArray category = entry->value(QStringLiteral("category")).toJsonArray();
            QJsonArray sent;
            // Walks the stored arrays at their own length, not the grid's, so the answer has as
            // many types, days and half hours as the device reported.
            for (int j = 0; j < category.size(); ++j) {
                const QJsonObject stored = category.at(j).toObject();
                QJsonArray week;
                const QJsonArray days = stored.value(QStringLiteral("week")).toArray();
                for (int k = 0; k < days.size(); ++k) {
                    const QJsonObject day = days.at(k).toObject();
                    QJsonArray time;
                    const QJsonArray storedTime = day.value(QStringLiteral("time")).toArray();
                    for (int h = 0; h < storedTime.size(); ++h) {
                        // Positions outside the grid cannot be edited: they go back as the device sent them.
                        const bool inGrid = j < m_rows && k < kDays && h < kHalfHours;
                        // Same offset as in updateScheInterface; the two must change together, or
                        // edits would land on another day or type. The inGrid test also keeps at()
                        // within the grid.
                        time.append(inGrid ? int(ch->at(std::size_t((k * m_rows + j) * kHalfHours + h)) & 1)
                                           : storedTime.at(h).toInt() & 1);
                    }
                    week.append(QJsonObject{{QStringLiteral("day"), day.value(QStringLiteral("day")).toString()},
                                            {QStringLiteral("time"), time}});
                }
                sent.append(QJsonObject{{QStringLiteral("schedule_type"), stored.value(QStringLiteral("schedule_type")).toString()},
                                        {QStringLiteral("week"), week}});
            }
            out.insert(QStringLiteral("category"), sent);
        }
        // Done for each grid, so a channel without a "category" array is still present as an empty
        // object.
        channels.insert(ch.key(), out);
    }
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channels}}}};
}

// Replaces the page content with a hint text. The maps and grids are left alone, so a later
// updateScheInterface can bring the page back from them.
void bvSetupScheduleWidget::refreshTimeOut()
{
    hideWidget();
    ui->m_LabScheResHint->setText(LoadStringFromID(378));
    ui->hintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->m_LabScheResHint->show();
}
