#pragma once
// Where the Open and Save as PDF dialogs start: beside the report, not in
// whatever folder the program was started from.

#include <QString>
#include <string>

namespace cvp::shell {

// The user's documents folder (the home folder when there is none).
QString DocumentsFolder();

// The folder the Open dialog starts in: the path itself when it names a
// folder, else the folder of the file it names (which may be missing), else
// the documents folder.
QString OpenDialogFolder(const std::string& documentPath);

// The file the Save as PDF dialog proposes: `name` (a bare name or the path
// of the last file saved) in `lastSavedFolder` when a save succeeded before,
// else in the report's own folder, else in the documents folder.
QString SaveDialogProposal(const std::string& documentPath, const QString& lastSavedFolder,
                           const QString& name);

}  // namespace cvp::shell
