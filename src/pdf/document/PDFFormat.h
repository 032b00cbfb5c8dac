#pragma once
// The textual forms of numbers and strings inside a PDF file. Locale-free and
// allocation-free when appending to an existing buffer.

#include <cstdint>
#include <string>
#include <string_view>

namespace cvp::pdf {

// Decimal integer with a leading "-" when negative.
void AppendInt(std::string& out, int64_t value);
std::string IntToStr(int64_t value);

// "0.##": at most two decimals, halves away from zero, no trailing zeros, no
// decimal point for whole values, never "-0". Non-finite values give "0".
void AppendNumber(std::string& out, double value);
std::string FormatNumber(double value);

// "0.#####": the same with at most five decimals (character spacing).
void AppendNumber5(std::string& out, double value);
std::string FormatNumber5(double value);

// The bytes of a PDF literal string body: LF, CR, "(", ")" and "\" escaped,
// every other byte unchanged.
void AppendEscaped(std::string& out, std::string_view bytes);
// The whole literal string, parentheses included.
std::string EscapeString(std::string_view bytes);

// A text string (document information): the literal string when every byte
// means the same in PDFDocEncoding as in ASCII, otherwise UTF-16BE with its
// byte-order mark as a hexadecimal string. The bytes are read as UTF-8 when
// they are valid UTF-8, otherwise each as a Windows-1252 character, as a
// report's own text is.
std::string TextString(std::string_view text);

// Four upper-case hexadecimal digits.
void AppendHex4(std::string& out, uint16_t value);

// "n 0 R"
std::string Reference(int objectNumber);

}  // namespace cvp::pdf
