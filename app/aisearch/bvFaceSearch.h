#pragma once
// The AI search window: a column of three icon tab buttons beside a stack of a face search page,
// a human and vehicle page and the repeat visitors page, each made the first time its tab shows;
// of the two search pages only the shown one takes the devices' answers.
#include <QWidget>

#include <functional>

class BvFaceID;
class QGridLayout;
class QPushButton;
class QStackedWidget;

class bvFaceSearch : public QWidget
{
    Q_OBJECT
public:
    explicit bvFaceSearch(QWidget *parent = nullptr);

    BvFaceID *facePage() const { return m_pFaceSearch; }
    BvFaceID *objectPage() const { return m_pHVSearch; }
    QWidget *repeatVisitorsPage() const { return m_pRepeatVisitors; }
    QPushButton *tabButton(int index) const { return index >= 0 && index < 3 ? m_buttons[index] : nullptr; }
    QStackedWidget *stack() const { return m_stackedWidget; }
    // Makes the repeat visitors page (a page module of its own: the shell installs it).
    static std::function<QWidget *(QWidget *parent)> &repeatVisitorsFactory();
    // Marks a tab button (the style sheet reads the property at once).
    static void setbuttonUpdata(QWidget *button, bool selected);

public slots:
    void stackedWidgetChange(int index);

private:
    void init();
    void CreateConnect();
    void showTab(int index);

    QPushButton *m_buttons[3] = {};
    QStackedWidget *m_stackedWidget = nullptr;
    QGridLayout *m_pageGrids[3] = {};
    BvFaceID *m_pFaceSearch = nullptr;
    BvFaceID *m_pHVSearch = nullptr;
    QWidget *m_pRepeatVisitors = nullptr;
};
