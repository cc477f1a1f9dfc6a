#pragma once
// The face configuration window (page 18): one tab widget whose pages are built the first time
// their tab shows and live as long as the window. The tabs are the table in
// BvFaceConfig_tabs.cpp: a later page joins with one line there.
#include <QFrame>
#include <QVector>

#include <functional>

class QTabWidget;
class DeviceIteminfo;

class BvFaceConfig : public QFrame
{
    Q_OBJECT
public:
    // A tab: its text id and what builds its page (null: the page is not built yet, the tab
    // says so).
    struct Tab
    {
        int textId;
        std::function<QWidget *(QWidget *parent)> make;
    };
    static const QVector<Tab> &tabs();

    explicit BvFaceConfig(QWidget *parent = nullptr);

    QTabWidget *tabWidget() const { return m_tabs; }
    // The page of a tab, null until the tab was first shown.
    QWidget *page(int index) const { return m_pages.value(index); }

    // The attendance tab's index; the shell's quick-open shows it.
    static constexpr int kAttendanceTab = 3;
    // Writes what the attendance page holds (nothing while it is not built); the shell calls it
    // when the page's tab or the main window closes.
    Q_INVOKABLE void savedata();
    // Hands a device to the attendance page; without that page the device is dropped.
    Q_INVOKABLE void setBaseCurDev(DeviceIteminfo *device);

public slots:
    void onTabWidgetChange(int index);
    // Shows the attendance tab on its personnel page (built first when it never showed).
    void quickOpenPage();

private:
    void init();

    QTabWidget *m_tabs = nullptr;
    QVector<QWidget *> m_pages;
};
