#pragma once

#include <QString>

// The computer's fully qualified DNS name: the host name, with the DNS domain after a dot when
// the system knows one; "" when the system gives no host name.
QString fullyQualifiedHostName();
