// Reader support routines and the data-code parameter list.

#include <CRoi_Rectangle.h>
#include <CodeReaderSupport.h>
#include <GenParamMvlib2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

// Checks the reader helpers one at a time: literal text is turned into an anchored expression and
// matched, file extensions are cut out, images are sized, and a code's outline is tested against a
// turned region. The later tests share a fixture that gives each of them a freshly filled
// parameter list. They pick one entry by index, set or convert it, and check both the resulting
// tuple and what the entry then holds.
TEST(ReferenceLiteral, EscapesSpecialCharactersAndAnchors)
{
    struct Case {
        const char* src;
        const char* expected;
    };
    const Case cases[] = {
        {"A.B", "\\AA\\.B\\Z"},
        {"", "\\A\\Z"},
        {"a-b #c", "\\Aa-b #c\\Z"},
        {"+\\$:[]?{},.()|*^", "\\A\\+\\\\\\$\\:\\[\\]\\?\\{\\}\\,\\.\\(\\)\\|\\*\\^\\Z"},
    };
    for (const Case& c : cases) {
        char dest[513];
        // In: the size of dest. Out: the bytes used with the terminator, so it must be set again
        // for each case. "A.B" becomes eight characters and returns 9.
        int capacity = 513;
        EXPECT_EQ(makeReferenceStringLiteral(dest, &capacity, c.src), 0) << c.src;
        EXPECT_STREQ(dest, c.expected);
        EXPECT_EQ(capacity, static_cast<int>(std::strlen(c.expected)) + 1);
    }
}

TEST(ReferenceLiteral, RefusesWhatDoesNotFit)
{
    char dest[8];
    int capacity = 1;
    EXPECT_EQ(makeReferenceStringLiteral(dest, &capacity, "x"), 2);
    EXPECT_EQ(makeReferenceStringLiteral(nullptr, &capacity, "x"), 2);
    capacity = 6; // "\Aabc" fits, the end anchor does not
    EXPECT_EQ(makeReferenceStringLiteral(dest, &capacity, "abc"), 2);
    // After a refusal capacity is the index of a terminator, not length plus one as after success.
    // "\Aabc" and its terminator take six bytes; "\Z" would need eight.
    EXPECT_LT(capacity, 6);
    EXPECT_EQ(dest[capacity], '\0');
    capacity = 4; // the escaped dot does not fit
    EXPECT_EQ(makeReferenceStringLiteral(dest, &capacity, "a.b"), 2);
    // The "a" before the dot is dropped as well, although "\Aa" and its terminator would just fill
    // the four bytes.
    EXPECT_STREQ(dest, "\\A");
}

TEST(ReferenceExpression, LiteralMatchesOnlyItsText)
{
    char dest[64];
    int capacity = 64;
    ASSERT_EQ(makeReferenceStringLiteral(dest, &capacity, "A.B"), 0);
    EXPECT_EQ(ReferenceExpressionMatches("A.B", dest), 1);
    // An unescaped dot would match the x here; the end anchor rejects the longer text in the next
    // check.
    EXPECT_EQ(ReferenceExpressionMatches("AxB", dest), 0);
    EXPECT_EQ(ReferenceExpressionMatches("A.BC", dest), 0);
    EXPECT_EQ(ReferenceExpressionInvalid("[0-9"), 1);
    EXPECT_EQ(ReferenceExpressionInvalid("^[0-9]+$"), 0);
}

TEST(FileExtension, TakesUpToThreeCharactersAfterTheLastDot)
{
    // Three characters and the terminator, the longest result.
    char out[4];
    EXPECT_EQ(GetFileExtension(out, "Font.omc"), 0);
    EXPECT_STREQ(out, "omc");
    EXPECT_EQ(GetFileExtension(out, "FONT.OKC"), 0);
    EXPECT_STREQ(out, "okc");
    EXPECT_EQ(GetFileExtension(out, "name.ab"), 0);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(GetFileExtension(out, "x.a.b"), 0);
    // With two dots in the last four characters the earlier one counts, so the result is "a.b" and
    // not "b".
    EXPECT_STREQ(out, "a.b");
    EXPECT_EQ(GetFileExtension(out, "abcdefg"), -1);
    // A failed call empties out instead of leaving the previous "a.b" in it.
    EXPECT_STREQ(out, "");
    EXPECT_EQ(GetFileExtension(out, "abc"), -1);
    EXPECT_EQ(GetFileExtension(out, "abcd."), -1);
}

