#pragma once
// AES-128 block cipher (FIPS-197), one 16-byte block at a time (ECB).
// The credential transform relies on its exact bytes; any correct AES-128 gives them.

class AES
{
public:
    explicit AES(const unsigned char *key);

    unsigned char *Cipher(unsigned char *block) const;
    unsigned char *InvCipher(unsigned char *block) const;
    // Block after block over length bytes; the buffer must hold length rounded up to 16.
    // Cipher: a length of 0 means the zero-terminated text plus its terminator.
    void *Cipher(void *buffer, int length) const;
    // InvCipher: a length of 0 or less does nothing.
    void *InvCipher(void *buffer, int length) const;

private:
    static unsigned char FFmul(unsigned char a, unsigned char b);
    static void KeyExpansion(const unsigned char *key, unsigned char w[][4][4]);

    void SubBytes(unsigned char state[][4]) const;
    void ShiftRows(unsigned char state[][4]) const;
    void MixColumns(unsigned char state[][4]) const;
    void AddRoundKey(unsigned char state[][4], const unsigned char k[][4]) const;

    void InvSubBytes(unsigned char state[][4]) const;
    void InvShiftRows(unsigned char state[][4]) const;
    void InvMixColumns(unsigned char state[][4]) const;

    unsigned char Sbox[256];
    unsigned char InvSbox[256];
    unsigned char w[11][4][4];
};
