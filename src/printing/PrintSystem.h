#pragma once
// The print system the program's printer and its jobs talk to. Which one is
// chosen when the program is linked: CUPS itself (CupsPrintSystem.cpp), or,
// in the command line, CUPS loaded only once a server may answer.

#include <memory>

#include "printing/PrintQueue.h"
#include "printing/PrinterBackend.h"

namespace cvp::printing {

std::unique_ptr<PrinterBackend> MakePrinterBackend();
std::unique_ptr<PrintQueue> MakePrintQueue();

}  // namespace cvp::printing
