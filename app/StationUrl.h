#pragma once

#include <QString>
#include <QUrl>

// The branding address is opened only when it is set, is an http or https
// address, and is not the placeholder the branding file ships with.
inline const QString kPlaceholderUrl = QStringLiteral("HTTP://WWW.EXAMPLE.COM");

bool IsOpenableStationUrl(const QString &url);
