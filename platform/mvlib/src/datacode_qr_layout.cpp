// QR Code codewords: the layouts of models 1 and 2, format information, masks,
// block error correction and the data bit stream's text.

#include "datacode_grid_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

namespace mv::dc {

namespace {

// Error-correction blocks per version (1..40) and level (L, M, Q, H): check
// codewords per block, then the count and data codewords of the two block groups.
const int kQrBlocks[40][4][5] = {
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
    {{18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16}},
    {{20, 4, 81, 0, 0}, {30, 1, 50, 4, 51}, {28, 4, 22, 4, 23}, {24, 3, 12, 8, 13}},
    {{24, 2, 92, 2, 93}, {22, 6, 36, 2, 37}, {26, 4, 20, 6, 21}, {28, 7, 14, 4, 15}},
    {{26, 4, 107, 0, 0}, {22, 8, 37, 1, 38}, {24, 8, 20, 4, 21}, {22, 12, 11, 4, 12}},
    {{30, 3, 115, 1, 116}, {24, 4, 40, 5, 41}, {20, 11, 16, 5, 17}, {24, 11, 12, 5, 13}},
    {{22, 5, 87, 1, 88}, {24, 5, 41, 5, 42}, {30, 5, 24, 7, 25}, {24, 11, 12, 7, 13}},
    {{24, 5, 98, 1, 99}, {28, 7, 45, 3, 46}, {24, 15, 19, 2, 20}, {30, 3, 15, 13, 16}},
    {{28, 1, 107, 5, 108}, {28, 10, 46, 1, 47}, {28, 1, 22, 15, 23}, {28, 2, 14, 17, 15}},
    {{30, 5, 120, 1, 121}, {26, 9, 43, 4, 44}, {28, 17, 22, 1, 23}, {28, 2, 14, 19, 15}},
    {{28, 3, 113, 4, 114}, {26, 3, 44, 11, 45}, {26, 17, 21, 4, 22}, {26, 9, 13, 16, 14}},
    {{28, 3, 107, 5, 108}, {26, 3, 41, 13, 42}, {30, 15, 24, 5, 25}, {28, 15, 15, 10, 16}},
    {{28, 4, 116, 4, 117}, {26, 17, 42, 0, 0}, {28, 17, 22, 6, 23}, {30, 19, 16, 6, 17}},
    {{28, 2, 111, 7, 112}, {28, 17, 46, 0, 0}, {30, 7, 24, 16, 25}, {24, 34, 13, 0, 0}},
    {{30, 4, 121, 5, 122}, {28, 4, 47, 14, 48}, {30, 11, 24, 14, 25}, {30, 16, 15, 14, 16}},
    {{30, 6, 117, 4, 118}, {28, 6, 45, 14, 46}, {30, 11, 24, 16, 25}, {30, 30, 16, 2, 17}},
    {{26, 8, 106, 4, 107}, {28, 8, 47, 13, 48}, {30, 7, 24, 22, 25}, {30, 22, 15, 13, 16}},
    {{28, 10, 114, 2, 115}, {28, 19, 46, 4, 47}, {28, 28, 22, 6, 23}, {30, 33, 16, 4, 17}},
    {{30, 8, 122, 4, 123}, {28, 22, 45, 3, 46}, {30, 8, 23, 26, 24}, {30, 12, 15, 28, 16}},
    {{30, 3, 117, 10, 118}, {28, 3, 45, 23, 46}, {30, 4, 24, 31, 25}, {30, 11, 15, 31, 16}},
    {{30, 7, 116, 7, 117}, {28, 21, 45, 7, 46}, {30, 1, 23, 37, 24}, {30, 19, 15, 26, 16}},
    {{30, 5, 115, 10, 116}, {28, 19, 47, 10, 48}, {30, 15, 24, 25, 25}, {30, 23, 15, 25, 16}},
    {{30, 13, 115, 3, 116}, {28, 2, 46, 29, 47}, {30, 42, 24, 1, 25}, {30, 23, 15, 28, 16}},
    {{30, 17, 115, 0, 0}, {28, 10, 46, 23, 47}, {30, 10, 24, 35, 25}, {30, 19, 15, 35, 16}},
    {{30, 17, 115, 1, 116}, {28, 14, 46, 21, 47}, {30, 29, 24, 19, 25}, {30, 11, 15, 46, 16}},
    {{30, 13, 115, 6, 116}, {28, 14, 46, 23, 47}, {30, 44, 24, 7, 25}, {30, 59, 16, 1, 17}},
    {{30, 12, 121, 7, 122}, {28, 12, 47, 26, 48}, {30, 39, 24, 14, 25}, {30, 22, 15, 41, 16}},
    {{30, 6, 121, 14, 122}, {28, 6, 47, 34, 48}, {30, 46, 24, 10, 25}, {30, 2, 15, 64, 16}},
    {{30, 17, 122, 4, 123}, {28, 29, 46, 14, 47}, {30, 49, 24, 10, 25}, {30, 24, 15, 46, 16}},
    {{30, 4, 122, 18, 123}, {28, 13, 46, 32, 47}, {30, 48, 24, 14, 25}, {30, 42, 15, 32, 16}},
    {{30, 20, 117, 4, 118}, {28, 40, 47, 7, 48}, {30, 43, 24, 22, 25}, {30, 10, 15, 67, 16}},
    {{30, 19, 118, 6, 119}, {28, 18, 47, 31, 48}, {30, 34, 24, 34, 25}, {30, 20, 15, 61, 16}},
};

// Centres of the alignment patterns: 6, then evenly spaced (even steps) up to dim - 7.
MV_DC_READ_PATH
std::vector<int> qrAlignment(int version)
{
    if (version < 2)
        return {};
    const int dim = 17 + 4 * version, count = version / 7 + 2;
    const int last = dim - 7;
    int step = (last - 6) / (count - 1);
    if (step % 2)
        ++step;
    if (version == 32)
        step = 26;
    std::vector<int> c(static_cast<std::size_t>(count));
    c[0] = 6;
    for (int i = count - 1, p = last; i >= 1; --i, p -= step)
        c[static_cast<std::size_t>(i)] = p;
    return c;
}

// Modules that carry no data: finders with separators and format areas, timing,
// alignment patterns, version areas. 1 = function module.
MV_DC_READ_PATH
std::vector<std::uint8_t> qrFunctionMask(int version)
{
    const int dim = 17 + 4 * version;
    std::vector<std::uint8_t> f(static_cast<std::size_t>(dim * dim), 0);
    auto set = [&](int r0, int c0, int h, int w) {
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c)
                if (r >= 0 && c >= 0 && r < dim && c < dim)
                    f[static_cast<std::size_t>(r * dim + c)] = 1;
    };
    set(0, 0, 9, 9);
    set(0, dim - 8, 9, 8);
    set(dim - 8, 0, 8, 9);
    set(6, 0, 1, dim);
    set(0, 6, dim, 1);
    const std::vector<int> a = qrAlignment(version);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j) {
            if ((i == 0 && (j == 0 || j == a.size() - 1)) || (i == a.size() - 1 && j == 0))
                continue;
            set(a[i] - 2, a[j] - 2, 5, 5);
        }
    if (version >= 7) {
        set(0, dim - 11, 6, 3);
        set(dim - 11, 0, 3, 6);
    }
    return f;
}

