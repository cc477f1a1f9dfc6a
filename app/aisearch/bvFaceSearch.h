#pragma once
// The AI search window: a face search page and a human and vehicle page, each made the first
// time its tab shows; only the shown page takes the devices' answers.
#include <QTabWidget>

class BvFaceID;

class bvFaceSearch : public QTabWidget
{
    Q_OBJECT
public:
    explicit bvFaceSearch(QWidget *parent = nullptr);

    BvFaceID *facePage() const { return m_face; }
    BvFaceID *objectPage() const { return m_objects; }

private:
    void onTab(int index);

    BvFaceID *m_face = nullptr;
    BvFaceID *m_objects = nullptr;
};
