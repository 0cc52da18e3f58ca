#pragma once

#include "editors/ClipLibrary.h"

#include <QStringList>

class QWidget;
class TDM;

// What a bulk add did.
struct BulkAddReport {
    int added = 0;
    QStringList refused;    // one line per file left out: the file and why
    bool cancelled = false;
    QString databaseError;  // the add stopped on it
};

// Adds the files, in order, as clips of type. A progress dialog names the
// file being probed and offers Cancel; probes run beside the interface so the
// window stays responsive. A file whose name is taken, that cannot be read or
// is not media is left out and listed. A cancelled add keeps the clips added
// before it and leaves nothing of the file it was probing.
BulkAddReport RunBulkAdd(QWidget *parent, TDM &dm, const ClipProber &probe, const BulkAddRules &rules,
                         const QString &type, const QStringList &files);

// Runs the probe on a thread of its own while the interface keeps handling events.
ProbedClip ProbeBesideInterface(const ClipProber &probe, const QString &file);

// The text that tells the operator what was left out; empty when nothing was.
QString BulkAddSummary(const BulkAddReport &report);
