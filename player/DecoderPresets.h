#pragma once

#include <QString>

class RegistryHive;

// Writes the outside decoders' fixed settings into the hive, key by key, and
// puts programName on the ffdshow whitelists. Done once at every start.
void WriteDecoderPresets(RegistryHive &hive, const QString &programName);

// The same on the current user's hive, for this executable; failures are silent.
void WriteDecoderPresets();
