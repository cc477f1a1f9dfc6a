/*
 * Sets the shared panel up for pictures and shows a double-clicked one in a framed viewer.
 */
#include "filemanage/Widget_FileSearch_Picture.h"

#include "base/XmlLanguage.h"
#include "localrecord/Widget_Menu_OpenPicture.h"
#include "widgets/dialogs/Dialog_Base.h"

Widget_FileSearch_Picture::Widget_FileSearch_Picture(QWidget *parent) : Widget_FileSearch(parent)
{
    m_panelKind = 0;
    InitFileCombox();
    InitTabText(LoadStringFromID(645));
}

void Widget_FileSearch_Picture::openSelectedFile(const QString &path)
{
    auto *viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
    viewer->openNewPicture(path);
    // The frame lives on the stack, so a replacement in runViewer must not keep the pointer after
    // it returns.
    Dialog_Base frame(viewer, LoadStringFromID(168), nullptr, true, 0);
    if (runViewer)
        runViewer(&frame);
    else
        frame.exec();
}
