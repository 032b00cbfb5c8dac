// The print system linked in: CUPS, through libcups.

#include "printing/CupsPrintQueue.h"
#include "printing/CupsPrinterBackend.h"
#include "printing/PrintSystem.h"

namespace cvp::printing {

std::unique_ptr<PrinterBackend> MakePrinterBackend() {
    return std::make_unique<CupsPrinterBackend>();
}

std::unique_ptr<PrintQueue> MakePrintQueue() {
    return std::make_unique<CupsPrintQueue>();
}

}  // namespace cvp::printing