constexpr bool qrMask(int mask, int r, int c)
{
    switch (mask) {
    case 0: return (r + c) % 2 == 0;
    case 1: return r % 2 == 0;
    case 2: return c % 3 == 0;
    case 3: return (r + c) % 3 == 0;
    case 4: return (r / 2 + c / 3) % 2 == 0;
    case 5: return (r * c) % 2 + (r * c) % 3 == 0;
    case 6: return ((r * c) % 2 + (r * c) % 3) % 2 == 0;
    default: return ((r + c) % 2 + (r * c) % 3) % 2 == 0;
    }
}

// Every mask repeats every 12 rows and every 12 columns: its pattern over one such
// square answers for any module. Made by the compiler: built at a first read, it took
// as many instructions as that read's error correction.
struct QrMaskTable {
    std::uint8_t bit[8][12][12];
};

constexpr QrMaskTable kQrMaskTable = [] {
    QrMaskTable t{};
    for (int m = 0; m < 8; ++m)
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 12; ++c)
                t.bit[m][r][c] = qrMask(m, r, c);
    return t;
}();

// The format information (level and mask) from the better of its two copies;
// -1 when neither lies within three bits of a valid word.
// Format words are masked with 0x5412 in model 2 and with 0x2825 in model 1:
// the mask tells the models apart.
constexpr int kFormatMaskModel2 = 0x5412, kFormatMaskModel1 = 0x2825;

