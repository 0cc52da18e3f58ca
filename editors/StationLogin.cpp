#include "editors/StationLogin.h"

#include "platform/OperatorMessages.h"
#include "data/TDM.h"
#include "editors/LoginForm.h"
#include "editors/UserForm.h"
#include "i18n/Multilanguage.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString kNoLibraryLogin = QStringLiteral("节目库 ClipBaseM.dat 没有打开，无法登录。节目照常播出，编辑功能不可用。");

}  // namespace

LoginPrompt MakeLoginPrompt(TDM &dm, OperatorMessages &messages, const Clock &clock,
                            std::function<bool()> englishInterface, const QString &programDir)
{
    return [&dm, &messages, &clock, englishInterface, programDir](QWidget *parent, bool firstLogin) {
        if (!dm.connected()) {
            messages.warning(parent, QString(), kNoLibraryLogin);
            return LoginOutcome{LoginResult::Other, -1};
        }
        TLoginForm form(dm, messages, clock, parent);
        if (!programDir.isEmpty())
            AttachMultilanguage(&form, programDir);
        form.ExitOnCancel = firstLogin;
        form.setEnglishInterface(englishInterface && englishInterface());
        const int result = form.exec();
        if (result == QDialog::Accepted && form.Accepted)
            return LoginOutcome{LoginResult::Ok, form.Popedom};
        if (result == QDialog::Rejected && form.Accepted)
            return LoginOutcome{LoginResult::Cancel, -1};
        return LoginOutcome{LoginResult::Other, -1};
    };
}

QString LibraryFailureMessage(const TDM &dm)
{
    const QString reason = dm.openFailure() == LibraryOpenFailure::NotADatabase
                               ? QStringLiteral("节目库文件 %1 不是数据库，无法打开。").arg(dm.databaseFile())
                               : QStringLiteral("节目库文件 %1 无法打开：%2").arg(dm.databaseFile(), dm.lastError());
    return reason + QStringLiteral("\n该文件保持原样，未作任何改动，可供恢复。\n"
                                   "本次运行没有节目库：节目照常播出，节目库、手动节目单和用户登录不可用。");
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
    if (!files.isEmpty())
        dm.mediaFolder = QFileInfo(files.first()).absolutePath();
    return files;
}
