#pragma once
// The super user's two security questions and answers (TUserPwdSecurity, "base"). Answers are
// stored as salted hashes, never in a form that gives them back; an older database's
// reversible answers are still accepted by checkAnswer. Each operation is a blocking job.
#include <QList>
#include <QObject>
#include <QString>

struct SecurityAnswer
{
    int questionId = 0;  // 0..9; the question text is text id 954 + questionId
    QString answer;      // the stored form
};

class BvUserPwdTable : public QObject
{
    Q_OBJECT
public:
    static constexpr int kQuestionCount = 10;
    static constexpr int kFirstQuestionText = 954;

    BvUserPwdTable() = default;

    // Inserts the rows in list order in one transaction; false when any row failed or the
    // database could not be reached.
    bool setSecurityAnswer(const QList<SecurityAnswer> &answers);
    QList<SecurityAnswer> getSecurityAnswer();
    bool clearData();

    // The stored form of a typed answer: null for an empty answer or one over 32 UTF-8 bytes.
    static QString storedForm(const QString &typed);
    // Exact (case-sensitive) check of a typed answer against a stored one.
    static bool checkAnswer(const QString &typed, const SecurityAnswer &stored);
    static int questionTextId(int questionId) { return kFirstQuestionText + questionId; }

private:
    QList<SecurityAnswer> m_answers;
};