// The 32 format words before their mask, built once.
MV_DC_READ_PATH
const std::array<int, 32>& formatWords()
{
    static const std::array<int, 32> words = [] {
        std::array<int, 32> w{};
        for (int data = 0; data < 32; ++data) {
            int code = data << 10;
            for (int i = 14; i >= 10; --i)
                if (code & (1 << i))
                    code ^= 0x537 << (i - 10);
            w[static_cast<std::size_t>(data)] = (data << 10) | code;
        }
        return w;
    }();
    return words;
}

// Bits set in each byte: the baseline processor has no population count instruction.
MV_DC_READ_PATH
const std::array<std::uint8_t, 256>& byteBits()
{
    static const std::array<std::uint8_t, 256> bits = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i & 1) + t[static_cast<std::size_t>(i >> 1)]);
        return t;
    }();
    return bits;
}

MV_DC_READ_PATH
int qrFormat(const std::vector<std::uint8_t>& on, int dim, int xorMask = kFormatMaskModel2, int* distance = nullptr)
{
    auto bit = [&](int r, int c) { return static_cast<int>(on[static_cast<std::size_t>(r * dim + c)]); };
    int a = 0, b = 0;
    for (int c = 0; c <= 5; ++c)
        a = (a << 1) | bit(8, c);
    a = (a << 1) | bit(8, 7);
    a = (a << 1) | bit(8, 8);
    a = (a << 1) | bit(7, 8);
    for (int r = 5; r >= 0; --r)
        a = (a << 1) | bit(r, 8);
    for (int r = dim - 1; r >= dim - 7; --r)
        b = (b << 1) | bit(r, 8);
    for (int c = dim - 8; c < dim; ++c)
        b = (b << 1) | bit(8, c);
    const std::array<int, 32>& kWords = formatWords();
    const std::array<std::uint8_t, 256>& kBits = byteBits();
    int best = -1, bestDist = 4;
    for (int data = 0; data < 32; ++data) {
        const int word = kWords[static_cast<std::size_t>(data)] ^ xorMask;
        for (int read : {a, b}) {
            const unsigned d = static_cast<unsigned>(read ^ word);
            const int dist = kBits[d & 0xFF] + kBits[(d >> 8) & 0xFF] + kBits[(d >> 16) & 0xFF] + kBits[d >> 24];
            if (dist < bestDist) {
                bestDist = dist;
                best = data;
            }
        }
    }
    if (distance)
        *distance = bestDist;
    return best;
}

} // namespace

int qrFormatDistance(int a, int b)
{
    const std::array<int, 32>& words = formatWords();
    const std::array<std::uint8_t, 256>& bits = byteBits();
    int best = 30;
    for (const int mask : {kFormatMaskModel2, kFormatMaskModel1})
        for (const int w : words) {
            const unsigned da = static_cast<unsigned>(a ^ w ^ mask), db = static_cast<unsigned>(b ^ w ^ mask);
            best = std::min(best, bits[da & 0xFF] + bits[da >> 8 & 0xFF] + (b < 0 ? 0 : bits[db & 0xFF] + bits[db >> 8 & 0xFF]));
        }
    return best;
}

