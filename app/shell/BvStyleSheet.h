#pragma once
// The few style sheets that depend on the edition: the colour of dialog title bars and the look
// of the calendars' day buttons. One instance per process, owned by the service locator; each
// operation sets the sheet on the widget it is given and keeps nothing.
#include <QObject>
#include <QString>

class BvCalendarButton;
class Dialog_TitleBar;
class QPushButton;

class BvStyleSheet : public QObject
{
    Q_OBJECT
public:
    explicit BvStyleSheet(QObject *parent = nullptr);

    // "SetStyle" (exact case) styles the bar by its style index; other operations do nothing.
    void DialogTitleBar(QString operation, Dialog_TitleBar *bar);
    void BvCalendarButton_(QString state, BvCalendarButton *button, int status);
    // The holiday calendar's day button is a plain push button with a day status.
    void BvHolidayCalendarButton_(QString state, QPushButton *button, int status);

    // The sheets themselves, for the operations above and for tests. A null text means
    // "leave the widget's sheet as it is".
    static QString dialogTitleBarSheet(int styleIndex);
    static QString calendarSheet(const QString &state, int status);
    static QString holidayCalendarSheet(const QString &state, int status);

    // Routes the UI kit's dialog title bars and calendar day buttons through the locator's
    // style object; while none exists the kit keeps its own looks.
    static void wireKit();
};
