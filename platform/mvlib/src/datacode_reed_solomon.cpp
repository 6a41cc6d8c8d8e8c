// Reed-Solomon error correction over GF(256) for the data codes' blocks.

#include "datacode_grid_internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace mv::dc {

namespace {

// alpha^i for every i below 255 * 257 without a reduction modulo 255: a syndrome's
// logarithm (below 255 + 254 (nsym - 1), nsym < 255) indexes it as it is. Made by the
// compiler: built at run time, it cost a new process's first read its pages.
template <int Primitive>
struct ExpLong {
    std::uint8_t v[255 * 257];
    constexpr ExpLong() : v()
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            v[i] = static_cast<std::uint8_t>(x);
            x <<= 1;
            if (x & 0x100)
                x ^= Primitive;
        }
        for (int i = 255; i < 255 * 257; ++i)
            v[i] = v[i - 255];
    }
};

constexpr ExpLong<0x12D> kExpLongDataMatrix{};
constexpr ExpLong<0x11D> kExpLongQr{};

struct Field {
    std::array<int, 512> exp{};
    std::array<int, 256> log{};
    const std::uint8_t* expLong;
    constexpr Field(int primitive, const std::uint8_t* table) : expLong(table)
    {
        int x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = x;
            log[static_cast<std::size_t>(x)] = i;
            x <<= 1;
            if (x & 0x100)
                x ^= primitive;
        }
        for (int i = 255; i < 512; ++i)
            exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
    }
    int mul(int a, int b) const
    {
        return a && b ? exp[static_cast<std::size_t>(log[static_cast<std::size_t>(a)] + log[static_cast<std::size_t>(b)])] : 0;
    }
    int div(int a, int b) const
    {
        return a && b ? exp[static_cast<std::size_t>((log[static_cast<std::size_t>(a)] - log[static_cast<std::size_t>(b)] + 255) % 255)] : 0;
    }
    int pow(int n) const { return exp[static_cast<std::size_t>(((n % 255) + 255) % 255)]; }
    int eval(const std::vector<int>& lowFirst, int x) const
    {
        int y = 0;
        for (std::size_t i = lowFirst.size(); i-- > 0;)
            y = mul(y, x) ^ lowFirst[i];
        return y;
    }
};

// Made by the compiler too: built on first use, each wrote fresh pages of a new
// process's first read.
constexpr Field kFieldDataMatrix(0x12D, kExpLongDataMatrix.v);
constexpr Field kFieldQr(0x11D, kExpLongQr.v);

const Field& field(int primitive)
{
    return primitive == 0x12D ? kFieldDataMatrix : kFieldQr;
}

} // namespace

MV_DC_READ_PATH
int correctBlock(std::vector<int>* block, int nsym, int primitive, int fcr)
{
    const Field& f = field(primitive);
    std::vector<int>& msg = *block;
    const int n = static_cast<int>(msg.size());
    if (nsym <= 0 || n <= nsym || n > 255)
        return -1;
    for (int& v : msg)
        v &= 0xFF;
    auto syndromes = [&]() {
        // S_j = sum over k of m[k] alpha^((fcr + j)(n - 1 - k)): each nonzero codeword adds
        // to every syndrome a power whose logarithm grows by n - 1 - k from one syndrome
        // to the next, so no product waits on the one before (Horner's rule would chain
        // them all).
        std::vector<int> s(static_cast<std::size_t>(nsym), 0);
        int* const out = s.data();
        const std::uint8_t* const ex = f.expLong;
        for (int k = 0; k < n; ++k) {
            const int v = msg[static_cast<std::size_t>(k)];
            if (v == 0)
                continue;
            const int e = n - 1 - k;
            const std::uint8_t* at = ex + (f.log[static_cast<std::size_t>(v)] + fcr * e) % 255;
            for (int j = 0; j < nsym; ++j, at += e)
                out[j] ^= *at;
        }
        return s;
    };
    const std::vector<int> S = syndromes();
    if (std::all_of(S.begin(), S.end(), [](int v) { return v == 0; }))
        return 0;
    // Berlekamp-Massey.
    std::vector<int> C{1}, B{1};
    int L = 0, m = 1, b = 1;
    for (int i = 0; i < nsym; ++i) {
        int d = S[static_cast<std::size_t>(i)];
        for (int k = 1; k <= L && k < static_cast<int>(C.size()); ++k)
            d ^= f.mul(C[static_cast<std::size_t>(k)], S[static_cast<std::size_t>(i - k)]);
        if (d == 0) {
            ++m;
            continue;
        }
        const int coef = f.div(d, b);
        std::vector<int> T = C;
        if (C.size() < B.size() + static_cast<std::size_t>(m))
            C.resize(B.size() + static_cast<std::size_t>(m), 0);
        for (std::size_t k = 0; k < B.size(); ++k)
            C[k + static_cast<std::size_t>(m)] ^= f.mul(coef, B[k]);
        if (2 * L <= i) {
            L = i + 1 - L;
            B = T;
            b = d;
            m = 1;
        } else {
            ++m;
        }
    }
    if (2 * L > nsym)
        return -1;
    C.resize(static_cast<std::size_t>(L) + 1, 0);
    // Chien search: error at index k has locator alpha^(n-1-k).
    std::vector<int> positions;
    for (int k = 0; k < n; ++k)
        if (f.eval(C, f.pow(-(n - 1 - k))) == 0)
            positions.push_back(k);
    if (static_cast<int>(positions.size()) != L)
        return -1;
    // Forney.
    std::vector<int> omega(static_cast<std::size_t>(nsym), 0);
    for (int i = 0; i < nsym; ++i)
        for (int j = 0; j <= L && j <= i; ++j)
            omega[static_cast<std::size_t>(i)] ^= f.mul(S[static_cast<std::size_t>(i - j)], C[static_cast<std::size_t>(j)]);
    std::vector<int> deriv(static_cast<std::size_t>(std::max(L, 1)), 0);
    for (int i = 1; i <= L; i += 2)
        deriv[static_cast<std::size_t>(i - 1)] = C[static_cast<std::size_t>(i)];
    for (int k : positions) {
        const int xInv = f.pow(-(n - 1 - k));
        const int den = f.eval(deriv, xInv);
        if (den == 0)
            return -1;
        const int e = f.mul(f.pow((n - 1 - k) * (1 - fcr)), f.div(f.eval(omega, xInv), den));
        msg[static_cast<std::size_t>(k)] ^= e;
    }
    const std::vector<int> S2 = syndromes();
    if (!std::all_of(S2.begin(), S2.end(), [](int v) { return v == 0; }))
        return -1;
    return L;
}

int reedSolomonErrors(std::vector<int> block, int eccCount, int primitive, int firstRoot)
{
    return correctBlock(&block, eccCount, primitive, firstRoot);
}

} // namespace mv::dc
