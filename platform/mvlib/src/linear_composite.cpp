/*
 * Turns scan-line element widths into the text of the 2-D component in three stages. readRows
 * matches bar patterns against the row layouts and yields RowRead records, which a caller gathers
 * from several scan lines and passes to anyFormat or decode. decode ranks the formats by how many
 * reads fit, votes each codeword, corrects errors, expands the data codewords to bits and hands
 * these to elementString, which parses them into identifiers and data. RowRead.layout is an index
 * into kLayouts, so reading and decoding must share that table. The lookup tables are built once
 * and then only read.
 */
#include "linear_composite.h"

#include "gf929_codes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>

namespace mv {
namespace linear {
namespace composite {

namespace {

// One size of the component. left, centre and right are the row address positions of its first
// row; each later row adds one, modulo 52. A negative left or centre means the format has no such
// pattern. ecc counts the correction codewords, which are part of the rows x cols total.
struct Format {
    int ccA, cols, rows, left, centre, right, ecc;
};

#include "linear_composite_tables.inc"

// Row layouts, longest first: 'L' left, 'C' centre, 'R' right row address pattern, 'd'
// codeword; a one-module bar ends each row. The three-column CC-A has no left pattern.
struct Layout {
    // One character per pattern in reading order; readRows walks this string and moves on by eight
    // elements for 'd' and six for the others.
    const char* tokens;
    // Must equal the number of 'd' tokens and stay within the four codewords of a RowRead.
    int cols;
    // Separates the two layouts with three codeword columns, which cols alone cannot tell apart.
    bool ccA3;
};
// The order matters: readRows keeps the first layout that fits at a start element and does not try
// the rest.
const Layout kLayouts[] = {{"LddCddR", 4, false}, {"LdCddR", 3, false}, {"dCddR", 3, true}, {"LddR", 2, false},
                           {"LdR", 1, false}};

// Reverse lookups from a module pattern, read as a binary number with dark modules as 1, to its
// meaning.
struct Tables {
    std::unordered_map<std::uint32_t, int> codeword; // pattern -> cluster * 1000 + value
    std::array<std::int8_t, 1024> side{}, centre{};  // pattern -> position in the row order, -1
    Tables()
    {
        // Patterns that are no row address must give -1, since position 0 is a valid one.
        side.fill(-1);
        centre.fill(-1);
        codeword.reserve(3 * 929);
        // The key packs two numbers: cluster 2 with value 45 is stored as 2045, and readRows takes
        // it apart with / 1000 and % 1000.
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 929; ++v)
                codeword.emplace(pdf417::kCodewordPattern[c][v], c * 1000 + v);
        // Row address patterns span 10 modules, so they are below 1024 and index the arrays
        // directly.
        for (int i = 0; i < 52; ++i) {
            side[kSideRap[i]] = static_cast<std::int8_t>(i);
            centre[kCentreRap[i]] = static_cast<std::int8_t>(i);
        }
    }
};

const Tables& tables()
{
    // Built at the first call; the language makes this initialisation happen once even when
    // threads race to it.
    static const Tables t;
    return t;
}

// The module pattern of n elements from element i that together span `modules`
// modules (each element 1..6 modules), or -1 when their widths do not allow one.
long long pattern(const databar::Runs& r, int i, int n, int modules, double module)
{
    // The run must begin with a bar, so the first module is a 1 and a successful result is always
    // positive.
    if (i + n > r.size() || !r.dark(i))
        return -1;
    const double total = r.edges[static_cast<std::size_t>(i + n)] - r.edges[static_cast<std::size_t>(i)];
    // A coarse gate on the whole span: 17 modules of width 2 are nominally 34 wide, and 23.8 to
    // 47.6 is let through.
    if (total < modules * module * 0.7 || total > modules * module * 1.4)
        return -1;
    // From here on the unit comes from the pattern's own span, so a wrong module estimate within
    // the gate does not distort the counts.
    const double unit = total / modules;
    // Room for eight elements, the most a caller asks for (codewords 8, row address patterns 6).
    int counts[8];
    double rest[8];
    int sum = 0;
    for (int k = 0; k < n; ++k) {
        const double w = r.width(i + k) / unit;
        counts[k] = std::clamp(static_cast<int>(std::lround(w)), 1, 6);
        rest[k] = w - counts[k];
        sum += counts[k];
    }
    // Off by a module or two: move the elements whose widths were rounded the furthest.
    for (int fix = 0; fix < 2 && sum != modules; ++fix) {
        // Example with 10 modules: widths 1.4 1.4 1.4 1.4 2.2 2.2 round to 1 1 1 1 2 2, which is
        // 8. The elements rounded down the furthest gain a module, the earlier one on a tie,
        // giving 2 2 1 1 2 2.
        const int dir = sum < modules ? 1 : -1;
        int best = -1;
        for (int k = 0; k < n; ++k) {
            const int c = counts[k] + dir;
            if (c < 1 || c > 6)
                continue;
            if (best < 0 || rest[k] * dir > rest[best] * dir)
                best = k;
        }
        if (best < 0)
            return -1;
        counts[best] += dir;
        // The remainder follows the count, so a second pass favours another element over the one
        // just changed.
        rest[best] -= dir;
        sum += dir;
    }
    if (sum != modules)
        return -1;
    // The counts become modules, bars as 1 and spaces as 0: 2 2 1 1 2 2 gives 1100101100. At most
    // 17 bits are used, so the cast to 32 bits in readRows loses nothing.
    long long bits = 0;
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < counts[k]; ++c)
            bits = bits * 2 + (k % 2 == 0 ? 1 : 0);
    return bits;
}

// --- data --------------------------------------------------------------------------------------

class BitReader {
public:
    // Keeps a reference, so the bit vector must outlive the reader.
    explicit BitReader(const std::vector<bool>& bits) : bits_(bits) {}
    std::size_t left() const { return bits_.size() - pos_; }
    // Most significant bit first. There is no bounds check here: callers compare left() with n
    // before each peek or take.
    int peek(int n) const
    {
        int v = 0;
        for (int k = 0; k < n; ++k)
            v = v * 2 + (bits_[pos_ + static_cast<std::size_t>(k)] ? 1 : 0);
        return v;
    }
    int take(int n)
    {
        const int v = peek(n);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }

private:
    const std::vector<bool>& bits_;
    std::size_t pos_ = 0;
};

// The separator character; it marks FNC1 in the decoded string and ends elements of variable
// length in bracketed.
const char kFnc1 = '\x1d';

// General-purpose compaction: numeric pairs, alphanumeric and ISO/IEC 646 modes.
bool generalPurpose(BitReader& in, std::string* out)
{
    // Text is appended to out, so a prefix already there stays. Too few remaining bits for the
    // next symbol end the data successfully, as they can only be padding.
    enum { Numeric, Alpha, Iso } mode = Numeric;
    while (true) {
        const std::size_t left = in.left();
        if (mode == Numeric) {
            if (left < 4)
                return true;
            // Digit pairs are coded from 8 upwards, so their first four bits are never all zero
            // and the latch cannot be mistaken for a pair.
            if (in.peek(4) == 0) { // latch to alphanumeric
                in.take(4);
                mode = Alpha;
                continue;
            }
            if (left < 7) { // a last single digit
                // With four to six bits left, 1 to 10 stand for the digits 0 to 9; zero was taken
                // as a latch above.
                const int v = in.take(4);
                if (v - 1 > 9)
                    return false;
                out->push_back(static_cast<char>('0' + v - 1));
                return true;
            }
            const int v = in.take(7) - 8;
            if (v < 0 || v > 120)
                return false;
            // A pair is 11 * d1 + d2 + 8, where 10 stands for FNC1. The bits 0111011 are 59, less
            // 8 is 51, which gives the digits 4 and 7.
            const int d1 = v / 11, d2 = v % 11;
            if (d1 == 10 && d2 == 10)
                return false;
            out->push_back(d1 == 10 ? kFnc1 : static_cast<char>('0' + d1));
            out->push_back(d2 == 10 ? kFnc1 : static_cast<char>('0' + d2));
            continue;
        }
        // Alphanumeric and ISO/IEC 646 share the digits, FNC1 and the latches.
        if (left < 3)
            return true;
        if (in.peek(3) == 0) {
            in.take(3);
            mode = Numeric;
            continue;
        }
        if (left < 5)
            return true;
        const int v5 = in.peek(5);
        // 00100 switches between the two text modes; it is tested before the digits, whose codes
        // start at 5.
        if (v5 == 4) {
            in.take(5);
            mode = mode == Alpha ? Iso : Alpha;
            continue;
        }
        if (v5 >= 5 && v5 <= 14) {
            in.take(5);
            out->push_back(static_cast<char>('0' + v5 - 5));
            continue;
        }
        if (v5 == 15) {
            in.take(5);
            out->push_back(kFnc1);
            // FNC1 also returns to numeric mode, so the bits after it are read as digit pairs
            // until a latch.
            mode = Numeric;
            continue;
        }
        if (mode == Alpha) {
            if (left < 6)
                return true;
            // Smaller five-bit values were handled above, so the six-bit value is 32 to 63 here
            // and only 63 is refused.
            const int v = in.take(6);
            static const char kPunct[] = "*,-./";
            if (v >= 32 && v <= 57)
                out->push_back(static_cast<char>('A' + v - 32));
            else if (v >= 58 && v <= 62)
                out->push_back(kPunct[v - 58]);
            else
                return false;
            continue;
        }
        if (left < 7)
            return true;
        // Letters take seven bits. Values from 116 belong to the eight-bit punctuation below,
        // which is why this only peeks until a range matches.
        const int v7 = in.peek(7);
        if (v7 >= 64 && v7 <= 89) {
            in.take(7);
            out->push_back(static_cast<char>('A' + v7 - 64));
            continue;
        }
        if (v7 >= 90 && v7 <= 115) {
            in.take(7);
            out->push_back(static_cast<char>('a' + v7 - 90));
            continue;
        }
        if (left < 8)
            return true;
        const int v8 = in.take(8);
        static const char kIso[] = "!\"%&'()*+,-./:;<=>?_ ";
        // The 21 characters of kIso correspond to 232 to 252; the last three eight-bit values are
        // refused.
        if (v8 < 232 || v8 > 252)
            return false;
        out->push_back(kIso[v8 - 232]);
    }
}

// Digits of the application identifier that starts with these two digits.
int aiDigits(int two)
{
    if (two == 23 || two == 24 || two == 25 || (two >= 40 && two <= 42) || two == 71)
        return 3;
    if ((two >= 31 && two <= 36) || two == 39 || two == 43 || two == 70 || two == 72 || (two >= 80 && two <= 82))
        return 4;
    return 2;
}

// Length of AI and data of the identifiers whose data has a predefined length (no
// separator follows them), 0 for the others.
int predefinedLength(int two)
{
    switch (two) {
    case 0:
        // These lengths include the identifier itself: two digits and 18 of data here.
        return 20;
    case 1:
    case 2:
    case 3:
        return 16;
    case 4:
        return 18;
    case 20:
        return 4;
    case 41:
        // Three identifier digits and 13 of data.
        return 16;
    default:
        break;
    }
    if (two >= 11 && two <= 19)
        return 8;
    if (two >= 31 && two <= 36)
        return 10;
    return 0;
}

// "(AI)data" for each element of a data string with FNC1 separators.
bool bracketed(const std::string& raw, std::string* text)
{
    // With | for the separator, 10AB|217 becomes (10)AB(21)7: 10 has no fixed length, so its data
    // run to the separator, which the next pass skips. On failure text may hold the elements
    // parsed so far.
    text->clear();
    std::size_t p = 0;
    while (p < raw.size()) {
        if (raw[p] == kFnc1) {
            ++p;
            continue;
        }
        if (p + 2 > raw.size() || !std::isdigit(static_cast<unsigned char>(raw[p])) ||
            !std::isdigit(static_cast<unsigned char>(raw[p + 1])))
            return false;
        const int two = (raw[p] - '0') * 10 + (raw[p + 1] - '0');
        const std::size_t n = static_cast<std::size_t>(aiDigits(two));
        // An identifier at the very end has no data and is refused.
        if (p + n >= raw.size())
            return false;
        for (std::size_t k = 0; k < n; ++k)
            if (!std::isdigit(static_cast<unsigned char>(raw[p + k])))
                return false;
        const std::size_t fixed = static_cast<std::size_t>(predefinedLength(two));
        std::size_t end = fixed ? p + fixed : raw.find(kFnc1, p);
        if (end == std::string::npos)
            end = raw.size();
        // Refuses a fixed-length element that is cut short, and an element with empty data.
        if (end > raw.size() || end <= p + n)
            return false;
        const std::string data = raw.substr(p + n, end - p - n);
        // Only a fixed-length element can contain a separator here, as the others end at the first
        // one.
        if (data.find(kFnc1) != std::string::npos)
            return false;
        *text += "(" + raw.substr(p, n) + ")" + data;
        p = end;
    }
    return !text->empty();
}

bool finish(std::string raw, std::string* text)
{
    // A string of separators alone becomes empty here, and bracketed then returns false.
    while (!raw.empty() && raw.back() == kFnc1)
        raw.pop_back();
    return bracketed(raw, text);
}

// Bits of CC-A data codewords: seven codewords in base 928 hold 69 bits, a shorter
// last group of k codewords 10k - 1 bits.
bool ccaBits(const std::vector<int>& cw, std::vector<bool>* bits)
{
    for (std::size_t g = 0; g < cw.size(); g += 7) {
        const std::size_t n = std::min<std::size_t>(7, cw.size() - g);
        // Seven base-928 digits can need 70 bits, more than a 64-bit integer holds.
        unsigned __int128 v = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (cw[g + k] >= 928)
                return false;
            v = v * 928 + static_cast<unsigned>(cw[g + k]);
        }
        const int nbits = n == 7 ? 69 : static_cast<int>(10 * n - 1);
        // A group can exceed its bit count and is then refused. A single codeword has 9 bits: 300
        // gives 100101100, while 600 does not fit.
        if (nbits < 128 && (v >> nbits) != 0)
            return false;
        for (int b = nbits - 1; b >= 0; --b)
            bits->push_back(((v >> b) & 1) != 0);
    }
    return true;
}

// Bytes of CC-B data codewords (920, then byte compaction), as bits.
bool ccbBits(const std::vector<int>& cw, std::vector<bool>* bits)
{
    if (cw.empty() || cw[0] != 920)
        return false;
    std::vector<int> bytes;
    std::size_t i = 1;
    while (i < cw.size()) {
        const int mode = cw[i];
        if (mode == 900) { // padding to the end
            for (; i < cw.size(); ++i)
                if (cw[i] != 900)
                    return false;
            break;
        }
        if (mode != 901 && mode != 924)
            return false;
        // The run of data codewords reaches to the next value of 900 or more, which the outer loop
        // takes as a mode.
        std::size_t j = ++i;
        while (j < cw.size() && cw[j] < 900)
            ++j;
        std::size_t run = j - i;
        // Mode 924 packs everything in groups of five codewords, so a remainder is an error.
        if (mode == 924 && run % 5)
            return false;
        // Five codewords give six bytes. Mode 901 stops at five or fewer, which are then one byte
        // each: 7 codewords give 6 + 2 = 8 bytes, and exactly 5 give 5 bytes, where 924 would give
        // 6.
        while (run > (mode == 924 ? 4u : 5u)) {
            unsigned long long v = 0;
            for (int k = 0; k < 5; ++k)
                v = v * 900 + static_cast<unsigned>(cw[i++]);
            // 900 to the fifth power exceeds 2 to the 48th, so some groups have no six-byte value.
            if (v >> 48)
                return false;
            for (int k = 5; k >= 0; --k)
                bytes.push_back(static_cast<int>((v >> (8 * k)) & 0xFF));
            run -= 5;
        }
        for (; run > 0; --run, ++i) {
            if (cw[i] > 255)
                return false;
            bytes.push_back(cw[i]);
        }
    }
    for (int b : bytes)
        for (int k = 7; k >= 0; --k)
            bits->push_back(((b >> k) & 1) != 0);
    return true;
}

// Expects the data codewords alone, with the correction codewords already removed.
bool decodeData(const Format& f, const std::vector<int>& data, std::string* text)
{
    std::vector<bool> bits;
    if (!(f.ccA ? ccaBits(data, &bits) : ccbBits(data, &bits)))
        return false;
    return elementString(bits, text);
}

} // namespace

