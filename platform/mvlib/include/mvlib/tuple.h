#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "mvlib/export.h"

namespace mv {

// One value of a tuple: an integer, a real or a string. A string is held
// apart, so that a number is three words to make, copy and free.
class MVLIB_EXPORT TupleValue {
public:
    enum Type { Int, Real, String };
    TupleValue() = default;
    TupleValue(int v) : m_type(Int), m_i(v) {}
    TupleValue(long v) : m_type(Int), m_i(v) {}
    TupleValue(long long v) : m_type(Int), m_i(v) {}
    TupleValue(unsigned int v) : m_type(Int), m_i(v) {}
    TupleValue(unsigned long v) : m_type(Int), m_i(static_cast<long long>(v)) {}
    TupleValue(unsigned long long v) : m_type(Int), m_i(static_cast<long long>(v)) {}
    TupleValue(double v) : m_type(Real), m_d(v) {}
    TupleValue(const char* v) : m_type(String), m_s(new std::string(v ? v : "")) {}
    TupleValue(std::string v) : m_type(String), m_s(new std::string(std::move(v))) {}
    TupleValue(const TupleValue& o)
        : m_type(o.m_type), m_i(o.m_i), m_d(o.m_d), m_s(o.m_s ? new std::string(*o.m_s) : nullptr)
    {
    }
    TupleValue(TupleValue&& o) noexcept : m_type(o.m_type), m_i(o.m_i), m_d(o.m_d), m_s(o.m_s) { o.m_s = nullptr; }
    TupleValue& operator=(const TupleValue& o)
    {
        if (this != &o) {
            std::string* s = o.m_s ? new std::string(*o.m_s) : nullptr;
            delete m_s;
            m_s = s;
            m_type = o.m_type;
            m_i = o.m_i;
            m_d = o.m_d;
        }
        return *this;
    }
    TupleValue& operator=(TupleValue&& o) noexcept
    {
        if (this != &o) {
            delete m_s;
            m_s = o.m_s;
            o.m_s = nullptr;
            m_type = o.m_type;
            m_i = o.m_i;
            m_d = o.m_d;
        }
        return *this;
    }
    ~TupleValue() { delete m_s; }

    Type type() const { return m_type; }
    bool isNumber() const { return m_type != String; }
    // Integer value; a real is truncated toward zero, a string gives 0.
    long long I() const { return m_type == Int ? m_i : m_type == Real ? static_cast<long long>(m_d) : 0; }
    // Real value; an integer converts, a string gives 0.
    double D() const { return m_type == Real ? m_d : m_type == Int ? static_cast<double>(m_i) : 0.0; }
    // String value; empty for numbers.
    const std::string& S() const { return m_s ? *m_s : empty(); }

private:
    static const std::string& empty();

    Type m_type = Int;
    long long m_i = 0;
    double m_d = 0.0;
    std::string* m_s = nullptr; // String only
};

// An ordered list of values of mixed types: the parameter form of every operator.
// Scalars convert implicitly, so an operator taking `const Tuple&` accepts 5, 0.5 or "auto".
class MVLIB_EXPORT Tuple {
public:
    Tuple() = default;
    Tuple(int v) : m_v{TupleValue(v)} {}
    Tuple(long v) : m_v{TupleValue(v)} {}
    Tuple(long long v) : m_v{TupleValue(v)} {}
    Tuple(unsigned int v) : m_v{TupleValue(v)} {}
    Tuple(unsigned long v) : m_v{TupleValue(v)} {}
    Tuple(unsigned long long v) : m_v{TupleValue(v)} {}
    Tuple(double v) : m_v{TupleValue(v)} {}
    Tuple(const char* v) : m_v{TupleValue(v)} {}
    Tuple(const std::string& v) : m_v{TupleValue(v)} {}
    Tuple(std::initializer_list<TupleValue> v) : m_v(v) {}
    Tuple(const std::vector<double>& v);
    Tuple(const double* v, std::size_t n);
    Tuple(const std::vector<int>& v);

    std::size_t Length() const { return m_v.size(); }
    bool empty() const { return m_v.empty(); }
    const TupleValue& operator[](std::size_t i) const { return m_v[i]; }
    TupleValue& operator[](std::size_t i) { return m_v[i]; }
    // Bounds-checked accessors: an index out of range gives 0 / 0.0 / "".
    long long I(std::size_t i = 0) const;
    double D(std::size_t i = 0) const;
    std::string S(std::size_t i = 0) const;
    TupleValue::Type type(std::size_t i) const { return i < m_v.size() ? m_v[i].type() : TupleValue::Int; }
    bool allNumbers() const;

    void clear() { m_v.clear(); }
    void append(const TupleValue& v) { m_v.push_back(v); }
    void resize(std::size_t n) { m_v.resize(n); }
    std::vector<double> toReals() const;
    const std::vector<TupleValue>& values() const { return m_v; }

private:
    std::vector<TupleValue> m_v;
};

} // namespace mv
