#pragma once

#include <QByteArray>

// The status page: plain HTML, CSS and a little script, nothing fetched from
// elsewhere. It asks the API once a second and shows each channel; the
// texts are the station's, in its current language (call on the interface thread).
QByteArray StatusPageHtml();
