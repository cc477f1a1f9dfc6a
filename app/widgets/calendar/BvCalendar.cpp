#include "widgets/calendar/BvCalendar.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "widgets/calendar/BvCalendarButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QRect>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kDaySpacing = 12;

constexpr int kDayCells = 42;

// The header's controls laid edge to edge: margins, the four buttons and a pixel of air on
// each side of a name.
constexpr int kHeaderButton = 20, kHeaderTop = 5, kHeaderHigh = 20, kHeaderLeft = 5, kHeaderRight = 3,
              kNameAir = 2;

// The header as drawn: month back, month, month forward, year back, year, year forward. Its
// places hold names centred at x 65 and 147.5 that stay clear of the buttons (the month's between
// 25 and 100, the year's between 135 and 160).
const QRect kDrawnPlaces[6] = {{5, 5, 20, 20},   {20, 5, 90, 20},  {100, 5, 20, 20},
                               {115, 5, 20, 20}, {130, 5, 35, 20}, {160, 5, 20, 20}};
bool fitsDrawnPlaces(int month, int year) { return month <= 70 && year <= 25; }

QToolButton *headerButton(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    QFont font = button->font();
    font.setPointSize(8);
    button->setFont(font);
    button->setIconSize(QSize(20, 20));
    return button;
}

QLabel *headerLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    QFont font(QStringLiteral("微软雅黑"), 9);
    font.setWeight(QFont::Normal);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A row of a label and its time editor at the foot of the calendar.
void addTimeRow(QWidget *parent, QBoxLayout *column, const char *rowName, const char *labelName,
                const char *editName, QLabel *&label, QTimeEdit *&edit)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(rowName));
    label = new QLabel(parent);
    label->setObjectName(QLatin1String(labelName));
    edit = new QTimeEdit(parent);
    edit->setObjectName(QLatin1String(editName));
    row->addWidget(label);
    row->addWidget(edit);
    column->addLayout(row);
}

}  // namespace

BvCalendar::BvCalendar(QWidget *parent) : BvCalendar(QDate::currentDate(), false, false, parent)
{
}

BvCalendar::BvCalendar(const QDate &date, bool noDrag, bool reserved, QWidget *parent)
    : QFrame(parent), m_noDrag(noDrag), m_reserved(reserved)
{
    buildForm();
    m_selection.append(date);
    m_shownMonth = date;
    Init();
    InitText();
    m_beginLabel->setText(LoadStringFromID(267) + QStringLiteral(":"));
    m_endLabel->setText(LoadStringFromID(77) + QStringLiteral(":"));
    m_beginEdit->setTime(QTime(0, 0, 0));
    m_endEdit->setTime(QTime(23, 59, 59));
    m_beginLabel->hide();
    m_beginEdit->hide();
    m_endLabel->hide();
    m_endEdit->hide();
}

void BvCalendar::buildForm()
{
    setObjectName(QStringLiteral("BvCalendar"));
    resize(200, 200);
    setMinimumSize(kLeastWidth, 200);
    setMaximumSize(QWIDGETSIZE_MAX, 250);
    setFont(QFont(QStringLiteral("System")));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    // A day cell is a few pixels wider than its number: the application's button padding
    // would clip the number, whatever look the edition gives the cell.
    setStyleSheet(QStringLiteral("BvCalendar QPushButton{padding:0px;}"));

    auto *main = new QVBoxLayout(this);
    main->setObjectName(QStringLiteral("verticalLayout"));
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFixedHeight(28);
    m_monthBack = headerButton(title, "toolButton_monB_2", kDrawnPlaces[0]);
    m_monthLabel = headerLabel(title, "label_mon_2", kDrawnPlaces[1]);
    m_monthForward = headerButton(title, "toolButton_monT_3", kDrawnPlaces[2]);
    m_yearBack = headerButton(title, "toolButton_yearB_2", kDrawnPlaces[3]);
    m_yearBack->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_yearLabel = headerLabel(title, "label_year_2", kDrawnPlaces[4]);
    m_yearForward = headerButton(title, "toolButton_yearT_2", kDrawnPlaces[5]);
    main->addWidget(title);

    auto *grid = new QVBoxLayout;
    grid->setObjectName(QStringLiteral("verticalLayout_3"));
    grid->setContentsMargins(3, 0, 3, 0);
    m_hiddenLabel = new QLabel(this);
    m_hiddenLabel->setObjectName(QStringLiteral("bosiTime"));
    m_hiddenLabel->setFixedHeight(20);
    m_hiddenLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_hiddenLabel);

    auto *weekFrame = new QFrame(this);
    weekFrame->setObjectName(QStringLiteral("frame"));
    weekFrame->setFixedHeight(25);
    weekFrame->setFrameShape(QFrame::StyledPanel);
    weekFrame->setFrameShadow(QFrame::Raised);
    auto *weekRow = new QHBoxLayout(weekFrame);
    weekRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    weekRow->setSpacing(0);
    weekRow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(weekFrame);
        label->setFont(QFont(QStringLiteral("Arial")));
        label->setAlignment(Qt::AlignCenter);
        weekRow->addWidget(label);
        m_weekLabels.append(label);
    }
    grid->addWidget(weekFrame);

    auto *days = new QGridLayout;
    days->setObjectName(QStringLiteral("gridLayout"));
    days->setHorizontalSpacing(kDaySpacing);
    days->setVerticalSpacing(kDaySpacing);
    grid->addLayout(days);
    main->addLayout(grid);
    main->addSpacing(5);

    addTimeRow(this, main, "horizontalLayout", "m_pLabBeginTime", "m_pEditBeginTime", m_beginLabel, m_beginEdit);
    addTimeRow(this, main, "horizontalLayout_2", "m_pLabEndTime", "m_pEditEndTime", m_endLabel, m_endEdit);
}

