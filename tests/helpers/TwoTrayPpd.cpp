/*
 * Builds a PPD by copying the generic PDF printer's file without its duplex block, then appending
 * choices for InputSlot, MediaType and cupsPrintQuality.
 */
#include "helpers/TwoTrayPpd.h"

#include <fstream>

#include "helpers/CupsTestServer.h"

namespace cvp::test {

std::string WriteTwoTrayPpd(const std::string& folder) {
    std::ifstream in(CupsTestQueue::kGenericPdfPpd);
    std::string path = folder + "/two-trays.ppd";
    std::ofstream out(path);
    // If either file fails to open, the result is empty.
    if (!in || !out)
        return "";
    std::string line;
    // The opening line sets duplex before the write test, and the closing line is tested while
    // duplex is still true, so both ends of the block are dropped with everything between.
    bool duplex = false;
    while (std::getline(in, line)) {
        if (line.rfind("*JCLOpenUI *Duplex", 0) == 0)
            duplex = true;
        if (!duplex)
            out << line << '\n';
        if (duplex && line.rfind("*JCLCloseUI: *Duplex", 0) == 0)
            duplex = false;
    }
    out << "*OpenUI *InputSlot/Media Source: PickOne\n"
           "*OrderDependency: 10 AnySetup *InputSlot\n"
           "*DefaultInputSlot: Upper\n"
           "*InputSlot Upper/Upper Tray: \"\"\n"
           "*InputSlot Lower/Lower Tray: \"\"\n"
           "*CloseUI: *InputSlot\n"
           "*OpenUI *MediaType/Media Type: PickOne\n"
           "*OrderDependency: 10 AnySetup *MediaType\n"
           "*DefaultMediaType: Plain\n"
           "*MediaType Plain/Plain Paper: \"\"\n"
           "*MediaType Glossy/Glossy Paper: \"\"\n"
           "*CloseUI: *MediaType\n"
           "*OpenUI *cupsPrintQuality/Print Quality: PickOne\n"
           "*OrderDependency: 10 AnySetup *cupsPrintQuality\n"
           "*DefaultcupsPrintQuality: Normal\n"
           "*cupsPrintQuality Draft/Draft: \"\"\n"
           "*cupsPrintQuality Normal/Normal: \"\"\n"
           "*cupsPrintQuality High/High: \"\"\n"
           "*CloseUI: *cupsPrintQuality\n";
    // Closing first makes a failed final write show in the stream state, which then decides
    // between the path and empty.
    out.close();
    return out ? path : "";
}

}  // namespace cvp::test
