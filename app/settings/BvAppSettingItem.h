#pragma once
// Typed settings items over the one shared INI file. An item keeps no copy of the stored value:
// every read asks QSettings again, so a change made anywhere is seen at the next read.
#include <QSettings>
#include <QString>
#include <QVariant>

class BvAppSettingItemBase
{
public:
    // The shared QSettings on GlobalArg::settingConfigPath() as it is at the first call;
    // null once the process-exit clean-up has run.
    static QSettings *settings();
};

template <typename T>
class BvAppSettingItem : public BvAppSettingItemBase
{
public:
    BvAppSettingItem() = default;
    BvAppSettingItem(const QString &k, const T &d) : key(k), defaultValue(d) {}

    void set(const QString &k, const T &d)
    {
        key = k;
        defaultValue = d;
    }

    // A stored text that does not convert reads as 0 or false, not as the default: that is
    // what the settings file has always meant for a damaged entry.
    T value() const
    {
        QSettings *s = settings();
        if (!s)
            return defaultValue;
        const QVariant v = s->value(key, QVariant::fromValue(defaultValue));
        return convert(v);
    }

    void setValue(const T &v)
    {
        if (QSettings *s = settings())
            s->setValue(key, QVariant::fromValue(v));
    }

    QString key;
    T defaultValue{};

private:
    static T convert(const QVariant &v)
    {
        const int type = qMetaTypeId<T>();
        if (v.userType() == type)
            return v.value<T>();
        QVariant copy = v;
        if (copy.convert(type))
            return copy.value<T>();
        return T{};
    }
};

template <>
inline QString BvAppSettingItem<QString>::convert(const QVariant &v)
{
    return v.toString();
}
