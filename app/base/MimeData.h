#pragma once
// One value carried by a drag inside this process. The value is never serialised: a drop reads
// it back only through `of()`, which answers null for mime data that another process (or any
// other code) made, so bytes from outside are never taken for one of our values.
#include <QMimeData>
#include <QString>

template <typename T>
class MimeData : public QMimeData
{
public:
    explicit MimeData(T value, const QString &format = QString()) : m_value(value)
    {
        // The format is only advertised so that receivers can tell the kind of drag early.
        if (!format.isEmpty())
            setData(format, QByteArray());
    }
    T value() const { return m_value; }

    // The payload when `data` is one of ours carrying `format`, else null.
    static const MimeData<T> *of(const QMimeData *data, const QString &format)
    {
        auto *mine = dynamic_cast<const MimeData<T> *>(data);
        return mine && mine->hasFormat(format) ? mine : nullptr;
    }

private:
    T m_value;
};
