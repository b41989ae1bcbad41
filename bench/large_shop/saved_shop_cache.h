#pragma once

#include <QString>

#include <functional>

// Writing the large shop through the store's save path takes minutes, most of it waiting for the
// disk, and every run of one build writes the same file. The first run of a kind keeps the
// written folder in the build's cache; later runs copy it. The cache is named after the sources
// that decide the file's bytes (the store, the records and the generator), so a change to any of
// them writes the file anew. MEROVANE_BENCH_NO_CACHE=1 writes it every time.
//
// Fills `folder` with the store files `write(folder)` writes, from the cache when it holds the
// kind. `write` answers the shop's owner, and so does this.
QString placeSavedShop(const QString& folder, const QString& kind, const std::function<QString(const QString&)>& write);
