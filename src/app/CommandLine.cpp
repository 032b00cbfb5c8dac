/*
 * Turns the argument list into CliOptions in one pass. Each argument is tried in turn against the
 * action switches, the layout and report options, then the decoration and job helpers; anything
 * else beginning with "-" is refused, and the rest collect as documents. A flag shared across the
 * loop lets SetAction accept only one action. After the loop, rules between options are checked,
 * and the chosen action decides how many documents it takes or what the viewer is handed. Every
 * problem surfaces as a UsageError carrying a one-line reason.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "document/Transcoder.h"
#include "printing/JobTicket.h"

namespace cvp::app {
namespace {

// from_chars takes an optional leading minus but no plus sign or spaces, and it reports an error
// for values beyond int. The end check refuses trailing text, so "12x" fails where "12" passes.
// For example, ParseInt("--copies", "0", 1, 9999) throws "--copies expects a whole number from 1
// to 9999, not "0"".
int ParseInt(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw UsageError(option + " expects a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// Splits the text at each comma and parses every piece with strtod, so a piece may be a decimal
// such as "0.25". The count is checked only after all the pieces have parsed, so "1,1,1" and
// "1,1,1,1,1" both end with the same four-lengths message.
std::vector<double> ParseMargins(const std::string& text) {
    std::vector<double> values;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        double v = std::strtod(part.c_str(), &end);
        // An empty piece, as in "1,,1,1", or trailing text such as "1in" fails here. The negated
        // comparison also refuses NaN, because every comparison with NaN is false, and the upper
        // bound refuses infinity.
        if (part.empty() || end != part.c_str() + part.size() || !(v >= 0) || v > 100)
            throw UsageError("--margins expects four lengths in inches: T,B,L,R");
        values.push_back(v);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (values.size() != 4)
        throw UsageError("--margins expects four lengths in inches: T,B,L,R");
    return values;
}

// "--name" alone gives fallback, "--name=N" gives N.
std::optional<int> OptionalNumber(const std::string& arg, const std::string& name, int fallback,
                                  int low, int high) {
    if (arg == name)
        return fallback;
    // This matches only when the name is followed by "=". So "--line-numbers=10" gives 10, while
    // "--line-numbers-every" is not taken for "--line-numbers", because the character after the
    // name is "-".
    if (arg.compare(0, name.size() + 1, name + "=") == 0)
        return ParseInt(name, arg.substr(name.size() + 1), low, high);
    // Empty means the argument is some other option, and the caller tries its next branch. A
    // malformed number throws instead.
    return std::nullopt;
}

// The page decoration's options; false when the argument is none of them.
bool ParseDecorationOption(const std::vector<std::string>& args, size_t& i, CliOptions& o) {
    using cvp::pageprinter::TBarColour;
    using cvp::pageprinter::THeaderPreset;
    const std::string& a = args[i];
    // Advancing i through the reference makes the caller's loop skip the consumed value. A missing
    // value throws, naming the option.
    auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size())
            throw UsageError(a + " needs a value");
        return args[++i];
    };
    if (a == "--header") {
        o.header = value();
    } else if (a == "--footer") {
        o.footer = value();
    } else if (a == "--header-preset") {
        const std::string& v = value();
        if (v == "none")
            o.headerPreset = THeaderPreset::hpNone;
        else if (v == "page")
            o.headerPreset = THeaderPreset::hpPage;
        else if (v == "full")
            o.headerPreset = THeaderPreset::hpFull;
        else
            throw UsageError("--header-preset expects none, page or full, not \"" + v + "\"");
    } else if (a == "--header-bold") {
        o.headerBold = true;
    } else if (auto first = OptionalNumber(a, "--line-numbers", 1, 0, 999999999)) {
        o.firstLineNumber = first;
    } else if (a == "--line-numbers-every") {
        const std::string& v = value();
        if (v != "1" && v != "5")
            throw UsageError("--line-numbers-every expects 1 or 5, not \"" + v + "\"");
        // Only the exact strings "1" and "5" pass, so "05" is refused.
        o.lineNumberStep = v == "1" ? 1 : 5;
    } else if (auto lines = OptionalNumber(a, "--highlight-bars", 1, 1, 100)) {
        o.barLines = *lines;
    } else if (a == "--highlight-colour" || a == "--highlight-color") {
        const std::string& v = value();
        if (v == "grey" || v == "gray")
            o.barColour = TBarColour::bcGrey;
        else if (v == "green")
            o.barColour = TBarColour::bcGreen;
        else
            throw UsageError(a + " expects grey or green, not \"" + v + "\"");
    } else {
        // Returning with i unchanged lets the caller go on to the job options with the same
        // argument.
        return false;
    }
    return true;
}

// The chosen flag lives in ParseCommandLine's loop, so a second action throws even when it repeats
// the first, as in "--pdf a --pdf b".
void SetAction(CliOptions& o, Action a, bool& chosen) {
    if (chosen)
        throw UsageError(
            "only one of --pdf, --pdf-dir, --text, --emf-dir, --emf2pdf, --print, "
            "--list-printers and --version may be given");
    o.action = a;
    chosen = true;
}

// The job options keep the names lp gives them; their values are checked
// against the queue when it is known.
bool ParseJobOption(const std::vector<std::string>& args, size_t& i,
                    cvp::printing::TJobChoices& job) {
    // Returns false for anything that is not a job option, leaving i untouched. A value that is
    // taken advances i past it.
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size())
            throw UsageError(a + " needs a value");
        return args[++i];
    };
    if (a == "--sides")
        job.sides = value();
    else if (a == "--number-up")
        job.numberUp = ParseInt("--number-up", value(), 1, 16);
    else if (a == "--number-up-layout")
        job.numberUpLayout = value();
    else if (a == "--page-set")
        job.pageSet = value();
    else if (a == "--reverse")
        job.reverse = true;
    else if (a == "--media-source")
        job.mediaSource = value();
    else if (a == "--media-type")
        job.mediaType = value();
    else if (a == "--print-quality")
        job.printQuality = value();
    else if (a == "--color-mode")
        job.colorMode = value();
    else if (a == "--hold")
        job.hold = true;
    else if (a == "-o" || (a.size() > 2 && a.compare(0, 2, "-o") == 0 && a[2] != '-')) {
        // A bare "-o" takes the next argument, and "-oNAME=VALUE" takes the rest of the same
        // argument. Requiring a[2] != '-' keeps an argument such as "-o-x" out of this branch, so
        // it ends as an unknown option.
        std::string option = a == "-o" ? value() : a.substr(2);
        size_t equals = option.find('=');
        // Refuses an empty name ("=x"), a missing "=" and an empty value ("sides="). A value may
        // itself hold "=", because only the first one splits.
        if (equals == 0 || equals == std::string::npos || equals + 1 == option.size())
            throw UsageError("-o expects NAME=VALUE, not \"" + option + "\"");
        // Each pair is appended in order, so repeating a name keeps every occurrence.
        job.extra.emplace_back(option.substr(0, equals), option.substr(equals + 1));
    } else
        return false;
    return true;
}

}  // namespace

// Options other than the actions overwrite their field, so the last occurrence wins. For example,
// "--size 12 --size auto" ends with automatic fitting.
CliOptions ParseCommandLine(const std::vector<std::string>& args) {
    CliOptions o;
    bool chosen = false;
    std::vector<std::string> positional;
    auto value = [&](size_t& i) -> const std::string& {
        if (i + 1 >= args.size())
            throw UsageError(args[i] + " needs a value");
        // Advances the loop's own index past the value, so the value is never taken as an option
        // or a document.
        return args[++i];
    };
    // Options that only a headless action uses; the viewer refuses them.
    std::string headlessOption;
    // After "--" every argument is a document, even one that begins with "-".
    std::optional<size_t> optionsEndAt;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Once "--" has been seen, every argument becomes a document, even "--pdf".
        if (optionsEndAt) {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            // Records how many documents came before "--", so that the viewer's list can get the
            // "--" back at the same place.
            optionsEndAt = positional.size();
            continue;
        }
        // Keeps only the first long option that a document layout uses, and this is used only to
        // refuse it for the viewer. Short forms ("-o", "-q", "-h") and "--" itself are never
        // recorded.
        if (headlessOption.empty() && a.size() > 2 && a.compare(0, 2, "--") == 0 &&
            a != "--version" && a != "--help" && a != "--list-printers")
            headlessOption = a;
        if (a == "--version") {
            SetAction(o, Action::Version, chosen);
        } else if (a == "--help" || a == "-h") {
            SetAction(o, Action::Help, chosen);
        } else if (a == "--list-printers") {
            SetAction(o, Action::ListPrinters, chosen);
        } else if (a == "--pdf") {
            SetAction(o, Action::Pdf, chosen);
            // SetAction runs before the value is taken, so a second action is refused even when
            // its value is missing.
            o.output = value(i);
        } else if (a == "--pdf-dir") {
            SetAction(o, Action::PdfDir, chosen);
            o.output = value(i);
        } else if (a == "--text") {
            SetAction(o, Action::Text, chosen);
            o.output = value(i);
        } else if (a == "--emf-dir") {
            SetAction(o, Action::EmfDir, chosen);
            o.output = value(i);
        } else if (a == "--emf2pdf") {
            SetAction(o, Action::Emf2Pdf, chosen);
            // Two values follow --emf2pdf in order: first the metafile, then the PDF.
            o.input = value(i);
            o.output = value(i);
        } else if (a == "--print") {
            SetAction(o, Action::Print, chosen);
        } else if (a == "--printer") {
            o.printer = value(i);
        } else if (a == "--no-printer") {
            o.noPrinter = true;
        } else if (a == "--font") {
            o.font = value(i);
        } else if (a == "--size") {
            const std::string& v = value(i);
            if (v == "auto")
                o.size.reset();
            else
                o.size = ParseInt("--size", v, 1, 1638);
        } else if (a == "--portrait") {
            o.landscape = false;
        } else if (a == "--landscape") {
            o.landscape = true;
        } else if (a == "--margins") {
            o.margins = ParseMargins(value(i));
        } else if (a == "--page-numbers") {
            o.pageNumbers = true;
        } else if (a == "--borders") {
            o.borders = value(i);
            // Repeated letters are allowed, and an empty value passes as no borders.
            if (o.borders.find_first_not_of("tblr") != std::string::npos)
                throw UsageError("--borders takes letters from t, b, l and r");
        } else if (a == "--pdf-zoom") {
            o.pdfZoom = ParseInt("--pdf-zoom", value(i), 10, 200);
        } else if (a == "--max-lines") {
            o.maxLines = ParseInt("--max-lines", value(i), 0, 2147483647);
        } else if (a == "--pages") {
            o.pages = value(i);
        } else if (a == "--copies") {
            o.copies = ParseInt("--copies", value(i), 1, 9999);
        } else if (a == "--encoding") {
            o.encoding = value(i);
            // The reason text comes from the encoding error type, which is built here only for its
            // message and never thrown.
            if (!cvp::document::EncodingKnown(o.encoding))
                throw UsageError(cvp::document::EUnknownEncoding(o.encoding).what());
        } else if (a == "--title") {
            o.title = value(i);
        } else if (a == "--collate" || a == "--no-collate") {
            // --collate and --no-collate both set the optional field, and either one is later
            // refused without --print.
            o.collate = a == "--collate";
        } else if (a == "--to-file") {
            o.toFile = value(i);
        } else if (a == "--find") {
            SetAction(o, Action::Find, chosen);
            o.findText = value(i);
            // An empty search text would match every line, so it is refused here.
            if (o.findText.empty())
                throw UsageError("--find needs a text to look for");
        } else if (a == "--asa") {
            o.asa = true;
        } else if (a == "--wrap") {
            o.wrap = true;
        } else if (a == "--min-size") {
            o.minSize = ParseInt("--min-size", value(i), 1, 72);
        } else if (a == "--raw") {
            o.raw = true;
        } else if (a == "--keep-blank-pages") {
            o.keepBlankPages = true;
        } else if (a == "--match-case") {
            o.matchCase = true;
        } else if (a == "--whole-words") {
            o.wholeWords = true;
        } else if (ParseDecorationOption(args, i, o)) {
            // header, footer, line numbers and bands
        } else if (ParseJobOption(args, i, o.job)) {
            o.jobChosen = true;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }
    // Without a preset, or with the preset page, --page-numbers is accepted; with none or full,
    // the two ask for different headers.
    if (o.pageNumbers && o.headerPreset &&
        *o.headerPreset != cvp::pageprinter::THeaderPreset::hpPage)
        throw UsageError("--page-numbers is --header-preset page; give one of the two");
    // The step defaults to 1, so only "--line-numbers-every 5" without --line-numbers is refused,
    // and "--line-numbers-every 1" alone passes.
    if (o.lineNumberStep != 1 && !o.firstLineNumber)
        throw UsageError("--line-numbers-every goes with --line-numbers");
    // barLines stays 0 unless --highlight-bars was given, so a colour alone is refused.
    if (o.barColour && o.barLines == 0)
        throw UsageError("--highlight-colour goes with --highlight-bars");
    if (o.printer && o.noPrinter)
        throw UsageError("--printer and --no-printer exclude each other");
    // collate counts as given when it holds either true or false, and toFile when it is non-empty.
    if (o.action != Action::Print && (o.collate || !o.toFile.empty()))
        throw UsageError("--collate, --no-collate and --to-file go with --print only");
    if (o.action != Action::Print && o.jobChosen)
        throw UsageError(
            "--sides, --number-up, --number-up-layout, --page-set, --reverse, "
            "--media-source, --media-type, --print-quality, --color-mode, --hold and -o go "
            "with --print only");
    // The job choices are checked against each other only when at least one was given, and the
    // first reason returned becomes the error.
    if (o.jobChosen)
        if (std::optional<std::string> why = cvp::printing::InvalidChoice(o.job))
            throw UsageError(*why);
    if (o.action == Action::Print && o.noPrinter)
        throw UsageError("--print needs a printer; leave out --no-printer");
    // Each action takes a fixed number of documents: the viewer any number, --pdf-dir one or more,
    // the single-document actions exactly one, and the rest none.
    switch (o.action) {
        case Action::Viewer:
            // The window has its own settings and page setup; a layout option
            // here would be silently lost, so it is refused.
            if (!headlessOption.empty())
                throw UsageError(headlessOption +
                                 " applies to --pdf, --pdf-dir, --text, --emf-dir and --print, not "
                                 "to the viewer");
            // The viewer gets the documents as given, in order; the options it accepts were
            // refused above.
            o.viewerArgs = positional;
            // The window's own parser ends its switches at the same place.
            if (optionsEndAt)
                o.viewerArgs.insert(
                    o.viewerArgs.begin() + static_cast<std::ptrdiff_t>(*optionsEndAt), "--");
            break;
        case Action::Version:
        case Action::Help:
        case Action::ListPrinters:
        case Action::Emf2Pdf:
            if (!positional.empty())
                throw UsageError("unexpected argument " + positional.front());
            break;
        case Action::PdfDir:
            if (positional.empty())
                throw UsageError("--pdf-dir expects one or more document files");
            for (const std::string& file : positional)
                if (file == "-")
                    throw UsageError("--pdf-dir reads files only, not standard input (-)");
            o.inputs = positional;
            // input also holds the first file, so code that reads one input still finds a
            // document.
            o.input = positional.front();
            break;
        case Action::Pdf:
        case Action::Text:
        case Action::EmfDir:
        case Action::Print:
        case Action::Find:
            // Zero documents or two documents both give the same message.
            if (positional.size() != 1)
                throw UsageError("expected exactly one document file");
            o.input = positional.front();
            break;
    }
    return o;
}

// Returns a string literal with static storage, so callers may keep the pointer and must not free
// it.
const char* UsageText() {
    return "Usage:\n"
           "  cvpreview [FILE] [/S] [/D]            open the viewer (no other options;\n"
           "                                        FILE - is stdin)\n"
           "  cvpreview /A=LIST | /R=LIST | /X      register file types (prv;log) for you or\n"
           "                                        all users, or remove them; no window\n"
           "  cvpreview --pdf OUT.pdf FILE          lay out FILE and save it as PDF (FILE - is "
           "stdin)\n"
           "  cvpreview --pdf-dir DIR FILE...       save each FILE as DIR/NAME.pdf (NAME: the\n"
           "                                        file's name without its extension)\n"
           "  cvpreview --text OUT.txt FILE         lay out FILE as plain text\n"
           "  cvpreview --emf-dir DIR FILE          write each page as DIR/page-0001.emf, ...\n"
           "  cvpreview --emf2pdf IN.emf OUT.pdf    convert an enhanced metafile to PDF\n"
           "  cvpreview --print FILE                print through CUPS\n"
           "  cvpreview --find TEXT FILE            print \"page N: line\" for each match\n"
           "  cvpreview --list-printers             list the printers and their pages\n"
           "  cvpreview --version                   show the program's version\n"
           "Options:\n"
           "  --printer NAME | --no-printer   printer whose page is laid out\n"
           "  --font FAMILY                   fixed-pitch font family\n"
           "  --size N|auto                   font size in points, or fit to the page\n"
           "  --portrait | --landscape        orientation (default: chosen by the text)\n"
           "  --margins T,B,L,R               margins in inches (default 0.5 each)\n"
           "  --borders tblr                  border lines on the page sides given\n"
           "  --pdf-zoom N                    PDF zoom in percent, 10 to 200 (default 100)\n"
           "  --max-lines N                   most lines per page the fit allows for (default "
           "200)\n"
           "  --pages LIST, --copies N        pages (e.g. 1,3,5-7,9-) and copies to print\n"
           "  --collate | --no-collate        copies as 1,2,3,1,2,3 (default) or 1,1,2,2,3,3\n"
           "  --to-file OUT.pdf               print into a PDF file instead of the printer\n"
           "Page decoration:\n"
           "  --header TEXT, --footer TEXT    a line above or below the text, LEFT|CENTRE|RIGHT\n"
           "                                  (\\| for a | of the text),\n"
           "                                  with macros: &f file name, &F full path, &d date,\n"
           "                                  &t time, &m the file's last change, &p page,\n"
           "                                  &N page count, &q printer, &i title, && an &;\n"
           "                                  &d{%Y-%m-%d} gives a date by its own pattern\n"
           "  --header-preset none|page|full  no header; \"Page N\" below the text; file name,\n"
           "                                  date and \"Page N of M\" above it in bold\n"
           "  --page-numbers                  the same as --header-preset page\n"
           "  --header-bold                   header and footer in the report font's bold face\n"
           "  --line-numbers[=START]          the report's line numbers left of its text\n"
           "  --line-numbers-every 1|5        every line's number (default) or every fifth\n"
           "  --highlight-bars[=N]            shade bands of N lines (default 1) behind the text\n"
           "  --highlight-colour grey|green   the bands' colour (default green; grey when\n"
           "                                  printing in monochrome)\n"
           "Printing, named as lp names them (the queue's defaults and lpoptions apply):\n"
           "  --sides one-sided|two-sided-long-edge|two-sided-short-edge\n"
           "  --number-up 1|2|4|6|9|16        pages per sheet\n"
           "  --number-up-layout lrtb|lrbt|rltb|rlbt|tblr|tbrl|btlr|btrl\n"
           "                                  the order of the pages on a sheet\n"
           "  --page-set odd|even             only the odd or the even pages\n"
           "  --reverse                       the last sheet first\n"
           "  --media-source NAME, --media-type NAME\n"
           "                                  paper tray and paper type\n"
           "  --print-quality draft|normal|high, --color-mode color|monochrome\n"
           "  --hold                          hold the job until it is released\n"
           "  -o NAME=VALUE                   any other option the queue knows (repeatable)\n"
           "  --encoding NAME|auto            the report's character set (any name iconv knows)\n"
           "  --title TEXT                    the PDF's title (default: the report's name)\n"
           "  --match-case, --whole-words     how --find compares\n"
           "Reports from other systems:\n"
           "  --asa                           column 1 is carriage control (1 new page, 0 and\n"
           "                                  - blank lines, + overprint)\n"
           "  --wrap                          long lines go on over the next lines (default:\n"
           "                                  cut at the right margin)\n"
           "  --min-size N                    smallest size the fit may choose (default 2)\n"
           "  --raw                           draw backspaces, escape sequences and carriage\n"
           "                                  returns as the font draws them\n"
           "  --keep-blank-pages              make the blank pages that form feeds at the start\n"
           "                                  and the end of a report ask for\n"
           "  --quiet                         no progress output\n"
           "  --                              ends the options: a FILE may begin with -\n";
}

}  // namespace cvp::app