bool elementString(const std::vector<bool>& bits, std::string* text)
{
    BitReader in(bits);
    std::string raw;
    if (in.left() < 2)
        return false;
    // The leading bits pick the encodation: 0 is plain general-purpose data, 10 a date or lot
    // number first, and 11 is refused.
    if (in.peek(1) == 0) {
        in.take(1);
    } else if (in.take(2) == 2) {
        // Data that starts with a lot number (10), or with a date (11 or 17) and
        // optionally a lot number.
        if (in.left() < 2)
            return false;
        // 11 in place of a date means none is present. The identifier is set here and the
        // general-purpose data read at the end are appended to it as the lot number.
        if (in.peek(2) == 3) {
            in.take(2);
            raw = "10";
        } else {
            // Sixteen bits of date and one that chooses between identifiers 11 and 17.
            if (in.left() < 17)
                return false;
            const int date = in.take(16);
            // The date is yy * 384 + (mm - 1) * 32 + dd. For 9295: 9295 / 384 = 24, 290 % 12 + 1 =
            // 3 and 9295 % 32 = 15.
            const int yy = date / 384, mm = date / 32 % 12 + 1, dd = date % 32;
            // Sixteen bits reach a year of 170, which two digits cannot show.
            if (yy > 99)
                return false;
            raw = in.take(1) ? "17" : "11";
            const int parts[3] = {yy, mm, dd};
            for (int v : parts) {
                raw.push_back(static_cast<char>('0' + v / 10));
                raw.push_back(static_cast<char>('0' + v % 10));
            }
            // The lot number follows unless the data goes on with a separator.
            std::string rest;
            if (!generalPurpose(in, &rest))
                return false;
            // A leading separator says that no lot number follows; it may stay, as bracketed skips
            // it after the fixed-length date.
            raw += !rest.empty() && rest[0] == kFnc1 ? rest : "10" + rest;
            return finish(raw, text);
        }
    } else {
        return false; // the encodation of AI 90 data is not read
    }
    return generalPurpose(in, &raw) && finish(raw, text);
}

