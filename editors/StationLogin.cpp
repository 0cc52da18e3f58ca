/*
 * Connects the main window to the data module for logging in, managing users, choosing media files
 * and explaining a library that failed to open. MakeLoginPrompt returns a closure that holds
 * references to dm, messages and clock, so those objects must outlive every call of the prompt;
 * englishInterface and programDir are copied into it. LibraryFailureMessage builds a text of
 * several lines. The reason comes first from a problem with the library's address, and only then
 * from the open failure.
 */
#include "editors/StationLogin.h"
#include "i18n/LanguageTexts.h"

#include "platform/OperatorMessages.h"
#include "data/TDM.h"
#include "editors/LoginForm.h"
#include "editors/UserForm.h"
#include "i18n/Multilanguage.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {



}  // namespace

LoginPrompt MakeLoginPrompt(TDM &dm, OperatorMessages &messages, const Clock &clock,
                            std::function<bool()> englishInterface, const QString &programDir)
{
    return [&dm, &messages, &clock, englishInterface, programDir](QWidget *parent, bool firstLogin) {
        // Without a connected library no form is shown, and the outcome carries rights -1.
        if (!dm.connected()) {
            messages.warning(parent, QString(), LanguageText("NoLibraryLogin"));
            return LoginOutcome{LoginResult::Other, -1};
        }
        TLoginForm form(dm, messages, clock, parent);
        if (!programDir.isEmpty())
            AttachMultilanguage(&form, programDir);
        form.ExitOnCancel = firstLogin;
        // An empty englishInterface function counts as false.
        form.setEnglishInterface(englishInterface && englishInterface());
        const int result = form.exec();
        // The dialog's result and form.Accepted are read together. Accepted with the flag set
        // gives Ok with the form's Popedom; rejected with the flag set gives Cancel; every other
        // combination gives Other with -1.
        if (result == QDialog::Accepted && form.Accepted)
            return LoginOutcome{LoginResult::Ok, form.Popedom};
        if (result == QDialog::Rejected && form.Accepted)
            return LoginOutcome{LoginResult::Cancel, -1};
        return LoginOutcome{LoginResult::Other, -1};
    };
}

QString LibraryFailureMessage(const TDM &dm)
{
    // This branch is taken on a server, and also whenever the address text had a problem.
    // Malformed and HasPassword end with the "missing this run" line. Only a well-formed address
    // lets the open failure pick the reason, and that path ends with the "keeps trying" line
    // instead.
    if (dm.onServer() || dm.source().addressProblem != LibraryAddressProblem::None) {
        const QString where = dm.databaseFile();
        QString reason;
        switch (dm.source().addressProblem) {
        case LibraryAddressProblem::Malformed: reason = LanguageText("LibraryServerBadAddress").arg(dm.source().addressText); break;
        case LibraryAddressProblem::HasPassword: reason = LanguageText("LibraryServerHasPassword"); break;
        case LibraryAddressProblem::None:
            switch (dm.openFailure()) {
            case LibraryOpenFailure::LoginRefused: reason = LanguageText("LibraryServerLoginRefused").arg(where, dm.lastError()); break;
            case LibraryOpenFailure::Foreign: reason = LanguageText("LibraryServerForeign").arg(where); break;
            case LibraryOpenFailure::OldServer: reason = LanguageText("LibraryServerOld").arg(where, dm.lastError()); break;
            case LibraryOpenFailure::NewerSchema: reason = LanguageText("LibraryServerNewer").arg(where, dm.lastError()); break;
            // Every open failure not listed above is reported as unreachable, with the last error.
            default: reason = LanguageText("LibraryServerUnreachable").arg(where, dm.lastError()); break;
            }
            return QStringList{reason, LanguageText("LibraryServerKeepsTrying")}.join(QLatin1Char('\n'));
        }
        return QStringList{reason, LanguageText("LibraryMissingThisRun")}.join(QLatin1Char('\n'));
    }
    // For the library file, NotADatabase names only the file, while every other failure adds the
    // last error; both add the kept-as-is and missing-this-run lines.
    const QString reason = dm.openFailure() == LibraryOpenFailure::NotADatabase
                               ? LanguageText("LibraryNotADatabase").arg(dm.databaseFile())
                               : LanguageText("LibraryUnopenable").arg(dm.databaseFile(), dm.lastError());
    return QStringList{reason, LanguageText("LibraryKeptAsIs"), LanguageText("LibraryMissingThisRun")}.join(QLatin1Char('\n'));
}

void ShowUserManagement(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent,
                        const QString &programDir)
{
    TUserForm form(dm, messages, clock, parent);
    if (!programDir.isEmpty())
        AttachMultilanguage(&form, programDir);
    form.exec();
}

QStringList ChooseMediaFiles(TDM &dm, QWidget *parent)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, QString(), dm.mediaFolder, TDM::MediaFileFilter());
    // The folder is remembered only when something was chosen, so cancelling leaves mediaFolder as
    // it was. The next chooser opens in the folder of the first file chosen.
    if (!files.isEmpty())
        dm.mediaFolder = QFileInfo(files.first()).absolutePath();
    return files;
}
