#pragma once

#include <map>
#include <utility>

#include "ProblemList.h"

namespace FileLogTests {

// How often each line was found in the log files, by writer and sequence number.
using LineCounts = std::map<std::pair<unsigned, unsigned>, int>;

// Every line of writers 0 .. writers-1, sequences 0 .. lines-1, that was not found exactly once.
ProblemList linesNotFoundOnce(const LineCounts& counts, unsigned writers, unsigned lines);

} // namespace FileLogTests
