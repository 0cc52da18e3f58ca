/*
 * Sends UTF-8 text to the systemd journal at warning or notice priority, through "%s" so percent
 * signs in it stay literal.
 */
#include "platform/SystemJournal.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

void JournalWarning(const QString &text)
{
    sd_journal_print(LOG_WARNING, "%s", text.toUtf8().constData());
}

void JournalNotice(const QString &text)
{
    sd_journal_print(LOG_NOTICE, "%s", text.toUtf8().constData());
}
