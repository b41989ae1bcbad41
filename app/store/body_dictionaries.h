#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// The preset dictionaries a compact body may be deflated from (store/compact_body.h): one per
// collection, the CBOR texts of the field names its bodies hold (embedded lines' names first), so
// that even a short body finds its names in the dictionary instead of spelling each out once. The
// collections kept by the thousand have a second, later one: the same names, then a blank
// record's body, whose runs of fields match a body's in one piece. Bodies are written with their
// collection's latest dictionary; those written with an earlier one still read.
//
// A body names its dictionary by zlib's check of the dictionary's bytes, which its reader looks
// up here. The bytes of a dictionary therefore never change once bodies were written with it: a
// collection that gains fields keeps its dictionary (or gets another one, added beside it).
struct BodyDictionary {
  QString collection;
  QByteArray bytes;
  std::uint32_t id = 0;  // zlib's Adler-32 of `bytes`, as a deflated body names it
};

// The dictionary the bodies of `collection` are written with (its latest); none for a collection
// without one.
const BodyDictionary* bodyDictionaryOf(QStringView collection);
// Every dictionary of `collection`, the first first (the one files of layout 4 were written with).
std::vector<const BodyDictionary*> bodyDictionariesOf(QStringView collection);
// The dictionary a deflated body names by `id`; none when this version has no such dictionary.
const BodyDictionary* bodyDictionaryWithId(std::uint32_t id);
