/*
 * Splits pdftotext's layout text into pages at form feeds.
 */
#include "helpers/PdfSheets.h"

#include "helpers/RunProgram.h"

namespace cvp::test {

std::vector<std::string> PdfSheetTexts(const std::string& pdf) {
    ProgramResult run = RunProgram({"pdftotext", "-layout", pdf, "-"});
    std::vector<std::string> sheets;
    if (run.exitCode != 0)
        return sheets;
    std::string sheet;
    for (char c : run.out) {
        if (c != '\f') {
            sheet += c;
            continue;
        }
        // Only text ended by a form feed becomes a sheet; anything after the last one is dropped.
        sheets.push_back(sheet);
        sheet.clear();
    }
    return sheets;
}

}  // namespace cvp::test
