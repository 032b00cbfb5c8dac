// The print system as a module: CUPS and the libraries it needs, loaded by
// the command line only once a print server may answer.

#include "app/modules/ModuleEntry.h"
#include "printing/PrintSystem.h"

CVP_MODULE_EXPORT cvp::printing::PrinterBackend* cvp_cups_backend() {
    return cvp::printing::MakePrinterBackend().release();
}

CVP_MODULE_EXPORT cvp::printing::PrintQueue* cvp_cups_queue() {
    return cvp::printing::MakePrintQueue().release();
}