namespace {

// Model 1 (versions 1..14): per level L, M, Q, H the check codewords per block,
// the number of blocks and their data codewords; all blocks of a level are alike.
const int kQrModel1Blocks[14][4][3] = {
    {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}},
    {{10, 1, 36}, {16, 1, 30}, {22, 1, 24}, {30, 1, 16}},
    {{15, 1, 57}, {28, 1, 44}, {36, 1, 36}, {48, 1, 24}},
    {{20, 1, 80}, {40, 1, 60}, {50, 1, 50}, {66, 1, 34}},
    {{26, 1, 108}, {52, 1, 82}, {66, 1, 68}, {44, 2, 23}},
    {{34, 1, 136}, {32, 2, 53}, {42, 2, 43}, {56, 2, 29}},
    {{42, 1, 170}, {40, 2, 66}, {52, 2, 54}, {46, 3, 24}},
    {{24, 2, 104}, {48, 2, 80}, {64, 2, 64}, {56, 3, 29}},
    {{30, 2, 123}, {60, 2, 93}, {50, 3, 52}, {68, 3, 34}},
    {{34, 2, 145}, {68, 2, 111}, {58, 3, 61}, {58, 4, 31}},
    {{40, 2, 168}, {40, 4, 64}, {52, 4, 52}, {54, 5, 29}},
    {{46, 2, 192}, {46, 4, 73}, {58, 4, 61}, {62, 5, 33}},
    {{36, 3, 144}, {52, 4, 83}, {66, 4, 69}, {58, 6, 32}},
    {{40, 3, 163}, {60, 4, 92}, {60, 5, 62}, {66, 6, 35}},
};

// Model 1 codeword placement: every codeword fills a block of modules, 2 wide
// and 4 high in the two columns of blocks along the right edge and the three
// (the timing column skipped) along the left between the finders, 4 wide and 2
// high in the rows of blocks between them, filled upwards from the bottom
// right. The blocks left out along the right and bottom edges hold the
// extension patterns. Modules of codeword w, most significant bit first.
std::vector<std::array<int, 16>> qrModel1Placement(int dim)
{
    std::vector<std::array<int, 16>> words;
    auto block = [&](int x, int y, int w) {
        std::array<int, 16> rc{};
        for (int b = 0; b < 8; ++b) {
            rc[static_cast<std::size_t>(2 * b)] = y - b / w;
            rc[static_cast<std::size_t>(2 * b + 1)] = x - b % w;
        }
        words.push_back(rc);
    };
    const int columns = dim / 4 + 3;
    for (int j = 0; j < columns; ++j) {
        if (j <= 1) {
            const int rows = (dim - 8) / 4;
            for (int i = 0; i < rows; ++i)
                if (!(j == 0 && i % 2 == 0 && i > 0 && i < rows - 1))
                    block(dim - 1 - 2 * j, dim - 1 - 4 * i, 2);
        } else if (columns - j <= 4) {
            const int rows = (dim - 16) / 4;
            for (int i = 0; i < rows; ++i)
                block((columns - j - 1) * 2 + 1 + (columns - j == 4 ? 1 : 0), dim - 9 - 4 * i, 2);
        } else {
            const int rows = dim / 2;
            for (int i = 0; i < rows; ++i) {
                if ((j == 2 && i >= rows - 4) || (i == 0 && j % 2 == 1 && j + 1 != columns - 4))
                    continue;
                block(dim - 5 - 4 * (j - 2), dim - 1 - 2 * i - (i >= rows - 3 ? 1 : 0), 4);
            }
        }
    }
    return words;
}

