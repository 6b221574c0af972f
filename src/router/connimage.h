// Images of the connection records (each head and its corners as stored)
// and of their noted causes, taken before the router tries something it
// may not keep, and put back when it does not keep it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/records.h"

struct ConnImages {
    std::vector<std::vector<uint8_t>> records; // per connection index (0 unused)
    std::vector<uint8_t> causes;               // the noted causes (routecause.h)
};

// The bytes of a stored record: the head and its corners.
size_t ConnRecordBytes(const Conn* c);
// Takes the image of every connection record and its noted cause.
void ConnImagesTake(ConnImages* images);
// Puts back every record that differs from its image (a connection the
// images lack stays as it is) and every noted cause; true when a record
// changed.
bool ConnImagesPutBack(const ConnImages& images);
