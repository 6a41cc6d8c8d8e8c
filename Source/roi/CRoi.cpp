/*
 * Turns type and purpose codes into fixed names and releases scan-line tables.
 */
#include "CRoi.h"

const char* RoiTypeName(int type)
{
    static const char* const names[] = {"Unspecified", "Circle", "Rectangle", "Ellipse", "RectangleMask"};
    // The bounds match the five entries: 4 gives "RectangleMask", 5 and -1 give "Unknown".
    return (type >= 0 && type <= 4) ? names[type] : "Unknown";
}

const char* RoiPurposeName(int purpose)
{
    static const char* const names[] = {"Unspecified", "Search", "Teach", "PosControl", "Result"};
    return (purpose >= 0 && purpose <= 4) ? names[purpose] : "Unknown";
}

void FreeScanLines(int* rows, int* firstColumns, int* lastColumns)
{
    delete[] rows;
    delete[] firstColumns;
    delete[] lastColumns;
}