// Each bar is tried as the start of a row with every layout in turn, so one scan line may yield
// several rows. Only the widths decide; whether the positions belong together is left to
// formatsOf.
std::vector<RowRead> readRows(const databar::Runs& runs, double module)
{
    const Tables& t = tables();
    std::vector<RowRead> out;
    const int n = runs.size();
    for (int i = 0; i < n; ++i) {
        if (!runs.dark(i))
            continue;
        for (int li = 0; li < static_cast<int>(sizeof kLayouts / sizeof kLayouts[0]); ++li) {
            RowRead row;
            row.layout = li;
            int j = i, col = 0, readable = 0;
            bool ok = true;
            for (const char* tok = kLayouts[li].tokens; *tok && ok; ++tok) {
                if (*tok == 'd') {
                    // A codeword that does not read is left out (-1) when its eight elements
                    // still span about 17 modules, so that the row keeps its address.
                    if (j + 8 > n || !runs.dark(j))
                        ok = false;
                    const double w = ok ? runs.edges[static_cast<std::size_t>(j + 8)] - runs.edges[static_cast<std::size_t>(j)] : 0;
                    if (!ok || w < 17 * module * 0.7 || w > 17 * module * 1.4) {
                        ok = false;
                        break;
                    }
                    // The search can fail without ending the row: the codeword stays -1 and the
                    // error correction can supply it.
                    const long long p = pattern(runs, j, 8, 17, module);
                    const auto it = p < 0 ? t.codeword.end() : t.codeword.find(static_cast<std::uint32_t>(p));
                    // All codewords of a row share a cluster. The first one that reads sets it,
                    // and later ones from another cluster are left unread.
                    if (it != t.codeword.end() && (row.cluster < 0 || it->second / 1000 == row.cluster)) {
                        row.cluster = it->second / 1000;
                        row.codewords[col] = it->second % 1000;
                        ++readable;
                    }
                    ++col;
                    j += 8;
                } else {
                    const long long p = pattern(runs, j, 6, 10, module);
                    // A 10-module pattern is below 1024, so it is a valid index. Unlike a
                    // codeword, a row address pattern that does not read rejects the layout.
                    const int idx = p < 0 ? -1 : (*tok == 'C' ? t.centre : t.side)[static_cast<std::size_t>(p)];
                    if (idx < 0) {
                        ok = false;
                        break;
                    }
                    (*tok == 'L' ? row.left : *tok == 'C' ? row.centre : row.right) = idx;
                    j += 6;
                }
            }
            // The row must have at least one codeword read and end in a bar of about one module
            // (0.4 to 1.8).
            if (!ok || readable == 0 || j >= n || !runs.dark(j) || runs.width(j) < 0.4 * module || runs.width(j) > 1.8 * module)
                continue;
            out.push_back(row);
            // The loop's increment resumes at the closing bar, so elements of an accepted row are
            // not read again as another row.
            i = j - 1;
            break;
        }
    }
    return out;
}

