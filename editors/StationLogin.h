#pragma once

#include "editors/LoginPrompt.h"

#include <QString>
#include <QStringList>

#include <functional>

class Clock;
class OperatorMessages;
class TDM;

// The main window's login: TLoginForm over the data module, with exit-on-cancel
// for the login at start-up. Without a library nobody can log in: the prompt
// says so and changes nothing, so playout goes on with every editing command
// closed. The window takes its texts from the language files under
// programDir (none when it is empty).
LoginPrompt MakeLoginPrompt(TDM &dm, OperatorMessages &messages, const Clock &clock,
                            std::function<bool()> englishInterface, const QString &programDir = {});

// What the operator is told at start-up when the library did not open: the
// file, why, that it was left as it is, and that the station runs without it.
QString LibraryFailureMessage(const TDM &dm);

// Opens TUserForm modally over parent, with the texts of the language files under programDir.
void ShowUserManagement(TDM &dm, OperatorMessages &messages, const Clock &clock, QWidget *parent,
                        const QString &programDir = {});

// The shared chooser of media files; remembers the folder in the data module.
QStringList ChooseMediaFiles(TDM &dm, QWidget *parent);
