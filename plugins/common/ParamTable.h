#pragma once
// A detector's parameters declared once: one row per value with its map key,
// its width in the parameter block, its default, its valid range and the field
// (of the algorithm or the instance) that holds it. The rows stand in block
// order; the block and map readers and writers, the defaults and the map's
// range checks are derived from them. What has no fixed form (regions, teach
// pose, name, lists whose length the block carries) stays with the instance,
// which writes it before or after a table's run of fields.

#include "ByteForms.h"

#include <CMapValue.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

namespace PluginKit {

// How a value sits in the block: not at all (map only), one byte, or a
// big-endian 4-byte integer or float.
enum class Wire : unsigned char { None, Byte, Int4, Float4 };
// How a value is written in the map: not at all (block only), whole number
// (intText), real (realText; read to float precision as readReal does, or
// Double: read in full), flag, the word of an enumeration, or a pixel count (a
// 4-byte value written unsigned, so that -1 "no limit" is 4294967295). A real
// whose text is the one its current value writes keeps that value: the block,
// read first, holds it in more than the six digits of the text; only a text
// edited by hand is read.
enum class Text : unsigned char { None, Int, Real, Double, Flag, Word, Count };
// A key missing from a map read: the value becomes 0, or keeps what it was.
enum class Absent : unsigned char { Zero, Keep };

// No default: a new instance keeps the value the field has (a view setting).
constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

// The words of an enumeration as the map writes them: name(v) for v in
// [0, count). A map value is a word or (digits) a single decimal digit below
// count. An unchecked enumeration has no map rule: any other text is let
// through and keeps the value.
struct Words
{
    const char* (*name)(int);
    int count;
    bool digits = true;
    bool checked = true;
};

// A field as a row reads and writes it, through the instance S the table serves.
template <class S>
struct ParamField
{
    double (*get)(const S&);
    void (*set)(S&, double);
};

// A value on its way into a field: integral and enumeration fields go through a
// wide integer, as a byte or an int read by hand was assigned.
template <class T>
T fromDouble(double v)
{
    if constexpr (std::is_same_v<T, bool>)
        return v != 0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(v);
    else
        return static_cast<T>(static_cast<long long>(v));
}

// The public member M of the object Owner(instance) gives (usually the algorithm).
template <class S, auto Owner, auto M>
struct MemberOf;

template <class S, class D, D& (*Owner)(S&), class T, class C, T C::*M>
struct MemberOf<S, Owner, M>
{
    static_assert(std::is_base_of_v<C, D>, "the member belongs to another object");
    static double get(const S& s) { return double(static_cast<C&>(Owner(const_cast<S&>(s))).*M); }
    static void set(S& s, double v) { static_cast<C&>(Owner(s)).*M = fromDouble<T>(v); }
};

template <class S, auto Owner, auto M>
constexpr ParamField<S> member()
{
    return {&MemberOf<S, Owner, M>::get, &MemberOf<S, Owner, M>::set};
}

// Element I of the public array member M of the object Owner(instance).
template <class S, auto Owner, auto M, std::size_t I>
struct ElementOf;

template <class S, class D, D& (*Owner)(S&), class T, std::size_t N, class C, T (C::*M)[N], std::size_t I>
struct ElementOf<S, Owner, M, I>
{
    static_assert(std::is_base_of_v<C, D> && I < N, "no such element");
    static double get(const S& s) { return double((static_cast<C&>(Owner(const_cast<S&>(s))).*M)[I]); }
    static void set(S& s, double v) { (static_cast<C&>(Owner(s)).*M)[I] = fromDouble<T>(v); }
};

template <class S, auto Owner, auto M, std::size_t I>
constexpr ParamField<S> element()
{
    return {&ElementOf<S, Owner, M, I>::get, &ElementOf<S, Owner, M, I>::set};
}

template <class S>
struct ParamRow
{
    const char* key; // map key; nullptr: the value is in the block only
    Wire wire;
    Text text;
    double def; // the value a new instance starts with (kKeep: none)
    double min; // valid range of the map value (a flag: 0..1)
    double max;
    ParamField<S> field;
    Absent absent = Absent::Zero;
    const Words* words = nullptr; // Text::Word only
    bool copied = true; // taken over when the detector is copied onto others of its kind
};

constexpr int wireSize(Wire wire) { return wire == Wire::None ? 0 : wire == Wire::Byte ? 1 : 4; }

// The map text of an enumeration value: its word, a value outside the words as a number.
QString wordText(const Words& words, int value);
// The value of a map text: a single decimal digit is the number itself, else the
// index of the equal word; -1 when neither.
int wordValue(const Words& words, const QString& text);
// Every text wordValue takes to a value below count.
QStringList wordTexts(const Words& words);
// A pixel count's text and value (0 to 4294967295; above 2^31 - 1 the int wraps).
QString countText(double value);
int countValue(const QString& text);
CMapValue::Rule countRule(const QString& key);
// A real's text read in full (readReal answers a float): the number it
// holds, else the current value.
double keptReal(const QString& text, double current);

template <class S>
class ParamTable
{
public:
    using Row = ParamRow<S>;

    ParamTable(std::initializer_list<Row> rows) : m_rows(rows) {}
    explicit ParamTable(std::vector<Row> rows) : m_rows(std::move(rows)) {}
    // A derived detector's table: the base's rows, then its own.
    ParamTable(const ParamTable& base, std::initializer_list<Row> rows) : m_rows(base.m_rows)
    {
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }

    // The runs of fields of one block (other data lies between them) as one
    // table for the map, the defaults, the rules and copies.
    static ParamTable joined(std::initializer_list<const ParamTable*> runs)
    {
        std::vector<Row> rows;
        for (const ParamTable* run : runs) rows.insert(rows.end(), run->m_rows.begin(), run->m_rows.end());
        return ParamTable(std::move(rows));
    }