namespace {

// Formats that at least two of the rows fit, as (rows that fit, format), most first.
std::vector<std::pair<int, int>> formatsOf(const std::vector<RowRead>& rows)
{
    const int nFormats = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);
    std::vector<std::pair<int, int>> support;
    for (int f = 0; f < nFormats; ++f) {
        const Format& F = kFormats[f];
        // Counts reads, not distinct rows: two scan lines through the same row are enough.
        int lines = 0;
        for (const RowRead& r : rows) {
            const Layout& L = kLayouts[r.layout];
            if (L.cols != F.cols || L.ccA3 != (F.ccA && F.cols == 3))
                continue;
            // The distance from the first row's position, wrapped at 52: with a first position of
            // 50, a read of 1 gives (1 - 50 + 52) % 52 = row 3. Formats without a left pattern use
            // the right one.
            const int row = ((F.left >= 0 ? r.left - F.left : r.right - F.right) + 52) % 52;
            // Every pattern the format has must point to the same row, which rejects most chance
            // matches.
            if (row < F.rows && r.right == (F.right + row) % 52 && (F.centre < 0 || r.centre == (F.centre + row) % 52) &&
                (F.left < 0 || r.left == (F.left + row) % 52))
                ++lines;
        }
        if (lines >= 2)
            support.emplace_back(lines, f);
    }
    // Reverse iterators sort in descending order; on equal support the later format in the table
    // comes first.
    std::sort(support.rbegin(), support.rend());
    return support;
}

} // namespace

