/*
 * Asking for a reference gives the object a number if it has none yet.
 */
#include "pdf/document/TPDFObject.h"

#include "pdf/document/PDFFormat.h"

namespace cvp::pdf {

std::string TPDFObject::Reference() {
    return pdf::Reference(ObjectNumber());
}

}  // namespace cvp::pdf
