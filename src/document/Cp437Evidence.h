#pragma once
// Tells a CP437 form from Windows-1252 text when neither is UTF-8. The bytes
// of box drawing are capital letters in Windows-1252 (─ is Ä, ═ is Í, ╔ is
// É, ┐ is ¿, └ is À), so no single byte decides: a form shows rules, runs of
// three or more ─ or ═, with corners and joints on them, while a letter
// text shows those bytes next to plain letters.
//
// A text is a form when it has two rules, or a rule with a corner or joint
// on it, or one rule of eight or more; and when the box drawing found
// outweighs the Windows-1252 letters found inside words. So a lone "ÄÄÄ" in
// a ledger stays letters, and so do two of them among words with umlauts;
// a text of nothing but "ÄÄÄ" lines reads as rules.

#include <cstddef>
#include <string_view>

namespace cvp::document {

// Counts the evidence in bytes fed in pieces of any size.
class Cp437Evidence {
public:
    void Feed(std::string_view bytes);
    // What was fed so far reads as a CP437 form.
    bool Cp437() const;

private:
    bool Idle() const { return run_ == 0 && !jointBeforeRun_ && !sidePending_ && !letterPending_; }
    void Take(unsigned char b);

    unsigned char last_ = '\n';
    size_t run_ = 0;               // rule bytes in a row so far
    bool jointBeforeRun_ = false;  // a corner or joint just before the current run
    bool sidePending_ = false;     // a side whose next byte decides whether it stands alone
    bool letterPending_ = false;   // a Windows-1252 letter whose next byte may be a letter
    size_t rules_ = 0;             // runs of three or more
    size_t longRules_ = 0;         // runs of eight or more
    size_t joints_ = 0;            // corners and joints touching a rule
    size_t sides_ = 0;             // │ or ║ between blanks or other drawing
    size_t letters_ = 0;           // Windows-1252 letters next to plain letters
};

}  // namespace cvp::document
