#pragma once
// The saved state of a live-view page and of each window that showed a channel: written by the
// page and its wall at shut-down, kept in the window status file by the shell, handed back to
// the wall at the next start.
#include <QList>
#include <QtGlobal>

struct StreamStatus
{
    qint64 groupChannelID = 0;
    int videoIndex = 0;
    int isCurSelected = 0;
    int isSoundOn = 0;
};

struct MainViewStatus
{
    bool isFullScreen = false;
    int screenIndex = 0;
    int screenBeginIndex = 0;
    int isScreenEnlarge = 0;
    int autoSwitchInterval = 0;
    int autoSwitchIndependent = 0;
    int autoSwitchIsOn = 0;
    QList<StreamStatus> streams;
};