void BvCalendar::fitDayCells()
{
    auto *days = findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    if (!days || m_buttons.isEmpty())
        return;
    const QRect area = days->geometry();
    if (area.isEmpty())
        return;
    // A cell holds the widest two-digit day and a line of text inside its one-pixel border.
    BvCalendarButton *cell = m_buttons.first();
    cell->ensurePolished();
    const QFontMetrics fm = cell->fontMetrics();
    const int wide = fm.horizontalAdvance(QStringLiteral("88")) + 4;
    const int high = fm.height() + 2;
    auto fit = [](int room, int cells, int need) { return qBound(1, (room - cells * need) / (cells - 1), kDaySpacing); };
    const int h = fit(area.width(), 7, wide);
    const int v = fit(area.height(), 6, high);
    if (days->horizontalSpacing() != h)
        days->setHorizontalSpacing(h);
    if (days->verticalSpacing() != v)
        days->setVerticalSpacing(v);
}

void BvCalendar::headerTextWidths(int &month, int &year) const
{
    m_monthLabel->ensurePolished();
    m_yearLabel->ensurePolished();
    const QFontMetrics monthFace = m_monthLabel->fontMetrics();
    const QFontMetrics yearFace = m_yearLabel->fontMetrics();
    month = monthFace.horizontalAdvance(m_monthLabel->text());
    for (const QString &name : qAsConst(m_monthNames))
        month = qMax(month, monthFace.horizontalAdvance(name));
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = qMax(digit, yearFace.horizontalAdvance(QLatin1Char(c)));
    year = qMax(4 * digit, yearFace.horizontalAdvance(m_yearLabel->text()));
}

int BvCalendar::headerWidth() const
{
    if (!m_yearForward)
        return kLeastWidth;
    int month = 0, year = 0;
    headerTextWidths(month, year);
    if (fitsDrawnPlaces(month, year))
        return kLeastWidth;
    const int packed = kHeaderLeft + 4 * kHeaderButton + month + year + 2 * kNameAir + kHeaderRight;
    return qMax(kLeastWidth, packed);
}

