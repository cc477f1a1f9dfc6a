#pragma once
// A page tab in flight between page windows. The drag carries only the address of the source
// window's record; a receiver accepts it only when the drag started in this process and the
// address is one of the records registered here, so bytes from a foreign drag are never used.
#include "base/MimeData.h"

#include <QIcon>
#include <QMimeData>
#include <QString>

class QWidget;

struct BvTabDragData
{
    QWidget *page = nullptr;
    QString icon;
    QString hoverIcon;
    QString text;
};

namespace BvTabDrag {

constexpr const char *kFormat = "tab-drag-data";

void registerRecord(BvTabDragData *record);
void unregisterRecord(BvTabDragData *record);
// The payload: the record's address as raw bytes.
QByteArray encode(BvTabDragData *record);
// The registered record behind `data`, or null for anything unknown or malformed.
BvTabDragData *lookup(const QMimeData *data);

}  // namespace BvTabDrag