// A QR Code bit stream read from a position on; throws std::out_of_range past its end.
struct QrBits {
    const std::vector<int>& data;
    std::size_t pos, total;
    int read(int n)
    {
        if (pos + static_cast<std::size_t>(n) > total)
            throw std::out_of_range("stream");
        int v = 0;
        for (int i = 0; i < n; ++i, ++pos)
            v = (v << 1) | ((data[pos / 8] >> (7 - pos % 8)) & 1);
        return v;
    }
};

// A numeric segment of n digits; false on a group out of range.
bool qrNumeric(QrBits& bits, int n, std::string* out)
{
    while (n >= 3) {
        const int v = bits.read(10);
        if (v > 999)
            return false;
        *out += std::to_string(1000 + v).substr(1);
        n -= 3;
    }
    if (n == 2) {
        const int v = bits.read(7);
        if (v > 99)
            return false;
        *out += std::to_string(100 + v).substr(1);
    } else if (n == 1) {
        const int v = bits.read(4);
        if (v > 9)
            return false;
        out->push_back(static_cast<char>('0' + v));
    }
    return true;
}

// An alphanumeric segment of n characters; false on a pair out of range.
bool qrAlphanumeric(QrBits& bits, int n, std::string* out)
{
    static const char* const kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (; n >= 2; n -= 2) {
        const int v = bits.read(11);
        if (v >= 45 * 45)
            return false;
        out->push_back(kAlnum[v / 45]);
        out->push_back(kAlnum[v % 45]);
    }
    if (n == 1) {
        const int v = bits.read(6);
        if (v >= 45)
            return false;
        out->push_back(kAlnum[v]);
    }
    return true;
}

// UTF-8 bytes as Latin-1, characters beyond it as '?'.
std::string qrUtf8ToLatin1(const std::string& out)
{
    std::string latin;
    for (std::size_t i = 0; i < out.size();) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        unsigned cp = c < 0x80 ? c : 0x100;
        if (len == 2 && i + 1 < out.size())
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3Fu);
        latin.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += len;
    }
    return latin;
}

// Text of a QR Code's data bit stream (numeric, alphanumeric, byte and ECI
// segments; Kanji as '?'), Latin-1; FNC1 in first position sets gs1. Empty
// when the stream breaks its own rules.
std::string qrDecodeBits(const std::vector<int>& data, int version, int skip, bool* gs1)
{
    QrBits bits{data, static_cast<std::size_t>(skip), data.size() * 8};
    auto read = [&](int n) { return bits.read(n); };
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    std::string out;
    int eci = -1; // -1: none given, bytes as Latin-1 (ECI 26: UTF-8, converted at the end)
    *gs1 = false;
    try {
        while (bits.pos + 4 <= bits.total) {
            const int mode = read(4);
            if (mode == 0)
                break;
            if (mode == 1) {
                if (!qrNumeric(bits, read(std::array<int, 3>{10, 12, 14}[static_cast<std::size_t>(group)]), &out))
                    return {};
            } else if (mode == 2) {
                if (!qrAlphanumeric(bits, read(std::array<int, 3>{9, 11, 13}[static_cast<std::size_t>(group)]), &out))
                    return {};
            } else if (mode == 4) {
                const int n = read(group == 0 ? 8 : 16);
                for (int i = 0; i < n; ++i)
                    out.push_back(static_cast<char>(read(8)));
            } else if (mode == 8) {
                const int n = read(std::array<int, 3>{8, 10, 12}[static_cast<std::size_t>(group)]);
                for (int i = 0; i < n; ++i) {
                    read(13);
                    out.push_back('?');
                }
            } else if (mode == 7) {
                int v = read(8);
                if ((v & 0x80) == 0)
                    eci = v;
                else if ((v & 0xC0) == 0x80)
                    eci = ((v & 0x3F) << 8) | read(8);
                else
                    eci = ((v & 0x1F) << 16) | read(16);
            } else if (mode == 3) {
                read(16); // structured append: position, count and parity
            } else if (mode == 5) {
                *gs1 = out.empty();
            } else if (mode == 9) {
                read(8); // application indicator
            } else {
                return {};
            }
        }
    } catch (const std::out_of_range&) {
        return {};
    }
    return eci == 26 ? qrUtf8ToLatin1(out) : out;
}

