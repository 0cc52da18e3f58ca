/*
 * Adds media files to the clip library one at a time behind a modal progress dialog. Each file is
 * checked for a free name and readable media, probed on a worker thread, then inserted through
 * TDM. The outcome is gathered into a BulkAddReport, which BulkAddSummary turns into text.
 */
#include "editors/BulkAdd.h"
#include "i18n/LanguageTexts.h"

#include "data/TDM.h"
#include "player/ClipProbe.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>

#include <memory>

ProbedClip ProbeBesideInterface(const ClipProber &probe, const QString &file)
{
    ProbedClip result;
    QEventLoop loop;
    // The lambda writes result by reference, so the worker must finish before result is returned.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = probe(file); }));
    // Connected before start so finished cannot be missed; the queued signal ends loop.exec().
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // finished can be delivered before the thread has fully stopped, and waiting keeps unique_ptr
    // from destroying a running QThread.
    worker->wait();
    return result;
}

BulkAddReport RunBulkAdd(QWidget *parent, TDM &dm, const ClipProber &probe, const BulkAddRules &rules,
                         const QString &type, const QStringList &files)
{
    BulkAddReport report;
    QProgressDialog progress(QString(), LanguageText("BulkAddCancel"), 0, int(files.size()), parent);
    progress.setObjectName(QStringLiteral("BulkAddProgress"));
    progress.setWindowTitle(LanguageText("BulkAddCaption"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    // With auto close and auto reset off, reaching the maximum at the end leaves the dialog and
    // its cancelled state alone.
    progress.setAutoReset(false);
    progress.setValue(0);

    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files[i];
        progress.setLabelText(file);
        progress.setValue(int(i));
        if (progress.wasCanceled()) {
            report.cancelled = true;
            break;
        }
        const QString name = BulkAddedName(file, rules);
        if (dm.ClipNameExists(name)) {
            report.refused << LanguageText("ClipNameTaken").arg(file, name);
            continue;
        }
        if (const QString problem = MediaFileProblem(file); !problem.isEmpty()) {
            report.refused << problem;
            continue;
        }
        const QString thumbnail = ThumbnailPath(file);
        // Recorded before probing so that a cancel removes only a thumbnail the probe itself
        // created.
        const bool hadThumbnail = QFileInfo::exists(thumbnail);
        const ProbedClip measured = ProbeBesideInterface(probe, file);
        if (progress.wasCanceled()) {
            if (!hadThumbnail)
                QFile::remove(thumbnail);
            report.cancelled = true;
            break;
        }
        // A clip whose stored duration comes to zero or less is refused as not media, as is one
        // with no measured length.
        if (StoredDuration(measured.length) <= 0 || measured.length <= 0) {
            report.refused << LanguageText("NotMediaFile").arg(file);
            continue;
        }
        if (!dm.InsertClip(BulkAddedClip(file, type, measured, rules))) {
            // Another station sharing the library added the name meanwhile.
            if (dm.lastRefusal() == LibraryRefusal::DuplicateName) {
                report.refused << LanguageText("ClipNameTaken").arg(file, name);
                continue;
            }
            report.databaseError = dm.lastRefusal() == LibraryRefusal::Unreachable ? LanguageText("LibraryUnreachable")
                                                                                    : dm.lastError();
            break;
        }
        ++report.added;
    }
    progress.setValue(int(files.size()));
    // Refreshed on every way out of the loop, including cancel and database errors, so views show
    // the clips added so far.
    dm.ClipBase().refresh();
    return report;
}

QString BulkAddSummary(const BulkAddReport &report)
{
    QStringList lines;
    if (!report.databaseError.isEmpty())
        lines << LanguageText("LibraryNotWritten").arg(report.databaseError);
    if (!report.refused.isEmpty()) {
        lines << LanguageText("FilesNotAdded");
        lines << report.refused;
    }
    return lines.join(QLatin1Char('\n'));
}
