#pragma once
// Shows a saved file to the user without a shell: the desktop's file manager with the file
// selected (freedesktop FileManager1), or else the enclosing folder; and opens a file with
// the desktop's default application. Where the desktop has no program for it, a message says so
// with the folder or the file.
#include <QString>

#include <functional>

class FileReveal
{
public:
    static void revealInFolder(const QString &path);
    static void openWithDefaultApp(const QString &path);

    // Replaces both actions (tests): kind 0 reveal, 1 open. Pass nullptr to restore.
    static void setHandler(std::function<void(int kind, const QString &path)> handler);
};
