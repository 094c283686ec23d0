// Every table that holds one row a class, a weapon type, a view or the like, in the records and in
// the floors above, is checked against the count of its kind where it is defined: a new kind stops
// the build at each table that lacks its row, and the message names the table.
#pragma once
#include <iterator>

#define QR_ROWS(table, count) static_assert(std::size(table) == (count), #table " needs one row for each of " #count)
