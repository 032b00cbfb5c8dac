#pragma once
// Base of everything that becomes a numbered PDF object. The number is taken
// from the engine on first request, so numbers follow the order of first
// reference rather than the order of writing.

#include <string>

#include "pdf/document/TPDFEngine.h"

namespace cvp::pdf {

class TPDFObject {
public:
    explicit TPDFObject(TPDFEngine& engine) : engine_(&engine) {}
    virtual ~TPDFObject() = default;
    TPDFObject(const TPDFObject&) = delete;
    TPDFObject& operator=(const TPDFObject&) = delete;

    int ObjectNumber() {
        if (number_ == 0)
            number_ = engine_->NewObjectNumber();
        return number_;
    }
    bool HasObjectNumber() const { return number_ != 0; }
    // "n 0 R"
    std::string Reference();
    TPDFEngine& Engine() const { return *engine_; }

protected:
    void ForgetObjectNumber() { number_ = 0; }

private:
    TPDFEngine* engine_;
    int number_ = 0;
};

}  // namespace cvp::pdf
