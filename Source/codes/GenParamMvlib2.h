#pragma once
// Typed list of the generic parameters of the data-code reader: name, type,
// limits, parity, value words, current value and whether the entry applies to
// the current symbol type. Converts the applicable entries to and from the
// machine-vision library's tuples, limiting and correcting values on the way.

#include <mvlib/tuple.h>

#include <cstdint>

enum TGenParamType : int32_t
{
    LONG_PAR = 1,
    DOUBLE_PAR = 2,
    STRING_PAR = 4
};

enum TGenParamParity : int32_t
{
    PARITY_NONE = 0,
    PARITY_EVEN = 1,
    PARITY_ODD = 2
};

// Symbol types of the data-code reader (value of entry 30).
enum TDatacode_SymbolType : int32_t
{
    DATACODE_DATA_MATRIX = 0,
    DATACODE_QR = 1,
    DATACODE_PDF417 = 2,
    DATACODE_GS1_DATA_MATRIX = 3,
    DATACODE_GS1_QR = 4
};

// 8 bytes: an int (LONG_PAR, STRING_PAR: index of the word) or a double.
union GenParamValue
{
    int32_t l;
    double d;
};

struct GenParamMvlib2Entry
{
    int32_t type;
    char name[52];
    GenParamValue min;
    GenParamValue max;
    int32_t parity;
    const char (*valueNames)[51]; // STRING_PAR: row i is the word of value i
    GenParamValue def;
    GenParamValue value;
    bool active;
};

constexpr int DATACODE_PARAM_COUNT = 33;

class GenParamMvlib2
{
public:
    GenParamMvlib2() = default;
    ~GenParamMvlib2() { Release(); }
    GenParamMvlib2(const GenParamMvlib2&) = delete;
    GenParamMvlib2& operator=(const GenParamMvlib2&) = delete;

    // Allocates room for count entries (all zero); false when that fails.
    bool Allocate(int count);
    void Release();

    int GetMin(int index, void* out) const;
    int GetMax(int index, void* out) const;
    int GetValue(int index, void* out) const;
    void SetValue(int index, const void* value);
    int GetActive(int index, bool* out) const;
    void Deactivate(int index);

    GenParamMvlib2Entry* m_pEntries = nullptr;
    int m_lCount = 0;
};

// Fills the 33 entries for the symbol type (values = defaults, none active).
// A type above 4: "Error: Invalid symbol type (%d)!" and 1, the list unchanged.
int InitDatacodeParamList(GenParamMvlib2* list, int symbolType);

// Names and/or values of the active entries in index order (either may be null).
int ConvertToTuple(const GenParamMvlib2* list, mv::Tuple* names, mv::Tuple* values);

// Stores the elements of values into the active entries in index order.
int ConvertFromTuple(GenParamMvlib2* list, const mv::Tuple& values);
