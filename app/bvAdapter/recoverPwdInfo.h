#pragma once
// The data of setting up password recovery on a device: the methods and questions it offers,
// the answer lengths, the device key, and the sealing of the chosen answers for it.
#include "bvAdapter/OwnKeyPair.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <string>

// The first item of the answer ranges in a range reply's data ("enc_answers" when present,
// otherwise "answers"); none when there is no item.
std::optional<QJsonObject> firstAnswerItem(const QJsonObject &data);

class recoverPwdInfo
{
public:
    static constexpr int kQuestions = 15;

    // Copies keep everything but the key pair: each object seals with its own.
    recoverPwdInfo() = default;

    // The "data" member of the setup range reply.
    void anlysisAuthRange(const QJsonObject &data);
    void setDevPbkAndSeq(const std::string &key, int seq);
    // The text sealed for the device key; "" when it cannot be sealed.
    std::string enc(const std::string &text);
    void reset();

    bool offersQuestion(int number) const;
    int questionAt(int position) const { return position >= 0 && position < kQuestions ? m_questions[position] : 0; }
    int minAnswerLength() const { return m_minAnswer; }
    int maxAnswerLength() const { return m_maxAnswer; }
    bool answersOffered() const { return m_answers; }
    bool certificateOffered() const { return m_certificate; }
    bool superCodeOffered() const { return m_superCode; }
    int deviceKeySeq() const { return m_devSeq; }
    const std::string &ownKey() const { return m_keys.text(); }
    const std::string &deviceKey() const { return m_devKey; }

    // The setup result object: the three flags, and with answers the question numbers in
    // ascending order (ties by answer) and the answers, plain or sealed. False when a sealed
    // answer could not be sealed: nothing is to be sent then.
    bool setupResult(bool answers, bool certificate, bool superCode, QList<QPair<int, QString>> questionAnswers,
                     bool sealed, QJsonObject &out);
    static QJsonObject noRecoveryResult();

private:
    int m_questions[kQuestions] = {};
    int m_minAnswer = 1;
    int m_maxAnswer = 64;
    OwnKeyPair m_keys;
    std::string m_devKey;
    int m_devSeq = 0;
    bool m_answers = false;
    bool m_certificate = false;
    bool m_superCode = false;
};
