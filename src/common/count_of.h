// Number of elements of an array, as an int for loops over row and id tables.
#pragma once

#include <iterator>

#define COUNT_OF(array) static_cast<int>(std::size(array))
