#pragma once
// The openssl command line as the independent judge of the line cipher:
// key = SHA-1 of the pass phrase plus four zero bytes, start register = the
// ECB encryption of sixteen 0xFF bytes, then CFB-8 with Base64 output.

#include <string>

#include "helpers/RunProgram.h"

namespace cvp::test {

class OpenSslJudge {
public:
    static bool Installed();
    explicit OpenSslJudge(const std::string& passPhrase);
    bool Ready() const { return !keyHex_.empty() && !ivHex_.empty(); }
    const std::string& Error() const { return error_; }

    // Base64 of the CFB-8 cipher text of the bytes, as openssl makes it.
    std::string Encrypt(const std::string& bytes);
    // The bytes openssl deciphers from one Base64 line.
    std::string Decrypt(const std::string& base64);

private:
    std::string Run(const std::vector<std::string>& args, const std::string& input,
                    bool inOption = true);

    TempFolder dir_;
    std::string keyHex_;
    std::string ivHex_;
    std::string error_;
};

std::string ToHex(const std::string& bytes);

}  // namespace cvp::test
