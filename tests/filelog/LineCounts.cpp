/*
 * Lists each expected line of a log run, by writer and sequence number, that was found zero times
 * or more than once.
 */
#include "LineCounts.h"

#include <string>

namespace FileLogTests {

ProblemList linesNotFoundOnce(const LineCounts& counts, unsigned writers, unsigned lines) {
    ProblemList wrong;
    for (unsigned writer = 0; writer < writers; ++writer) {
        for (unsigned sequence = 0; sequence < lines; ++sequence) {
            const auto found = counts.find({writer, sequence});
            // A pair absent from the map counts as found 0 times; counts outside the ranges are
            // ignored.
            const int count = found == counts.end() ? 0 : found->second;
            if (count != 1) {
                wrong.add("writer " + std::to_string(writer) + " line " + std::to_string(sequence) + " found " +
                          std::to_string(count) + " times");
            }
        }
    }
    return wrong;
}

} // namespace FileLogTests
