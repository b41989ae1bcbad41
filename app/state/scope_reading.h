#pragma once

// Reading the bound scope's record lists out of the store, for the business state's loads.
//
// A large shop takes seconds to read, far too long for the UI thread: the state's start-up load
// reads it on a worker thread over a connection of its own to the same file (an SQLite connection belongs to
// the thread that uses it), inside one read transaction, so the lists are one consistent picture
// of the store even while the UI thread's connection goes on answering. The connection is closed
// when the read is done, so its page cache is not kept beside the lists.

#include "state/business_lists.h"

#include <QString>
#include <optional>

class LocalStorageService;

// Which lists a read takes: the start-up's every list, or a refresh's every list but the item
// edit history (a refresh keeps the held one).
enum class ScopeReadKind { startUp, refresh };

// Reads every list of `store`'s bound scope into new lists (a refresh leaves the edit history
// empty), then lets go of the texts the rows shared while they were read.
BusinessLists readScopeLists(LocalStorageService& store, ScopeReadKind kind);

// What a read over a connection of its own brought: the lists, or the message of a damaged file
// (which the caller's own connection must learn of, to refuse writes as the damage requires).
struct ApartScopeRead {
  BusinessLists lists;
  std::optional<QString> damage;
};

// The same read over a connection of its own to the database in `folder`, bound to `scope`; for a
// worker thread. The caller must have opened the database once on its own connection before, so
// that the file is known and in the current layout. Errors other than damage are thrown.
ApartScopeRead readScopeListsApart(const QString& folder, const QString& scope, ScopeReadKind kind);
