#include "bvAdapter/recoverPwdInfo.h"

#include <QJsonArray>

#include <algorithm>

std::optional<QJsonObject> firstAnswerItem(const QJsonObject &data)
{
    const QString key = data.contains(QStringLiteral("enc_answers")) ? QStringLiteral("enc_answers")
                                                                      : QStringLiteral("answers");
    const QJsonArray items = data.value(key).toObject().value(QStringLiteral("items")).toArray();
    if (items.isEmpty())
        return std::nullopt;
    return items.first().toObject();
}

void recoverPwdInfo::anlysisAuthRange(const QJsonObject &data)
{
    // Presence counts, whatever the value.
    if (data.contains(QStringLiteral("answer_flag")))
        m_answers = true;
    if (data.contains(QStringLiteral("certificate_flag")))
        m_certificate = true;
    if (data.contains(QStringLiteral("super_pwd_flag")))
        m_superCode = true;
    if (const auto first = firstAnswerItem(data)) {
        if (first->contains(QStringLiteral("max_len")) && first->contains(QStringLiteral("min_len"))) {
            m_maxAnswer = first->value(QStringLiteral("max_len")).toInt();
            m_minAnswer = first->value(QStringLiteral("min_len")).toInt();
        }
    }
    const QJsonArray outer = data.value(QStringLiteral("questions")).toObject().value(QStringLiteral("items")).toArray();
    if (!outer.isEmpty()) {
        const QJsonArray inner = outer.first().toObject().value(QStringLiteral("items")).toArray();
        for (int i = 0; i < inner.size() && i < kQuestions; ++i)
            m_questions[i] = inner.at(i).toInt();
    }
}

bool recoverPwdInfo::offersQuestion(int number) const
{
    return number >= 1 && number <= kQuestions && m_questions[number - 1] == number;
}

void recoverPwdInfo::setDevPbkAndSeq(const std::string &key, int seq)
{
    m_devKey = key;
    m_devSeq = seq;
}

std::string recoverPwdInfo::enc(const std::string &text) { return m_keys.seal(m_devKey, text); }

void recoverPwdInfo::reset()
{
    m_answers = m_certificate = m_superCode = false;
}

QJsonObject recoverPwdInfo::noRecoveryResult()
{
    return QJsonObject{{"answer_flag", false}, {"email_flag", false}, {"certificate_flag", false},
                       {"super_pwd_flag", false}};
}

bool recoverPwdInfo::setupResult(bool answers, bool certificate, bool superCode,
                                 QList<QPair<int, QString>> questionAnswers, bool sealed, QJsonObject &out)
{
    QJsonObject r{{"answer_flag", answers}, {"email_flag", false}, {"certificate_flag", certificate},
                  {"super_pwd_flag", superCode}};
    if (answers) {
        std::sort(questionAnswers.begin(), questionAnswers.end());
        QJsonArray numbers, texts;
        for (const auto &qa : qAsConst(questionAnswers)) {
            numbers << qa.first;
            if (sealed) {
                const std::string s = enc(qa.second.toUtf8().toStdString());
                if (s.empty())
                    return false;
                texts << QString::fromStdString(s);
            } else {
                texts << qa.second;
            }
        }
        r.insert(QStringLiteral("questions"), numbers);
        if (sealed)
            r.insert(QStringLiteral("enc_answers"),
                     QJsonObject{{"seq", m_devSeq}, {"peer_key", QString::fromStdString(m_keys.text())}, {"cipher", texts}});
        else
            r.insert(QStringLiteral("answers"), texts);
    }
    out = r;
    return true;
}
