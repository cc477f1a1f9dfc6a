#pragma once
// The AI search window: a face search page, a human and vehicle page and the repeat visitors
// page, each made the first time its tab shows; of the two search pages only the shown one takes
// the devices' answers.
#include <QTabWidget>

#include <functional>

class BvFaceID;

class bvFaceSearch : public QTabWidget
{
    Q_OBJECT
public:
    explicit bvFaceSearch(QWidget *parent = nullptr);

    BvFaceID *facePage() const { return m_face; }
    BvFaceID *objectPage() const { return m_objects; }
    QWidget *repeatVisitorsPage() const { return m_repeat; }
    // Makes the repeat visitors page (a page module of its own: the shell installs it).
    static std::function<QWidget *(QWidget *parent)> &repeatVisitorsFactory();

private:
    void onTab(int index);

    BvFaceID *m_face = nullptr;
    BvFaceID *m_objects = nullptr;
    QWidget *m_repeat = nullptr;
};
