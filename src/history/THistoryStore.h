#pragma once
// The document history: every previewed document's lines, enciphered line by
// line, kept in one SQLite file. Every change is committed at once, and every
// operation works on the file itself, so several running instances share one
// history without losing each other's entries. The file is removed when its
// last entry goes.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/HistoryPassPhrase.h"

namespace cvp::history {

// One entry of the history list: record number as decimal text and the
// description shown.
struct THistoryItem {
    std::string RecNo;
    std::string Descr;
};

class THistoryStore {
public:
    using Clock = std::function<std::time_t()>;

    // The descriptions carry the local time the clock gives (the system clock
    // when none is given). An empty pass phrase means the default one.
    explicit THistoryStore(std::string filePath,
                           std::string passPhrase = DefaultHistoryPassPhrase(), Clock clock = {});
    ~THistoryStore();
    THistoryStore(const THistoryStore&) = delete;
    THistoryStore& operator=(const THistoryStore&) = delete;

    // "<documents folder>/Corvane/PreviewHistory.lmz"; creates the folder
    // "Corvane" when it is missing.
    static std::string HistoryPath();

    const std::string& FilePath() const { return path_; }
    // No history is kept in this session (no path, a folder that cannot be
    // written to, or a damaged file that could not be moved aside).
    bool Disabled() const { return disabled_; }

    // Checks the file. Never throws: a file that cannot be read as a history
    // is renamed aside (never overwritten) and the history starts empty; then
    // OpenNotice() holds a one-line text for the user, otherwise it is empty.
    void OpenHistory();
    const std::string& OpenNotice() const { return notice_; }

    // All entries, newest first. Empty when there is no file.
    std::vector<THistoryItem> FillHistoryList() const;

    // Whether a text of this many bytes in this many lines surely fits into
    // one entry; an entry too large for the file is refused before anything
    // is written ("the document is too large for the history").
    static bool Fits(uint64_t textBytes, uint64_t lines);

    // Appends the document (its raw lines) with the description
    // "[yyyy-mm-dd hh:nn:ss] <file name>" cut to 254 bytes. When an entry
    // holds the same lines already, that entry is kept instead of a second
    // copy: it takes the new description and lists first, as a new entry
    // would, under its own record number. With maxItems above 0 the oldest
    // entries go until no more than maxItems remain. Nothing happens when
    // documentPath is empty.
    void AddToHistory(const std::string& documentPath, const std::vector<std::string>& lines,
                      int maxItems);

    // The same for a document handed out a line at a time (line(i) for i
    // below count), enciphered a batch of lines at a time straight into the
    // file, so that the whole cipher text is never held. The entry is one
    // transaction: when `cancelled` answers true between batches, on a
    // failure, or when the process dies meanwhile, the file keeps no trace
    // of it. The description carries the time `when`. Returns the entry's
    // record number (an older one when its lines were stored already), or
    // nothing when cancelled or not kept.
    std::optional<std::string> AddToHistory(const std::string& documentPath, size_t count,
                                            const std::function<std::string_view(size_t)>& line,
                                            int maxItems, std::time_t when,
                                            const std::function<bool()>& cancelled = {});

    // The stored lines of an entry, deciphered; std::nullopt when its text
    // does not decipher. Throws EHistoryItemNotFound ("History Item Not
    // Found") when there is no such entry.
    std::optional<std::vector<std::string>> ReopenHistoryItem(const std::string& recNo);

    // Throws EHistoryItemNotFound when there is no such entry.
    void DeleteHistoryItem(const std::string& recNo);
    void ClearHistory();

    // Changes are on disk already; this only removes a file left without
    // entries.
    //
    // Every operation but OpenHistory throws EHistory (or a class derived
    // from it) with a one-line message when the file cannot be used.
    void SaveHistory();

private:
    std::time_t Now() const;
    void SetAside();
    void RemoveFile();

    std::string path_;
    std::string passPhrase_;
    Clock clock_;
    std::string notice_;
    // Set when a damaged file could not be moved aside: the history then
    // stays empty for this run rather than touch that file.
    bool disabled_ = false;
};

// "[yyyy-mm-dd hh:nn:ss] " + the part of the path after its last "/", cut to
// 254 bytes (never inside a UTF-8 character when the text is UTF-8).
std::string HistoryDescription(const std::string& documentPath, std::time_t when);

}  // namespace cvp::history
