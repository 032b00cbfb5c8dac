#pragma once
// Window tests against a private CUPS scheduler (the standard queues
// "Office_A4", the default, and "Home_Letter"): the server of the test suite,
// the program's printer following it, and what the queues received.

#include <cups/cups.h>

#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "helpers/CupsJobs.h"
#include "helpers/CupsTestServer.h"
#include "helpers/Judges.h"
#include "printing/TSMPrinter.h"
#include "shell/support/WindowTestSupport.h"

namespace cvp::shell::testing {

// The program's printer asks the print server CUPS_SERVER names now.
inline void FollowCupsServer() {
    cupsSetServer(nullptr);
    try {
        cvp::printing::GlobalPrinter().ReloadKeepingCurrent();
        cvp::printing::GlobalPrinter().SetSelectedIndex(-1);
    } catch (const std::exception&) {
        // no server, no default
    }
}

// The first line of each sheet of a printed PDF.
inline std::vector<std::string> SheetFirstLines(const std::string& pdf) {
    auto run = cvp::test::RunProgram({"pdftotext", "-layout", pdf, "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream sheets(run.out);
    std::string sheet;
    while (std::getline(sheets, sheet, '\f')) {
        std::istringstream text(sheet);
        std::string line;
        while (std::getline(text, line) && line.find_first_not_of(' ') == std::string::npos) {
        }
        if (!line.empty())
            lines.push_back(line.substr(line.find_first_not_of(' ')));
    }
    return lines;
}

// One value of `pdfinfo` ("Pages", "Page size", "Page rot"); empty when absent.
inline std::string PdfInfo(const std::string& pdf, const std::string& key) {
    auto run = cvp::test::RunProgram({"pdfinfo", pdf});
    std::smatch m;
    if (std::regex_search(run.out, m, std::regex(key + R"(:\s+([^\n]*))")))
        return m[1];
    return "";
}

// True when every page of the PDF is wider than high as shown (its media
// box turned by its /Rotate).
inline bool PdfIsLandscape(const std::string& pdf) {
    auto run = cvp::test::RunProgram({"pdfinfo", "-f", "1", "-l", "9999", pdf});
    std::regex size(R"(Page +\d+ size:\s+([\d.]+) x ([\d.]+))");
    std::regex rotation(R"(Page +\d+ rot:\s+(\d+))");
    std::vector<bool> wide;
    std::vector<int> turns;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), size);
         it != std::sregex_iterator(); ++it)
        wide.push_back(std::stod((*it)[1]) > std::stod((*it)[2]));
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), rotation);
         it != std::sregex_iterator(); ++it)
        turns.push_back(std::stoi((*it)[1]));
    if (wide.empty())
        return false;
    for (size_t i = 0; i < wide.size(); ++i) {
        const bool turned = i < turns.size() && turns[i] % 180 == 90;
        if (wide[i] == turned)
            return false;
    }
    return true;
}

inline std::string CurrentPrinterName() {
    auto& printer = cvp::printing::GlobalPrinter();
    return printer.PrinterList().at(printer.SelectedIndex()).first;
}

// Steps through the list with the arrow keys, as a user picks an entry.
inline void ChooseByKeys(QComboBox* list, const QString& name) {
    const int wanted = list->findText(name);
    ASSERT_GE(wanted, 0) << name.toStdString();
    while (list->currentIndex() != wanted) {
        const int before = list->currentIndex();
        QTest::keyClick(list, wanted < before ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_NE(list->currentIndex(), before);
    }
}

// One private scheduler for the test suite; each test starts on its
// default queue with no job pending and no printed file left.
class CupsWindowTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        if (!cvp::test::CupsTestServer::UnavailableReason().empty())
            return;
        server_ = new cvp::test::CupsTestServer();
        if (!server_->Start())
            startError_ = server_->Error();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        FollowCupsServer();
    }
    void SetUp() override {
        if (std::string why = cvp::test::CupsTestServer::UnavailableReason(); !why.empty())
            CVP_MISSING_JUDGE() << why;
        for (const char* tool : {"pdftotext", "pdfinfo"})
            if (!cvp::test::HaveTool(tool))
                CVP_MISSING_JUDGE() << tool << " is not installed";
        ASSERT_TRUE(startError_.empty()) << startError_;
        WindowTest::SetUp();
        FollowCupsServer();
        ASSERT_EQ(CurrentPrinterName(), "Office_A4");
        ASSERT_TRUE(cvp::test::WaitUntilJobsDone(*server_));
        for (const auto& queue : server_->Queues())
            std::filesystem::remove(server_->DevicePath(queue.name));
    }
    // The file the queue's last job went into, once the jobs are done.
    std::string Printed(const std::string& queue) {
        EXPECT_TRUE(cvp::test::WaitUntilJobsDone(*server_)) << "the job did not finish";
        return server_->DevicePath(queue);
    }

    static inline cvp::test::CupsTestServer* server_ = nullptr;
    static inline std::string startError_;
};

}  // namespace cvp::shell::testing
