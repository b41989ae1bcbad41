#pragma once

// The stamp's picture from where the settings keep it: decoded from a data URL, or fetched from an
// http(s) address through the one stamp loader. Nothing for a blank source and on any failure, so
// a document is never refused for its stamp.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif

#include <QImage>
#include <QString>
#include <optional>

class QNetworkAccessManager;
class QObject;

// `network` (may be null: an address gives nothing) must outlive the load; `context` (may be
// null) abandons it when destroyed first.
Task<std::optional<QImage>> loadStampPicture(QString source, QNetworkAccessManager* network, QObject* context);
