/*
 * Keeps the shared maker in a function-local static, empty at first use.
 */
#include "videowindow/LiveFisheyeWindow.h"

LiveFisheyeWindow::Maker &LiveFisheyeWindow::maker()
{
    static Maker m;
    return m;
}
