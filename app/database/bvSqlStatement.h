#pragma once
// One statement for the batched writer: a fixed SQL text with named placeholders and the values
// bound to them. Device or user words travel only as bound values, never inside the text.
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

struct bvSqlStatement
{
    QString sql;
    QVector<QPair<QString, QVariant>> values;  // placeholder (":Name") and value, in bind order

    bvSqlStatement() = default;
    explicit bvSqlStatement(QString text, QVector<QPair<QString, QVariant>> binds = {})
        : sql(std::move(text)), values(std::move(binds))
    {
    }
    bvSqlStatement &bind(const QString &placeholder, const QVariant &value)
    {
        values.append(qMakePair(placeholder, value));
        return *this;
    }
    // The value moved in, not copied a second time: the log writers build a row of these for
    // every entry.
    bvSqlStatement &bind(const QString &placeholder, QVariant &&value)
    {
        values.resize(values.size() + 1);
        auto &last = values.last();
        last.first = placeholder;
        last.second = std::move(value);
        return *this;
    }
};