void BvCalendar::placeHeader()
{
    // The header's places hold the names in the face they were drawn for: a wider face (another
    // family where that one is missing, the style sheet's size) puts the year's last digit under
    // its forward button. Then the controls go edge to edge: each name as wide as the widest it
    // can show, the year at the right edge, the month getting the room left (headerWidth() is
    // the width that needs).
    if (!m_yearForward)
        return;  // the form is still being built
    int month = 0, year = 0;
    headerTextWidths(month, year);
    // A calendar its host lets grow asks the width of its layout; a fixed one gets it from its
    // host.
    if (maximumWidth() == QWIDGETSIZE_MAX && minimumWidth() != headerWidth())
        setMinimumWidth(headerWidth());
    if (fitsDrawnPlaces(month, year)) {
        QWidget *const header[6] = {m_monthBack, m_monthLabel, m_monthForward, m_yearBack, m_yearLabel, m_yearForward};
        for (int i = 0; i < 6; ++i)
            header[i]->setGeometry(kDrawnPlaces[i]);
        return;
    }
    const int yearWide = year + kNameAir;
    const int yearForward = qMax(width(), minimumWidth()) - kHeaderRight - kHeaderButton;
    const int yearLabel = yearForward - yearWide;
    const int yearBack = yearLabel - kHeaderButton;
    const int monthForward = yearBack - kHeaderButton;
    const int monthLabel = kHeaderLeft + kHeaderButton;
    m_monthBack->setGeometry(kHeaderLeft, kHeaderTop, kHeaderButton, kHeaderHigh);
    m_monthLabel->setGeometry(monthLabel, kHeaderTop, qMax(0, monthForward - monthLabel), kHeaderHigh);
    m_monthForward->setGeometry(monthForward, kHeaderTop, kHeaderButton, kHeaderHigh);
    m_yearBack->setGeometry(yearBack, kHeaderTop, kHeaderButton, kHeaderHigh);
    m_yearLabel->setGeometry(yearLabel, kHeaderTop, yearWide, kHeaderHigh);
    m_yearForward->setGeometry(yearForward, kHeaderTop, kHeaderButton, kHeaderHigh);
}

void BvCalendar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeHeader();
    fitDayCells();
}

void BvCalendar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    placeHeader();
    fitDayCells();
}

void BvCalendar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeHeader();
}

void BvCalendar::Init()
{
    m_monthBack->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/left"), true)));
    m_yearBack->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/left"), true)));
    m_monthForward->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/right"), true)));
    m_yearForward->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("playback/right"), true)));
    initCalender();
    connect(m_monthBack, &QToolButton::clicked, this, &BvCalendar::backTOLastMonth);
    connect(m_monthForward, &QToolButton::clicked, this, &BvCalendar::forwordToMonth);
    connect(m_yearBack, &QToolButton::clicked, this, &BvCalendar::backTolastyear);
    connect(m_yearForward, &QToolButton::clicked, this, &BvCalendar::forwordToyear);
    for (BvCalendarButton *button : qAsConst(m_buttons))
        connect(button, &QPushButton::clicked, this, &BvCalendar::currentDateChanged);
    calenderShow(m_shownMonth);
    m_hiddenLabel->hide();
}

void BvCalendar::InitText()
{
    for (int i = 0; i < m_weekLabels.size(); ++i) {
        m_weekLabels[i]->setText(LoadStringFromID(533 + i));
        m_weekLabels[i]->setObjectName(QStringLiteral("BvCalendar_WeekLabel"));
    }
}

void BvCalendar::initCalender()
{
    m_monthNames.clear();
    for (int id = 521; id <= 532; ++id)
        m_monthNames.append(LoadStringFromID(id));
    auto *days = findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    for (int i = 0; i < kDayCells; ++i) {
        auto *button = new BvCalendarButton(i, this);
        button->setIconSize(QSize(16, 16));
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        days->addWidget(button, i / 7, i % 7);
        m_buttons.append(button);
    }
}

QString BvCalendar::monthText() const
{
    return m_monthLabel->text();
}

QString BvCalendar::yearText() const
{
    return m_yearLabel->text();
}

void BvCalendar::placeSelected(int year, int month, const std::function<int(int)> &indexOfDay,
                               const std::function<bool(int)> &fits)
{
    // Selections are placed by the month of their first date only.
    if (m_selection.isEmpty())
        return;
    const QDate first = m_selection.first();
    if (!first.isValid() || first.year() != year || first.month() != month)
        return;
    for (const QDate &s : qAsConst(m_selection)) {
        if (s.year() != year || s.month() != month || !fits(s.day()))
            continue;
        const int index = indexOfDay(s.day());
        if (index < 0 || index >= kDayCells)
            continue;
        BvCalendarButton *button = m_buttons[index];
        button->setDate(s.year(), s.month(), s.day());
        button->select(StatusSelected);
        button->placed = true;
    }
}

