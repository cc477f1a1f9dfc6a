/*
 * Generates one key pair per object at construction, seals with it and frees it in the destructor.
 */
#include "bvAdapter/OwnKeyPair.h"

#include "bvAdapter/X25519EncDec.h"

// m_handle must stay declared before m_text, since getPublicKey generates the pair inside that
// handle.
OwnKeyPair::OwnKeyPair() : m_handle(createX25519()), m_text(getPublicKey(m_handle, true)) {}

OwnKeyPair::OwnKeyPair(const OwnKeyPair &) : OwnKeyPair() {}

OwnKeyPair::~OwnKeyPair() { destroyX25519(m_handle); }

std::string OwnKeyPair::seal(const std::string &peerKey, const std::string &plain) const
{
    std::string out;
    if (!encrypt(m_handle, peerKey, plain, out, true))
        return std::string();
    return out;
}
