#pragma once
// The password strength meter: three bars showing none, weak, medium or strong for the text
// typed beside it. Advice only; no caller refuses a password because of it.
#include <QWidget>

class Widget_CipherStrength : public QWidget
{
    Q_OBJECT
public:
    enum Level { None = 0, Weak, Medium, Strong };

    explicit Widget_CipherStrength(QWidget *parent = nullptr);

    static Level rate(const QString &text);
    Level level() const { return m_level; }
    // The style sheet each bar shows now (for tests and themes).
    QString barStyle(int bar) const;

public slots:
    void onPasswordEditTextChange(const QString &text);

private:
    void InitPasswordStrength();
    void show(Level level);

    QWidget *m_bars[3] = {};
    QString m_green, m_yellow, m_red, m_grey;
    Level m_level = None;
};
