#pragma once
// The recording tab: local recordings; a double-click plays one in the local video player.
#include "filemanage/Widget_FileSearch.h"

class Widget_FileSearch_Video : public Widget_FileSearch
{
    Q_OBJECT
public:
    explicit Widget_FileSearch_Video(QWidget *parent = nullptr);
    void openSelectedFile(const QString &path) override;
    // The main window's entry to the local video player, set by the shell.
    static std::function<void(const QString &path)> &openVideo();
};
