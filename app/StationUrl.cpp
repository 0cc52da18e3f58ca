#include "app/StationUrl.h"

bool IsOpenableStationUrl(const QString &url)
{
    // Accepts only non-empty http or https addresses with a host that are not the placeholder; the
    // placeholder is matched in any letter case.
    if (url.isEmpty() || url.toUpper() == kPlaceholderUrl)
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}
