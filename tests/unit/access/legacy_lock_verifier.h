#pragma once

#include <QString>

// A verifier of "1234" made outside this code base (Python's hashlib.pbkdf2_hmac("sha256",
// b"1234", bytes(32), 20000, 32)): the form every lock had before the iteration count rose.
inline const QString kZeroSalt = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
inline const QString kLegacyHashOf1234 = QStringLiteral("GKNnUDybMI4kPSGosCNVE68+jqSz83IW0Js/8mxVTGM=");
