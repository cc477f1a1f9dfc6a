/*
 * Sets the shared panel up for recordings and passes a double-clicked path to one callback shared
 * by all tabs.
 */
#include "filemanage/Widget_FileSearch_Video.h"

#include "base/XmlLanguage.h"

Widget_FileSearch_Video::Widget_FileSearch_Video(QWidget *parent) : Widget_FileSearch(parent)
{
    m_panelKind = 1;
    InitFileCombox();
    InitTabText(LoadStringFromID(646));
}

std::function<void(const QString &)> &Widget_FileSearch_Video::openVideo()
{
    // Created on first use, so it can be set before a tab exists.
    static std::function<void(const QString &)> open;
    return open;
}

void Widget_FileSearch_Video::openSelectedFile(const QString &path)
{
    if (openVideo())
        openVideo()(path);
}