// Looks at row addresses only, so a true result does not promise that decode succeeds.
bool anyFormat(const std::vector<RowRead>& rows)
{
    return !formatsOf(rows).empty();
}

// Tries the supported formats in order until one corrects and parses. After a failed attempt text
// may have been changed, so it counts only when the result is true.
bool decode(const std::vector<RowRead>& rows, std::string* text)
{
    for (const auto& [lines, f] : formatsOf(rows)) {
        const Format& F = kFormats[f];
        // One tally of value to votes per cell, row by row, in the order the error correction
        // takes the block.
        std::vector<std::map<int, int>> votes(static_cast<std::size_t>(F.rows * F.cols));
        std::vector<int> rowLines(static_cast<std::size_t>(F.rows), 0);
        for (const RowRead& r : rows) {
            const Layout& L = kLayouts[r.layout];
            if (L.cols != F.cols || L.ccA3 != (F.ccA && F.cols == 3))
                continue;
            const int row = ((F.left >= 0 ? r.left - F.left : r.right - F.right) + 52) % 52;
            // The negation of the test in formatsOf; the two must change together, or the votes
            // would come from other rows than the support.
            if (row >= F.rows || r.right != (F.right + row) % 52 || (F.centre >= 0 && r.centre != (F.centre + row) % 52) ||
                (F.left >= 0 && r.left != (F.left + row) % 52))
                continue;
            ++rowLines[static_cast<std::size_t>(row)];
            for (int c = 0; c < F.cols; ++c)
                if (r.codewords[c] >= 0)
                    ++votes[static_cast<std::size_t>(row * F.cols + c)][r.codewords[c]];
        }
        std::vector<int> block;
        int missing = 0;
        for (const auto& v : votes) {
            if (v.empty()) {
                // A cell without votes enters as 0 and is left for the error correction to
                // replace.
                ++missing;
                block.push_back(0);
                continue;
            }
            // On a tie the smallest value wins, as the map is ordered and max_element returns the
            // first maximum.
            block.push_back(std::max_element(v.begin(), v.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
        }
        // Keep two codewords of the correction in reserve against a wrong correction.
        const int maxErrors = (F.ecc - 2) / 2;
        if (missing > maxErrors || pdf417::correctErrors(&block, F.ecc, maxErrors) < 0)
            continue;
        // The correction codewords are the last ones of the block.
        block.resize(block.size() - static_cast<std::size_t>(F.ecc));
        // Data that do not parse send the loop on to the next format.
        if (decodeData(F, block, text))
            return true;
    }
    return false;
}

} // namespace composite
} // namespace linear
} // namespace mv