void BvCalendar::calenderShow(const QDate &date)
{
    m_yearLabel->setText(QString::number(date.year()));
    m_monthLabel->setText(m_monthNames.value(date.month() - 1));
    for (BvCalendarButton *button : qAsConst(m_buttons)) {
        button->placed = false;
        button->setEnabled(true);
    }

    const QDate first(date.year(), date.month(), 1);
    const int w = first.dayOfWeek();
    m_firstDayOffset = w;
    const int n = first.daysInMonth();

    placeSelected(first.year(), first.month(), [w](int d) { return d + w - 1; },
                  [](int) { return true; });
    for (int d = 1; d <= n; ++d) {
        BvCalendarButton *button = m_buttons[w + d - 1];
        if (button->placed)
            continue;
        button->setHasRecord(false);
        button->setDate(first.year(), first.month(), d);
        const int weekday = QDate(first.year(), first.month(), d).dayOfWeek();
        button->select(weekday >= 6 ? StatusWeekend : StatusWorkday);
        button->placed = true;
    }

    const QDate previous = first.addMonths(-1);
    const int l = previous.daysInMonth();
    placeSelected(previous.year(), previous.month(), [w, l](int d) { return w - 1 - (l - d); },
                  [w, l](int d) { return l - d < w; });
    for (int i = w - 1, d = l; i >= 0; --i, --d) {
        BvCalendarButton *button = m_buttons[i];
        if (button->placed)
            continue;
        button->setHasRecord(false);
        button->setDate(previous.year(), previous.month(), d);
        button->select(StatusOtherMonth);
        button->placed = true;
    }

    const QDate next = first.addMonths(1);
    const int t = kDayCells - n - w;
    placeSelected(next.year(), next.month(), [n, w](int d) { return n + w + d - 1; },
                  [t](int d) { return d <= t; });
    for (int i = n + w, d = 1; i < kDayCells; ++i, ++d) {
        BvCalendarButton *button = m_buttons[i];
        if (button->placed)
            continue;
        button->setHasRecord(false);
        button->setDate(next.year(), next.month(), d);
        button->select(StatusOtherMonth);
    }

    m_shownMonth = first;
    if (m_lower.isValid() && m_upper.isValid()) {
        for (BvCalendarButton *button : qAsConst(m_buttons)) {
            if (button->getDate() < m_lower || button->getDate() > m_upper)
                button->setEnabled(false);
        }
    }
    emit dateChanged();
}

void BvCalendar::showMonth(const QDate &date)
{
    m_shownMonth = date;
    calenderShow(date);
}

void BvCalendar::setSelectDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_selection = {date};
    calenderShow(date);
}

void BvCalendar::setSelectDates(QList<QDate> dates)
{
    // An empty list keeps the current selection: the calendar always has a selected day.
    if (dates.isEmpty() || !dates.first().isValid())
        return;
    m_selection = dates;
    calenderShow(dates.first());
}

QDate BvCalendar::getSelectDate() const
{
    return m_selection.isEmpty() ? QDate() : m_selection.first();
}

void BvCalendar::setRecordFlag(QDate date)
{
    for (BvCalendarButton *button : qAsConst(m_buttons)) {
        if (button->getDate() == date) {
            button->setHasRecord(true);
            return;
        }
    }
}

void BvCalendar::clearRecordFlag(QDate date)
{
    for (BvCalendarButton *button : qAsConst(m_buttons)) {
        if (button->getDate() == date) {
            button->setHasRecord(false);
            return;
        }
    }
}

void BvCalendar::clearAllRecordFlag()
{
    for (BvCalendarButton *button : qAsConst(m_buttons))
        button->setHasRecord(false);
}

bool BvCalendar::curDateHasRecord() const
{
    if (m_selection.isEmpty())
        return false;
    for (BvCalendarButton *button : m_buttons) {
        if (button->hasRecord() && button->getDate() == m_selection.first())
            return true;
    }
    return false;
}

bool BvCalendar::curMonthHasRecord() const
{
    for (BvCalendarButton *button : m_buttons) {
        if (button->hasRecord())
            return true;
    }
    return false;
}

void BvCalendar::setDateRange(const QDate &lower, const QDate &upper)
{
    m_lower = lower;
    m_upper = upper;
    calenderShow(m_shownMonth);
}

void BvCalendar::getTime(QTime &begin, QTime &end) const
{
    begin = m_beginEdit->time();
    end = m_endEdit->time();
}

BvCalendarButton *BvCalendar::itemAt(const QPoint &point) const
{
    for (BvCalendarButton *button : m_buttons) {
        if (button->geometry().contains(point))
            return button;
    }
    return nullptr;
}

