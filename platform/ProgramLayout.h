#pragma once

#include <QString>

// Where the station's own files are, seen from the folder of its executable.
//
// Built from source, everything sits in that one folder. Installed (the
// executable in <prefix>/bin, with <prefix>/lib/ravelle beside it), the
// libraries and helper programs are in <prefix>/lib/ravelle/, the shipped
// data in <prefix>/share/ravelle/, and the station keeps each user's files
// in that user's data and configuration folders, since nothing under the
// prefix may change at run time. Every folder ends with '/'.
struct ProgramLayout {
    bool installed = false;
    QString libraryDir;  // the station's libraries, modules and helper programs
    QString sharedDir;   // data shipped with the program: the language files
    QString programDir;  // default program directory (RAVELLE_HOME moves it)
    QString systemDir;   // default system folder (RAVELLE_SYSDIR moves it)
};

ProgramLayout ProgramLayoutOf(const QString &executableDir);

// The layout of the running program.
ProgramLayout RunningProgramLayout();
