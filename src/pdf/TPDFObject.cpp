#include "pdf/TPDFObject.h"

#include "pdf/PDFFormat.h"

namespace cvp::pdf {

std::string TPDFObject::Reference() {
    return pdf::Reference(ObjectNumber());
}

}  // namespace cvp::pdf
