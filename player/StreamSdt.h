#pragma once

#include <gst/gst.h>

#include <QByteArray>
#include <QString>

// The service description table that names a stream's one service: a DVB SDT
// section (table 0x42 on PID 0x11) for a digital television service whose
// name is the channel's title (UTF-8, marked as such, when not plain ASCII).
QByteArray SdtSection(const QString &serviceName, int serviceId, int transportStreamId, int originalNetworkId);

// Hands the section to mpegtsmux, which repeats it at its si-interval. The
// muxer takes sections only as GstMpegtsSection events from the mpegts
// library, which ships with the bad plugins; false when it cannot be loaded.
bool SendSdtToMuxer(GstElement *muxer, const QByteArray &section);
