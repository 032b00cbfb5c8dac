#pragma once
// A private folder (mode 0700) below the temporary folder for one job's
// document; removed with its contents when it goes.

#include <string>

namespace cvp::printing {

class TSpoolFolder {
public:
    // Raises ESMPrinter when no folder can be made.
    TSpoolFolder();
    ~TSpoolFolder();
    TSpoolFolder(const TSpoolFolder&) = delete;
    TSpoolFolder& operator=(const TSpoolFolder&) = delete;

    const std::string& Path() const { return path_; }
    // The job document's path inside the folder.
    std::string JobFile() const { return path_ + "/job.pdf"; }

private:
    std::string path_;
};

}  // namespace cvp::printing
