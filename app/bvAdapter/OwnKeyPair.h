#pragma once
// The key pair an owner seals with, for the owner's whole life. A copy of the owner gets a pair
// of its own and an assignment keeps the pair it has: a key pair is never shared between owners.
#include <string>

class OwnKeyPair
{
public:
    OwnKeyPair();
    OwnKeyPair(const OwnKeyPair &);
    OwnKeyPair &operator=(const OwnKeyPair &) { return *this; }
    ~OwnKeyPair();

    void *handle() const { return m_handle; }
    // The public key text (text form), sent beside what this pair sealed.
    const std::string &text() const { return m_text; }
    // The plaintext sealed for the peer key text (text form); "" when it cannot be sealed.
    std::string seal(const std::string &peerKey, const std::string &plain) const;

private:
    void *m_handle = nullptr;
    std::string m_text;
};
