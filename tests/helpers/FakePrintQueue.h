#pragma once
// A print queue that keeps what it is sent: each job document is copied into
// a folder, with the ticket and the file's permissions as they were at the
// hand-over. It can refuse jobs the way a real queue does. Header-only.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printing/ESMPrinter.h"
#include "printing/PrintQueue.h"

namespace cvp::test {

class FakePrintQueue : public cvp::printing::PrintQueue {
public:
    struct Job {
        cvp::printing::TJobTicket ticket;
        std::string sentPath;  // where the program kept the document
        std::string copy;      // the document as it was sent
        unsigned fileMode = 0;
        unsigned folderMode = 0;
    };

    explicit FakePrintQueue(std::string folder) : folder_(std::move(folder)) {}

    int Submit(const cvp::printing::TJobTicket& ticket, const std::string& pdfPath,
               const std::function<bool()>& keepGoing) override {
        ++submitCalls;
        if (!refusal.empty())
            throw cvp::printing::ESMPrinter(refusal);
        if (keepGoing && !keepGoing())
            return 0;
        Job job;
        job.ticket = ticket;
        job.sentPath = pdfPath;
        struct stat st {};
        if (::stat(pdfPath.c_str(), &st) == 0)
            job.fileMode = st.st_mode & 07777;
        std::string folder = std::filesystem::path(pdfPath).parent_path().string();
        if (::stat(folder.c_str(), &st) == 0)
            job.folderMode = st.st_mode & 07777;
        job.copy = folder_ + "/job-" + std::to_string(jobs.size() + 1) + ".pdf";
        std::filesystem::copy_file(pdfPath, job.copy,
                                   std::filesystem::copy_options::overwrite_existing);
        jobs.push_back(job);
        return static_cast<int>(jobs.size());
    }

    std::optional<cvp::printing::TDeviceOptions> Options(const std::string&) override {
        return options;
    }

    std::vector<Job> jobs;
    int submitCalls = 0;
    std::string refusal;  // not empty: every job is refused with this reason
    std::optional<cvp::printing::TDeviceOptions> options;

private:
    std::string folder_;
};

}  // namespace cvp::test
