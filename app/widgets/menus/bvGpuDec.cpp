/*
 * Answers with a fixed false and does not probe any hardware.
 */
#include "widgets/menus/bvGpuDec.h"

bvGpuDec::bvGpuDec(QObject *parent) : QObject(parent) {}

bool bvGpuDec::isSupportGpuDec()
{
    return false;
}
