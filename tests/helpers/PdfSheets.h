#pragma once
// The text of each page of a PDF as pdftotext -layout gives it, one entry
// per page (form feeds split them); empty when pdftotext cannot read it.

#include <string>
#include <vector>

namespace cvp::test {

std::vector<std::string> PdfSheetTexts(const std::string& pdf);

}  // namespace cvp::test