// Model 1 layout and error correction: the codeword map, the blocks, the
// corrected dark modules and, when every block is corrected, the text.
bool qrModel1Layout(int dim, int format, const std::vector<std::uint8_t>& on, Sampled* s, int* corrected,
                    std::string* text, bool* gs1)
{
    const int version = (dim - 17) / 4;
    static const int levelIndex[4] = {1, 0, 3, 2};
    const int* eb = kQrModel1Blocks[version - 1][levelIndex[(format >> 3) & 3]];
    const int mask = format & 7, ecc = eb[0], blocks = eb[1], dataLen = eb[2];
    const int total = blocks * (ecc + dataLen);
    const std::vector<std::array<int, 16>> place = qrModel1Placement(dim);
    if (static_cast<int>(place.size()) != total)
        return false;
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    s->codeword.assign(static_cast<std::size_t>(dim * dim), -1);
    for (int w = 0; w < total; ++w)
        for (int b = 0; b < 8; ++b) {
            const int r = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b)];
            const int c = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b + 1)];
            const std::size_t i = static_cast<std::size_t>(r * dim + c);
            s->codeword[i] = w * 8 + b;
            if (on[i] != qrMask(mask, r, c))
                words[static_cast<std::size_t>(w)] |= 0x80 >> b;
        }
    words[0] &= 0x0F; // the stream opens with four zero bits
    // Codewords interleaved block by block: data, then check codewords.
    auto blockOf = [&](int w) { return w % blocks; };
    auto indexOf = [&](int w) { return w < blocks * dataLen ? w / blocks : dataLen + (w - blocks * dataLen) / blocks; };
    std::vector<std::vector<int>> blk(static_cast<std::size_t>(blocks), std::vector<int>(static_cast<std::size_t>(dataLen + ecc)));
    for (int w = 0; w < total; ++w)
        blk[static_cast<std::size_t>(blockOf(w))][static_cast<std::size_t>(indexOf(w))] = words[static_cast<std::size_t>(w)];
    s->block.assign(static_cast<std::size_t>(total), 0);
    for (int w = 0; w < total; ++w)
        s->block[static_cast<std::size_t>(w)] = blockOf(w);
    s->blockEcc.assign(static_cast<std::size_t>(blocks), ecc);
    s->blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    bool ok = true;
    *corrected = 0;
    for (int b = 0; b < blocks; ++b) {
        const int e = correctBlock(&blk[static_cast<std::size_t>(b)], ecc, 0x11D, 0);
        s->blockErrors[static_cast<std::size_t>(b)] = e < 0 ? ecc : e;
        ok = ok && e >= 0;
        *corrected += std::max(e, 0);
    }
    s->eccKnown = ok;
    if (!ok)
        return true;
    // Data codewords in block order for the stream.
    std::vector<int> stream;
    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < dataLen; ++k)
            stream.push_back(blk[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)]);
    *text = qrDecodeBits(stream, version, 4, gs1);
    for (int w = 0; w < total; ++w) {
        const int value = blk[static_cast<std::size_t>(blockOf(w))][static_cast<std::size_t>(indexOf(w))];
        for (int b = 0; b < 8; ++b) {
            const int r = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b)];
            const int c = place[static_cast<std::size_t>(w)][static_cast<std::size_t>(2 * b + 1)];
            s->dark[static_cast<std::size_t>(r * dim + c)] =
                static_cast<std::uint8_t>(((value >> (7 - b)) & 1) != qrMask(mask, r, c));
        }
    }
    return true;
}

