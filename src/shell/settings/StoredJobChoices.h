#pragma once
// The job choices the print dialogs keep per printer, under
// "Print/<queue>/": Sides, NumberUp, NumberUpLayout, PageSet, Reverse,
// PageBorders, MediaSource, MediaType, PrintQuality and ColorMode. A choice
// not kept is left open, so that the destination's default (lpoptions
// included) applies. Holding a job is the choice of one job and never kept.

#include <QSettings>
#include <QString>

#include "printing/JobChoices.h"

namespace cvp::shell {

// The choices kept for the queue; a value a hand edit left unreadable is
// left open.
cvp::printing::TJobChoices ReadStoredJobChoices(const QSettings& user, const QString& queue);
// Keeps the choices made; the open ones are removed from the file.
void WriteStoredJobChoices(QSettings& user, const QString& queue,
                           const cvp::printing::TJobChoices& choices);

}  // namespace cvp::shell
