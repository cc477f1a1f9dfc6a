#pragma once
// A table model base that carries the hover row (the row under the mouse, -1 for none); the
// views keep it current and the model paints that row highlighted.
#include <QAbstractTableModel>

class BvTableModel : public QAbstractTableModel
{
public:
    explicit BvTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    int m_nHoverRow = -1;
};