// A model 2 symbol's data modules in their zig-zag order (the function modules
// skipped), each with its row and column modulo 12 for the masks; built once per
// version. Four bytes a module (no symbol has 65536 modules): half the pages a first
// read of a large symbol touches for its list.
struct QrDataModule {
    std::uint16_t index;
    std::uint8_t r12, c12;
};

MV_DC_READ_PATH
const std::vector<QrDataModule>& qrDataModules(int version)
{
    static std::mutex mutex;
    static std::array<std::vector<QrDataModule>, 41> cache;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<QrDataModule>& list = cache[static_cast<std::size_t>(version)];
    if (list.empty()) {
        const int dim = 17 + 4 * version;
        const std::vector<std::uint8_t> fn = qrFunctionMask(version);
        // Sized once: grown by doubling, the copies touched twice the pages a first read needs.
        list.reserve(static_cast<std::size_t>(std::count(fn.begin(), fn.end(), 0)));
        bool upward = true;
        for (int c = dim - 1; c > 0; c -= 2) {
            if (c == 6)
                --c;
            for (int n = 0; n < dim; ++n) {
                const int r = upward ? dim - 1 - n : n;
                for (int k = 0; k < 2; ++k) {
                    const int cc = c - k;
                    const int i = r * dim + cc;
                    if (!fn[static_cast<std::size_t>(i)])
                        list.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(r % 12),
                                        static_cast<std::uint8_t>(cc % 12)});
                }
            }
            upward = !upward;
        }
    }
    return list;
}

// The data modules of a model 2 symbol read in their zig-zag order, unmasked, into
// codewords of the stream; each module's stream bit in s->codeword (-1: none).
MV_DC_READ_PATH
std::vector<int> qrPlaceCodewords(int dim, const std::vector<std::uint8_t>& on, const std::vector<QrDataModule>& data,
                                  int mask, int total, Sampled* s)
{
    std::vector<int> words(static_cast<std::size_t>(total), 0);
    s->codeword.assign(static_cast<std::size_t>(dim * dim), -1);
    const auto& maskBit = kQrMaskTable.bit[mask];
    int* const codeword = s->codeword.data();
    int* const word = words.data();
    const std::uint8_t* const onv = on.data();
    const std::size_t bits = std::min(data.size(), static_cast<std::size_t>(total) * 8);
    for (std::size_t b = 0; b < bits; ++b) {
        const QrDataModule& m = data[b];
        codeword[m.index] = static_cast<int>(b);
        // No branch on the bit: it is as often set as not.
        word[b / 8] |= static_cast<int>(onv[m.index] != maskBit[m.r12][m.c12]) << (7 - b % 8);
    }
    return words;
}

// The modules as the corrected codewords (blk, per block; where: stream position ->
// block and index) make them, masked again: s->dark.
MV_DC_READ_PATH
void qrCorrectedModules(int mask, const std::vector<QrDataModule>& data, int total,
                        const std::vector<std::pair<int, int>>& where, const std::vector<std::vector<int>>& blk,
                        Sampled* s)
{
    const auto& maskBit = kQrMaskTable.bit[mask];
    std::uint8_t* const dark = s->dark.data();
    const std::size_t bits = std::min(data.size(), static_cast<std::size_t>(total) * 8);
    for (std::size_t b = 0; b < bits; ++b) {
        const QrDataModule& m = data[b];
        const auto [blockIndex, k] = where[b / 8];
        const int value = blk[static_cast<std::size_t>(blockIndex)][static_cast<std::size_t>(k)];
        dark[m.index] = static_cast<std::uint8_t>(((value >> (7 - b % 8)) & 1) != maskBit[m.r12][m.c12]);
    }
}

} // namespace