TEST(SingleChannelImage, ZeroRowsGiveAnEmptyImage)
{
    CImage img;
    EXPECT_EQ(InitializeSingleChannel(&img, 0, 10), 0);
    EXPECT_EQ(img.m_nRows, 0);
    EXPECT_EQ(img.m_pPlane[0], nullptr);
    // The same image object goes from empty to 3 x 4, so a null plane left by a zero size must not
    // prevent a later allocation.
    EXPECT_EQ(InitializeSingleChannel(&img, 3, 4), 0);
    EXPECT_EQ(img.m_nRows, 3);
    EXPECT_EQ(img.m_nCols, 4);
    EXPECT_NE(img.m_pPlane[0], nullptr);
}

// A code a wider region reads is named as cut by the search region only where it runs
// over the region's edge: not where it lies beside it, nor wholly inside it (there the
// region's own read missed it for another reason).
TEST(CodeRunsOverRegionEdge, OnlyACodeOverTheRegionsEdge)
{
    const CRoi_Rectangle region(200, 300, 100, 150, 0.3);
    // The code beside the region is 400 columns from its centre. The region's corners reach about
    // 180 px and the code's about 57 px, so they stay apart at any angle.
    const struct {
        const char* what;
        double row, col, phi, l1, l2;
        bool cut;
    } cases[] = {
        {"wholly inside", 200, 300, 0.3, 60, 40, false},
        {"inside, turned otherwise", 210, 290, -0.5, 40, 30, false},
        {"over the right edge", 250, 440, 0.3, 60, 40, true},
        {"over the top edge, turned otherwise", 100, 300, 1.2, 50, 30, true},
        {"beside the region", 200, 700, 0.0, 40, 40, false},
    };
    for (const auto& c : cases) {
        mv::Object symbol;
        ASSERT_EQ(mv::gen_rectangle2(&symbol, c.row, c.col, c.phi, c.l1, c.l2), mv::H_MSG_TRUE) << c.what;
        EXPECT_EQ(CodeRunsOverRegionEdge(symbol, false, &region, nullptr), c.cut) << c.what;
    }
}

class ParamList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The entries must exist before the table is filled in; a failure here stops the test
        // before it indexes them.
        ASSERT_TRUE(list.Allocate(DATACODE_PARAM_COUNT));
        ASSERT_EQ(InitDatacodeParamList(&list, DATACODE_DATA_MATRIX), 0);
    }
    // Conversion takes active entries alone, so with one active the tuples hold one element, at
    // index 0.
    void activateOnly(int index)
    {
        for (int i = 0; i < list.m_lCount; ++i)
            list.m_pEntries[i].active = i == index;
    }
    GenParamMvlib2 list;
};

TEST_F(ParamList, TableOfTheSymbolType)
{
    // The other tests address entries by number, so a shift in the table's order would make them
    // test the wrong parameter.
    EXPECT_STREQ(list.m_pEntries[0].name, "strict_model");
    EXPECT_STREQ(list.m_pEntries[32].name, "quality_type");
    EXPECT_EQ(list.m_pEntries[10].parity, PARITY_EVEN);
    EXPECT_EQ(list.m_pEntries[10].min.l, 10);
    // Filling the list again for another type replaces its limits and defaults in place, without a
    // new Allocate.
    ASSERT_EQ(InitDatacodeParamList(&list, DATACODE_QR), 0);
    EXPECT_EQ(list.m_pEntries[10].parity, PARITY_NONE);
    EXPECT_EQ(list.m_pEntries[11].value.l, 20);
    EXPECT_EQ(list.m_pEntries[13].value.l, 45);
    // An invalid type leaves the list as it was.
    list.m_pEntries[4].value.l = 99;
    EXPECT_EQ(InitDatacodeParamList(&list, 5), 1);
    EXPECT_EQ(list.m_pEntries[4].value.l, 99);
}