    const std::vector<Row>& rows() const { return m_rows; }

    // Bytes the table's fields take in the block.
    int blockSize() const
    {
        int size = 0;
        for (const Row& r : m_rows) size += wireSize(r.wire);
        return size;
    }

    void setDefaults(S& s) const
    {
        for (const Row& r : m_rows)
            if (!std::isnan(r.def)) r.field.set(s, r.def);
    }

    // The copied rows' values of src set on dst (copying a detector onto others).
    void copy(S& dst, const S& src) const
    {
        for (const Row& r : m_rows)
            if (r.copied) r.field.set(dst, r.field.get(src));
    }

    // --- block ---------------------------------------------------------------------------
    // The fields one after the other from pos; answers the position after them.
    int writeBlock(QByteArray& data, int pos, const S& s) const
    {
        for (const Row& r : m_rows) {
            const double v = r.field.get(s);
            switch (r.wire) {
            case Wire::None: break;
            case Wire::Byte: pos = putByte(data, pos, static_cast<unsigned char>(static_cast<long long>(v))); break;
            case Wire::Int4: pos = putInt(data, pos, static_cast<qint32>(static_cast<long long>(v))); break;
            case Wire::Float4: pos = putFloat(data, pos, static_cast<float>(v)); break;
            }
        }
        return pos;
    }
    // The block's fields from the cursor, in row order, nothing set yet; the
    // cursor fails when the block is too short for them.
    std::vector<double> readBlock(CByteCursor& c) const
    {
        std::vector<double> values(m_rows.size(), 0.0);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            switch (m_rows[i].wire) {
            case Wire::None: break;
            case Wire::Byte: values[i] = c.byte(); break;
            case Wire::Int4: values[i] = c.int4(); break;
            case Wire::Float4: values[i] = c.float4(); break;
            }
        }
        return values;
    }
    // The value readBlock gave for the row of a key (0 when no row has it).
    double blockValue(const std::vector<double>& values, const char* key) const
    {
        for (size_t i = 0; i < m_rows.size() && i < values.size(); ++i)
            if (m_rows[i].key && qstrcmp(m_rows[i].key, key) == 0) return values[i];
        return 0;
    }
    // Sets the fields readBlock gave.
    void applyBlock(S& s, const std::vector<double>& values) const
    {
        for (size_t i = 0; i < m_rows.size() && i < values.size(); ++i)
            if (m_rows[i].wire != Wire::None) m_rows[i].field.set(s, values[i]);
    }

    // --- map -------------------------------------------------------------------------------
    void writeMap(QMap<QString, QString>& map, const S& s) const
    {
        for (const Row& r : m_rows) {
            if (!r.key) continue;
            const double v = r.field.get(s);
            const QString key = QLatin1String(r.key);
            switch (r.text) {
            case Text::None: break;
            case Text::Int: map.insert(key, intText(static_cast<int>(static_cast<long long>(v)))); break;
            case Text::Real:
            case Text::Double: map.insert(key, realText(v)); break;
            case Text::Flag: map.insert(key, flagText(v != 0)); break;
            case Text::Word: map.insert(key, wordText(*r.words, static_cast<int>(static_cast<long long>(v)))); break;
            case Text::Count: map.insert(key, countText(v)); break;
            }
        }
    }
    QList<CMapValue::Rule> rules() const
    {
        QList<CMapValue::Rule> out;
        for (const Row& r : m_rows) {
            if (!r.key) continue;
            const QString key = QLatin1String(r.key);
            switch (r.text) {
            case Text::None: break;
            case Text::Int: out << CMapValue::intRule(key, int(r.min), int(r.max)); break;
            case Text::Real:
            case Text::Double: out << CMapValue::realRule(key, r.min, r.max); break;
            case Text::Flag: out << CMapValue::flagRule(key); break;
            case Text::Word:
                if (r.words->checked) out << CMapValue::wordRule(key, wordTexts(*r.words));
                break;
            case Text::Count: out << countRule(key); break;
            }
        }
        return out;
    }
    // Sets every keyed field from a map its rules accepted. An absent key reads
    // as 0 (a flag as false), as the parameter-map readers always have, unless
    // its row keeps the value; an absent word always keeps it.
    void readMap(const QMap<QString, QString>& map, S& s) const
    {
        for (const Row& r : m_rows) {
            if (!r.key || r.text == Text::None) continue;
            const QString key = QLatin1String(r.key);
            const auto it = map.constFind(key);
            if (it == map.cend() && (r.absent == Absent::Keep || r.text == Text::Word)) continue;
            switch (r.text) {
            case Text::None: break;
            case Text::Int: r.field.set(s, readInt(map, key)); break;
            case Text::Real:
                if (it == map.cend() || it.value() != realText(r.field.get(s))) r.field.set(s, readReal(map, key));
                break;
            case Text::Double:
                if (it == map.cend()) r.field.set(s, 0.0);
                else if (it.value() != realText(r.field.get(s))) r.field.set(s, keptReal(it.value(), r.field.get(s)));
                break;
            case Text::Flag: r.field.set(s, readFlag(map, key) ? 1 : 0); break;
            case Text::Word: {
                const int v = wordValue(*r.words, it.value());
                if (v >= 0 && v < r.words->count) r.field.set(s, v);
                break;
            }
            case Text::Count: r.field.set(s, it == map.cend() ? 0 : countValue(it.value())); break;
            }
        }
    }

private:
    std::vector<Row> m_rows;
};

} // namespace PluginKit
