#pragma once
// The picture tab: captures and snapshots; a double-click shows one in the picture viewer.
#include "filemanage/Widget_FileSearch.h"

class Widget_FileSearch_Picture : public Widget_FileSearch
{
    Q_OBJECT
public:
    explicit Widget_FileSearch_Picture(QWidget *parent = nullptr);
    void openSelectedFile(const QString &path) override;
    // Runs the viewer's frame (tests replace it; the default is modal).
    std::function<void(QWidget *frame)> runViewer;
};