TEST_F(ParamList, ToTupleCorrectsParityAndLimitsWithoutChangingTheEntry)
{
    struct Case {
        int index;
        double value;
        mv::TupleValue expected;
    };
    const Case cases[] = {
        {10, 11, mv::TupleValue(10)},            // even parity
        {10, -3, mv::TupleValue(10)},            // -4 after parity, then the minimum
        {21, 25.0, mv::TupleValue(20.0)},        // maximum of a double
        {14, 7, mv::TupleValue("any")},          // word index limited to the maximum
        {3, 1, mv::TupleValue("no")},
    };
    for (const Case& c : cases) {
        activateOnly(c.index);
        GenParamMvlib2Entry& e = list.m_pEntries[c.index];
        // The entry's type decides which value member is in use: d for DOUBLE_PAR, l for numbers
        // and word indexes.
        if (e.type == DOUBLE_PAR)
            e.value.d = c.value;
        else
            e.value.l = static_cast<int>(c.value);
        mv::Tuple names, values;
        ASSERT_EQ(ConvertToTuple(&list, &names, &values), 0);
        ASSERT_EQ(values.Length(), 1u);
        EXPECT_EQ(names.S(0), e.name);
        if (c.expected.type() == mv::TupleValue::String)
            EXPECT_EQ(values.S(0), c.expected.S()) << e.name;
        else
            EXPECT_DOUBLE_EQ(values.D(0), c.expected.D()) << e.name;
        // Correction applies to the tuple alone: entry 10 still holds 11 after 10 was handed out.
        if (e.type == DOUBLE_PAR)
            EXPECT_EQ(e.value.d, c.value);
        else
            EXPECT_EQ(e.value.l, static_cast<int>(c.value));
    }
    // Parity none keeps an odd value.
    ASSERT_EQ(InitDatacodeParamList(&list, DATACODE_QR), 0);
    // The last case above chose entry 3, so entry 10 has to be chosen before its value is read at
    // index 0.
    activateOnly(10);
    list.m_pEntries[10].value.l = 11;
    mv::Tuple values;
    // The names are optional: null asks for the values alone.
    ASSERT_EQ(ConvertToTuple(&list, nullptr, &values), 0);
    EXPECT_EQ(values.I(0), 11);
}

TEST_F(ParamList, NoActiveEntryGivesEmptyTuples)
{
    // Filled beforehand, so that empty results prove the conversion clears old content rather than
    // leaving it.
    mv::Tuple names{"x"}, values{1};
    ASSERT_EQ(ConvertToTuple(&list, &names, &values), 0);
    EXPECT_EQ(names.Length(), 0u);
    EXPECT_EQ(values.Length(), 0u);
}

TEST_F(ParamList, FromTupleReadsWordsNumbersAndRefusesMismatches)
{
    activateOnly(14);
    ASSERT_EQ(ConvertFromTuple(&list, mv::Tuple{"square"}), 0);
    EXPECT_EQ(list.m_pEntries[14].value.l, 1);
    EXPECT_EQ(ConvertFromTuple(&list, mv::Tuple{"round"}), -1);
    EXPECT_EQ(ConvertFromTuple(&list, mv::Tuple{0}), 0); // an integer fills a word entry
    // The entry held 1 from "square", so 0 shows that the integer was really stored.
    EXPECT_EQ(list.m_pEntries[14].value.l, 0);
    EXPECT_EQ(ConvertFromTuple(&list, mv::Tuple{0.5}), -1);
    EXPECT_EQ(ConvertFromTuple(&list, mv::Tuple{"square", "any"}), -1); // wrong count
    activateOnly(4);
    ASSERT_EQ(ConvertFromTuple(&list, mv::Tuple{300}), 0);
    // Limits also apply on the way in, and here the entry itself takes the corrected value: 300 is
    // stored as 255.
    EXPECT_EQ(list.m_pEntries[4].value.l, 255);
    ASSERT_EQ(ConvertFromTuple(&list, mv::Tuple{"word"}), 0); // a word fills a number with 0
    EXPECT_EQ(list.m_pEntries[4].value.l, 0);
    activateOnly(20);
    ASSERT_EQ(ConvertFromTuple(&list, mv::Tuple{0.1}), 0);
    // The minimum of a double works the same way: 0.1 is raised to 0.5.
    EXPECT_DOUBLE_EQ(list.m_pEntries[20].value.d, 0.5);
}