void BvCalendar::setStartPos(int x, int y)
{
    m_dragStart = QPoint(x, y);
}

void BvCalendar::setStartPos(const QPoint &point)
{
    m_dragStart = point;
}

void BvCalendar::setMouseStartPointButton(BvCalendarButton *button)
{
    m_dragStartButton = button;
    // A new drag starts fresh, even over the cell where the last one ended.
    m_lastButton = nullptr;
}

bool BvCalendar::storable(const QDate &date)
{
    return date.isValid() && date.year() >= FirstStorableYear && date.year() <= LastStorableYear;
}

void BvCalendar::backTOLastMonth()
{
    if (m_shownMonth.year() == FirstYear && m_shownMonth.month() == 1)
        return;
    navigateTo(m_shownMonth.addMonths(-1));
}

void BvCalendar::forwordToMonth()
{
    if (m_shownMonth.year() == LastYear && m_shownMonth.month() == 12)
        return;
    navigateTo(m_shownMonth.addMonths(1));
}

void BvCalendar::backTolastyear()
{
    if (m_shownMonth.year() == FirstYear)
        return;
    navigateTo(m_shownMonth.addYears(-1));
}

void BvCalendar::forwordToyear()
{
    if (m_shownMonth.year() == LastYear)
        return;
    navigateTo(m_shownMonth.addYears(1));
}

void BvCalendar::navigateTo(const QDate &month)
{
    // A month shown outside those years (a date set by code) still moves towards them.
    const bool towards = (m_shownMonth.year() < FirstStorableYear && month > m_shownMonth) ||
                         (m_shownMonth.year() > LastStorableYear && month < m_shownMonth);
    if (month.isValid() && (storable(month) || towards))
        showMonth(month);
}

void BvCalendar::currentDateChanged()
{
    auto *button = qobject_cast<BvCalendarButton *>(sender());
    if (!button || !storable(button->getDate()))
        return;
    m_selection = {button->getDate()};
    calenderShow(button->getDate());
}

void BvCalendar::mouseMoveEvent(QMouseEvent *event)
{
    dragMove(event);
}

void BvCalendar::dragMove(QMouseEvent *event)
{
    if (m_noDrag || !(event->buttons() & Qt::LeftButton) || m_dragStart.isNull() || !m_dragStartButton)
        return;
    BvCalendarButton *button = itemAt(event->pos());
    if (!button || button == m_lastButton)
        return;
    const QDate start = m_dragStartButton->getDate();
    const QDate here = button->getDate();
    // As a click, a drag never selects a day of a year a date cannot be kept in.
    if (storable(start) && here.year() == start.year() && here.month() == start.month()) {
        const int from = qMin(button->index(), m_dragStartButton->index());
        const int to = qMax(button->index(), m_dragStartButton->index());
        QList<QDate> run;
        for (int i = from; i <= to; ++i)
            run.append(m_buttons[i]->getDate());
        m_selection = run;
        // The shown month stays: a run on the grey cells of a neighbouring month is drawn where
        // it was dragged, so the cells keep their dates under the pointer.
        calenderShow(m_shownMonth);
    }
    m_lastButton = button;
}

void BvCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragStart = QPoint(0, 0);
    QFrame::mouseReleaseEvent(event);
}

bool MiladiIsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool MiladiToShamsi(int &month, int &day, int &year)
{
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int beforeLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    if (month < 1 || month > 12)
        return false;
    const int c = day + (MiladiIsLeap(year) ? beforeLeap[month - 1] : before[month - 1]);
    const int k = MiladiIsLeap(year - 1) ? 11 : 10;
    if (c > 79) {
        int x = c - 79;
        if (x <= 186) {
            month = x / 31 + (x % 31 != 0 ? 1 : 0);
            day = x % 31 == 0 ? 31 : x % 31;
        } else {
            x -= 186;
            month = x / 30 + 7 - (x % 30 == 0 ? 1 : 0);
            day = x % 30 == 0 ? 30 : x % 30;
        }
        year -= 621;
    } else {
        const int x = c + k;
        month = x / 30 + 10 - (x % 30 == 0 ? 1 : 0);
        day = x % 30 == 0 ? 30 : x % 30;
        year -= 622;
    }
    return true;
}
