/*
 * Builds tuples from plain numeric arrays and reads elements back with defaults, so an index past
 * the end gives 0, 0.0 or an empty string instead of an out-of-range access.
 */
#include "mvlib/tuple.h"

namespace mv {

// The static string outlives the callers, so the returned reference stays valid after the call.
const std::string& TupleValue::empty()
{
    static const std::string none;
    return none;
}

Tuple::Tuple(const std::vector<double>& v)
{
    m_v.reserve(v.size());
    for (double d : v)
        m_v.emplace_back(d);
}

Tuple::Tuple(const double* v, std::size_t n)
{
    m_v.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        m_v.emplace_back(v[i]);
}

Tuple::Tuple(const std::vector<int>& v)
{
    m_v.reserve(v.size());
    for (int d : v)
        m_v.emplace_back(d);
}

long long Tuple::I(std::size_t i) const { return i < m_v.size() ? m_v[i].I() : 0; }
double Tuple::D(std::size_t i) const { return i < m_v.size() ? m_v[i].D() : 0.0; }
std::string Tuple::S(std::size_t i) const { return i < m_v.size() ? m_v[i].S() : std::string(); }

// An empty tuple counts as all numbers, since no element fails.
bool Tuple::allNumbers() const
{
    for (const auto& v : m_v)
        if (!v.isNumber())
            return false;
    return true;
}

std::vector<double> Tuple::toReals() const
{
    std::vector<double> out;
    out.reserve(m_v.size());
    for (const auto& v : m_v)
        out.push_back(v.D());
    return out;
}

} // namespace mv
