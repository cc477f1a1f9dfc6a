// The page of this module: file management.
#include "base/BvPageDescriptor.h"
#include "filemanage/Widget_FileManagement.h"

namespace {

// The page is constructed with what the host's pageStackOf() returns for the given widget, not
// with that widget. The descriptor holds only this function's address, so listing the page builds
// nothing.
QWidget *makeFilePage(QWidget *parent, BvPageHost &host) { return new Widget_FileManagement(host.pageStackOf(parent)); }

}  // namespace

BvPageList bvPages_filemanage()
{
    return {
        {4,
         "File_Management",
         "home/Header/FileTab",
         650,
         &makeFilePage,
         nullptr,
         nullptr,
         {"m_pBtnFileManege", 650, "home/controlPanel/05_File", 1, 5},
         661},
    };
}
