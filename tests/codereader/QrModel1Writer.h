#pragma once
// QR Code model 1 symbols for the tests (no library writes them): byte mode,
// the model's own codeword blocks and placement, finder, timing and format
// patterns as in model 2, the format word masked with model 1's 0x2825. The
// blocks of the extension patterns (along the right and bottom edges) are drawn
// dark along the symbol's edge and light inside; a reader skips them.

#include <ZXing/BitMatrix.h>

#include <array>
#include <string>
#include <vector>

namespace qrmodel1 {

// Per version 1..6 and level L, M, Q, H: check codewords per block, blocks,
// data codewords per block.
inline const int* blocks(int version, int level)
{
    static const int table[6][4][3] = {
        {{7, 1, 19}, {10, 1, 16}, {13, 1, 13}, {17, 1, 9}},
        {{10, 1, 36}, {16, 1, 30}, {22, 1, 24}, {30, 1, 16}},
        {{15, 1, 57}, {28, 1, 44}, {36, 1, 36}, {48, 1, 24}},
        {{20, 1, 80}, {40, 1, 60}, {50, 1, 50}, {66, 1, 34}},
        {{26, 1, 108}, {52, 1, 82}, {66, 1, 68}, {44, 2, 23}},
        {{34, 1, 136}, {32, 2, 53}, {42, 2, 43}, {56, 2, 29}},
    };
    return table[version - 1][level];
}

// Check codewords of one block over GF(256) (x^8 + x^4 + x^3 + x^2 + 1),
// generator roots a^0 .. a^(n-1).
inline std::vector<int> checkWords(const std::vector<int>& data, int n)
{
    int exp[512], log[256] = {0};
    for (int i = 0, x = 1; i < 255; ++i) {
        exp[i] = exp[i + 255] = x;
        log[x] = i;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    auto mul = [&](int a, int b) { return a && b ? exp[log[a] + log[b]] : 0; };
    std::vector<int> g{1};
    for (int i = 0; i < n; ++i) {
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t k = 0; k < g.size(); ++k) {
            next[k] ^= g[k];
            next[k + 1] ^= mul(g[k], exp[i]);
        }
        g = next;
    }
    std::vector<int> rem(static_cast<std::size_t>(n), 0);
    for (int d : data) {
        const int f = d ^ rem[0];
        rem.erase(rem.begin());
        rem.push_back(0);
        for (int k = 0; k < n; ++k)
            rem[static_cast<std::size_t>(k)] ^= mul(f, g[static_cast<std::size_t>(k + 1)]);
    }
    return rem;
}

inline bool maskBit(int mask, int r, int c)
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

// Module (row, column) of every codeword bit, most significant first, in
// the order the codewords are placed: 2 x 4 blocks up the two columns along
// the right edge (every other one of the outer column an extension pattern),
// 4 x 2 blocks up the columns between, 2 x 4 blocks up the three columns at
// the left (the timing column skipped).
inline std::vector<std::array<int, 2>> placement(int dim)
{
    std::vector<std::array<int, 2>> bits;
    auto put = [&](int right, int bottom, int width) {
        for (int b = 0; b < 8; ++b)
            bits.push_back({bottom - b / width, right - b % width});
    };
    const int cols = dim / 4 + 3;
    for (int j = 0; j < cols; ++j) {
        if (j < 2) {
            const int n = (dim - 8) / 4;
            for (int i = 0; i < n; ++i)
                if (j == 1 || i % 2 == 1 || i == 0 || i == n - 1)
                    put(dim - 1 - 2 * j, dim - 1 - 4 * i, 2);
        } else if (cols - j <= 4) {
            const int n = (dim - 16) / 4, left = cols - j;
            for (int i = 0; i < n; ++i)
                put(2 * left - 1 + (left == 4 ? 1 : 0), dim - 9 - 4 * i, 2);
        } else {
            const int n = dim / 2;
            for (int i = 0; i < n; ++i) {
                const bool nearFinder = j == 2 && i >= n - 4;
                const bool extension = i == 0 && j % 2 == 1 && j + 1 != cols - 4;
                if (!nearFinder && !extension)
                    put(dim - 5 - 4 * (j - 2), dim - 1 - 2 * i - (i >= n - 3 ? 1 : 0), 4);
            }
        }
    }
    return bits;
}

// level: 0 L, 1 M, 2 Q, 3 H. Text in byte mode, at most what the version holds.
inline ZXing::BitMatrix encode(const std::string& text, int version, int level, int mask)
{
    const int dim = 17 + 4 * version;
    const int* b = blocks(version, level);
    const int ecc = b[0], count = b[1], dataLen = b[2];
    std::vector<int> bits;
    auto add = [&](int v, int n) {
        for (int i = n - 1; i >= 0; --i)
            bits.push_back((v >> i) & 1);
    };
    add(0, 4); // model 1 streams open with four zero bits
    add(4, 4);
    add(static_cast<int>(text.size()), 8);
    for (unsigned char ch : text)
        add(ch, 8);
    const int capacity = count * dataLen * 8;
    add(0, std::min(4, capacity - static_cast<int>(bits.size())));
    while (bits.size() % 8)
        bits.push_back(0);
    std::vector<int> data;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int v = 0;
        for (int k = 0; k < 8; ++k)
            v = (v << 1) | bits[i + static_cast<std::size_t>(k)];
        data.push_back(v);
    }
    for (int pad = 0xEC; static_cast<int>(data.size()) < count * dataLen; pad ^= 0xEC ^ 0x11)
        data.push_back(pad);
    std::vector<std::vector<int>> blockData, blockCheck;
    for (int k = 0; k < count; ++k) {
        blockData.emplace_back(data.begin() + k * dataLen, data.begin() + (k + 1) * dataLen);
        blockCheck.push_back(checkWords(blockData.back(), ecc));
    }
    std::vector<int> words;
    for (int i = 0; i < dataLen; ++i)
        for (int k = 0; k < count; ++k)
            words.push_back(blockData[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
    for (int i = 0; i < ecc; ++i)
        for (int k = 0; k < count; ++k)
            words.push_back(blockCheck[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);

    ZXing::BitMatrix m(dim, dim);
    auto set = [&](int r, int c, bool on) {
        if (on)
            m.set(c, r);
        else
            m.unset(c, r);
    };
    const std::vector<std::array<int, 2>> at = placement(dim);
    // Every module along the right and bottom edges outside the data blocks.
    for (int i = 0; i < dim; ++i) {
        set(i, dim - 1, true);
        set(dim - 1, i, true);
    }
    for (std::size_t i = 0; i < at.size() && i / 8 < words.size(); ++i) {
        const bool bit = (words[i / 8] >> (7 - i % 8)) & 1;
        set(at[i][0], at[i][1], bit != maskBit(mask, at[i][0], at[i][1]));
    }
    // Finders with their separators, timing patterns.
    for (auto [r0, c0] : {std::array<int, 2>{0, 0}, {0, dim - 7}, {dim - 7, 0}})
        for (int r = -1; r <= 7; ++r)
            for (int c = -1; c <= 7; ++c) {
                const int rr = r0 + r, cc = c0 + c;
                if (rr < 0 || cc < 0 || rr >= dim || cc >= dim)
                    continue;
                const int ring = std::min(std::min(r, 6 - r), std::min(c, 6 - c));
                set(rr, cc, ring >= 0 && ring != 1);
            }
    for (int i = 8; i < dim - 8; ++i) {
        set(6, i, i % 2 == 0);
        set(i, 6, i % 2 == 0);
    }
    // Format: level bits (L 01, M 00, Q 11, H 10) and mask, BCH(15, 5), masked.
    const int levelBits[4] = {1, 0, 3, 2};
    const int fdata = (levelBits[level] << 3) | mask;
    int code = fdata << 10;
    for (int i = 14; i >= 10; --i)
        if (code & (1 << i))
            code ^= 0x537 << (i - 10);
    const int word = ((fdata << 10) | code) ^ 0x2825;
    auto fbit = [&](int i) { return ((word >> (14 - i)) & 1) != 0; };
    const int first[15][2] = {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
                              {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
    for (int i = 0; i < 15; ++i) {
        set(first[i][0], first[i][1], fbit(i));
        if (i < 7)
            set(dim - 1 - i, 8, fbit(i));
        else
            set(8, dim - 15 + i, fbit(i));
    }
    return m;
}

} // namespace qrmodel1
