#pragma once

#include "data/StreamSettingsCheck.h"

#include <QString>

// The operator's words for a refused stream setting, in the current language.

// The setting's name, as the output page labels it.
QString StreamFieldName(StreamField field);
// The field and why: "Mux rate: 3000 kbps is not enough: ...".
QString StreamRefusalText(const StreamRefusal &refusal, const StreamSettings &settings);
// The dialog's message: the channel, then the field and why.
QString StreamRefusalMessage(const QString &channelTitle, const StreamRefusal &refusal, const StreamSettings &settings);
