/*
 * Drives the openssl command through files in its own TempFolder. The constructor derives the key
 * and the start register once, and Encrypt and Decrypt reuse them. Any failed run records Error
 * and returns an empty result.
 */
#include "helpers/OpenSslJudge.h"

namespace cvp::test {

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool OpenSslJudge::Installed() {
    return RunProgram({"openssl", "version"}).exitCode == 0;
}

OpenSslJudge::OpenSslJudge(const std::string& passPhrase) {
    // dgst takes the pass phrase file as a plain argument, hence no -in. A failure here leaves
    // keyHex_ empty, so Ready() is false.
    const std::string digest = Run({"dgst", "-sha1", "-binary"}, passPhrase, false);
    if (digest.size() != 20)
        return;
    // Twenty digest bytes give 40 hex digits; eight zero digits make 48, the 24-byte key that
    // AES-192 takes.
    keyHex_ = ToHex(digest) + "00000000";
    const std::string iv =
        Run({"enc", "-aes-192-ecb", "-nopad", "-K", keyHex_}, std::string(16, '\xFF'));
    // ECB without padding turns sixteen bytes into exactly sixteen; any other length clears the
    // key so Ready() stays false.
    if (iv.size() != 16) {
        keyHex_.clear();
        return;
    }
    ivHex_ = ToHex(iv);
}

std::string OpenSslJudge::Run(const std::vector<std::string>& args, const std::string& input,
                              bool inOption) {
    const std::string in = dir_.Write("in", input);
    const std::string out = dir_.File("out");
    std::vector<std::string> argv{"openssl"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-out", out});
    if (inOption)
        argv.push_back("-in");
    argv.push_back(in);
    ProgramResult r = RunProgram(argv);
    if (r.exitCode != 0) {
        error_ = "openssl failed: " + r.err;
        return {};
    }
    return ReadFile(out);
}

std::string OpenSslJudge::Encrypt(const std::string& bytes) {
    return Run({"enc", "-aes-192-cfb8", "-K", keyHex_, "-iv", ivHex_, "-a", "-A"}, bytes);
}

std::string OpenSslJudge::Decrypt(const std::string& base64) {
    // The Base64 goes in as one line ending in a newline, matching -A.
    return Run({"enc", "-d", "-aes-192-cfb8", "-K", keyHex_, "-iv", ivHex_, "-a", "-A"},
               base64 + "\n");
}

}  // namespace cvp::test
