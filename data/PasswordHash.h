#pragma once

#include <QString>

// Operator passwords are kept only as salted, memory-hard hashes.

// The hash text to store for a password; empty when hashing failed (out of memory).
QString HashPassword(const QString &password);
// True when the password is the one the stored hash was made from.
bool VerifyPassword(const QString &storedHash, const QString &password);
