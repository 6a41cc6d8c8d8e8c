// The alignment result record and pattern section readers on arbitrary bytes.
#include "AlignmentFormats.h"

#include <CLogger.h>

#include <cstddef>
#include <cstdint>

// Runs three readers over the same bytes from one start offset and traps when an accepted result
// breaks its bounds; refused input passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool quiet = [] {
        CLogger::setStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    // The first byte picks the offset and stays in the data: a lone byte 7 starts at 3, past the
    // end.
    const int start = size > 0 ? bytes[0] % 4 : 0;
    AlignmentFormat::MatchingRecord record;
    int next = 0;
    if (AlignmentFormat::readMatchingRecord(data, start, record, next) && (next < start || next > data.size()))
        __builtin_trap();
    AlignmentFormat::EdgeRecord edge;
    if (AlignmentFormat::readEdgeRecord(data, start, edge, next) &&
        (next > data.size() || edge.regions.size() > 255))
        __builtin_trap();
    int cols = 0, rows = 0;
    const int end = AlignmentFormat::measurePatternSection(data, start, cols, rows);
    // Widened before multiplying, so large sizes cannot overflow int; 4 x 3 from start 2 must end
    // at 20.
    if (end >= 0 && (end > data.size() || int64_t(cols) * rows + 6 + start != end))
        __builtin_trap();
    return 0;
}
