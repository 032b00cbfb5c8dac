/*
 * Lays out a line as a line printer would. text_ and styles_ form one buffer of columns, each with
 * its own style. Apply moves a column cursor through the characters: it appends at the end of the
 * line and calls Overwrite on columns already written. Overwrite merges the old and new character
 * according to whether the last move back was a backspace or a carriage return. The result is
 * swapped into the caller's strings, and their old contents become the next call's buffers.
 */
#include "document/ColumnOverwrite.h"

namespace cvp::document {

using cvp::pageprinter::TTextStyle;

namespace {

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kReturn = 0x0D;
constexpr size_t kTabStop = 8;

}  // namespace

bool ColumnOverwrite::Needed(std::u32string_view text) const {
    for (char32_t c : text) {
        if ((c == kBackspace && backspace_) || (c == kReturn && carriageReturn_))
            return true;
    }
    return false;
}

// styles must hold one entry for each character of text, since each is read as styles[i].
void ColumnOverwrite::Apply(std::u32string& text, std::vector<TTextStyle>& styles) {
    text_.clear();
    styles_.clear();
    size_t column = 0;
    Back back = Back::Return;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // A backspace at column 0 stays at column 0; backspaces and returns add no column of their
        // own.
        if (c == kBackspace && backspace_) {
            if (column > 0)
                --column;
            back = Back::Backspace;
        } else if (c == kReturn && carriageReturn_) {
            column = 0;
            back = Back::Return;
        } else if (c == U'\t') {
            // The cursor moves over what is written; past the end it leaves blanks.
            const size_t stop = (column / kTabStop + 1) * kTabStop;
            for (; column < stop; ++column) {
                if (column == text_.size()) {
                    text_.push_back(U' ');
                    styles_.push_back(styles[i]);
                }
            }
        } else if (column == text_.size()) {
            text_.push_back(c);
            styles_.push_back(styles[i]);
            ++column;
        } else {
            Overwrite(column++, c, styles[i], back);
        }
    }
    text.swap(text_);
    styles.swap(styles_);
}

void ColumnOverwrite::Overwrite(size_t column, char32_t c, const TTextStyle& style, Back back) {
    char32_t& old = text_[column];
    TTextStyle& oldStyle = styles_[column];
    if (back == Back::Return) {
        // After a return, the same character only takes the new style, "_" only adds underline,
        // and a blank leaves the old character.
        if (c == old) {
            oldStyle = style;
        } else if (c == U'_') {
            oldStyle.underline = true;
        } else if (c != U' ') {
            old = c;
            oldStyle = style;
        }
        return;
    }
    // "A\bA" gives a bold A.
    if (c == old) {
        oldStyle.bold = true;
    } else if (c == U'_') {
        oldStyle.underline = true;
    } else if (old == U'_') {
        old = c;
        oldStyle = style;
        oldStyle.underline = true;
    } else {
        old = c;
        oldStyle = style;
    }
}

}  // namespace cvp::document
