#pragma once
// The certificate and key files a certificate page sends: chosen by the operator in the window,
// checked here (a regular, readable file of 1 to the page's room bytes), and named to the page
// only by a token and a base name, never by its path. A save's tokens become the paths again.
#include <QHash>
#include <QJsonObject>
#include <QString>

class WebCertificateFiles
{
public:
    enum Code { Chosen = 0, NotChosen = 1, Unreadable = 3, Empty = 4, TooLarge = 5 };

    // The bytes a page's file may hold (0: the page sends no files).
    static qint64 room(int page);
    // Checks a chosen file for `page`: {"Code", and for a good file "Token", "Name", "Size"}.
    QJsonObject take(int page, const QString &path);
    // The save text of `page` with its file tokens replaced by their paths; false when a file
    // member holds anything but a token handed out here.
    bool resolve(int page, const QString &dataText, QString *out) const;

private:
    QHash<QString, QString> m_paths;  // token -> path
};