// QR Code codeword layout and error correction; fills the codeword map, the
// blocks and the corrected dark modules. False when the format cannot be read.
// model: 2, or 1 when the format word carries model 1's mask (then text holds
// the symbol's text, decoded here: no library reads model 1).
MV_DC_READ_PATH
bool qrLayout(int dim, const std::vector<std::uint8_t>& on, Sampled* s, int* corrected, int* model,
              std::string* text, bool* gs1)
{
    if (dim < 21 || dim > 177 || (dim - 17) % 4 != 0)
        return false;
    const int version = (dim - 17) / 4;
    // The two models' format words lie as close as three bits apart: the nearer one counts.
    int distance2 = 4, distance1 = 4;
    const int format = qrFormat(on, dim, kFormatMaskModel2, &distance2);
    const int format1 = version <= 14 ? qrFormat(on, dim, kFormatMaskModel1, &distance1) : -1;
    *model = 2;
    if (format1 >= 0 && distance1 < distance2) {
        *model = 1;
        return qrModel1Layout(dim, format1, on, s, corrected, text, gs1);
    }
    if (format < 0)
        return false;
    static const int levelIndex[4] = {1, 0, 3, 2}; // format bits M, L, H, Q -> L, M, Q, H rows
    const int* eb = kQrBlocks[version - 1][levelIndex[(format >> 3) & 3]];
    const int mask = format & 7;
    const int ecc = eb[0];
    std::vector<int> dataLen;
    for (int i = 0; i < eb[1]; ++i)
        dataLen.push_back(eb[2]);
    for (int i = 0; i < eb[3]; ++i)
        dataLen.push_back(eb[4]);
    const int blocks = static_cast<int>(dataLen.size());
    int totalData = 0;
    for (int d : dataLen)
        totalData += d;
    const int total = totalData + blocks * ecc;
    const std::vector<QrDataModule>& data = qrDataModules(version);
    // Stream position of every codeword -> (block, index in block).
    std::vector<std::pair<int, int>> where;
    where.reserve(static_cast<std::size_t>(total));
    const int maxData = *std::max_element(dataLen.begin(), dataLen.end());
    for (int k = 0; k < maxData; ++k)
        for (int b = 0; b < blocks; ++b)
            if (k < dataLen[static_cast<std::size_t>(b)])
                where.emplace_back(b, k);
    for (int k = 0; k < ecc; ++k)
        for (int b = 0; b < blocks; ++b)
            where.emplace_back(b, dataLen[static_cast<std::size_t>(b)] + k);
    const std::vector<int> words = qrPlaceCodewords(dim, on, data, mask, total, s);
    s->block.assign(static_cast<std::size_t>(total), 0);
    for (int w = 0; w < total; ++w)
        s->block[static_cast<std::size_t>(w)] = where[static_cast<std::size_t>(w)].first;
    s->blockEcc.assign(static_cast<std::size_t>(blocks), ecc);
    s->blockErrors.assign(static_cast<std::size_t>(blocks), 0);
    std::vector<std::vector<int>> blk(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b)
        blk[static_cast<std::size_t>(b)].assign(static_cast<std::size_t>(dataLen[static_cast<std::size_t>(b)] + ecc), 0);
    for (int w = 0; w < total; ++w) {
        const auto [b, k] = where[static_cast<std::size_t>(w)];
        blk[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] = words[static_cast<std::size_t>(w)];
    }
    bool ok = true;
    *corrected = 0;
    for (int b = 0; b < blocks; ++b) {
        const int e = correctBlock(&blk[static_cast<std::size_t>(b)], ecc, 0x11D, 0);
        if (e < 0) {
            ok = false;
            s->blockErrors[static_cast<std::size_t>(b)] = ecc;
        } else {
            s->blockErrors[static_cast<std::size_t>(b)] = e;
            *corrected += e;
        }
    }
    s->eccKnown = ok;
    if (ok)
        qrCorrectedModules(mask, data, total, where, blk, s);
    return true;
}

} // namespace mv::dc
