// tuple_regexp_test on its own: std::regex is costly to compile, and the code readers
// around it change often.
#include "mvlib/code_reading.h"

#include <regex>
#include <string>

namespace mv {

Herror tuple_regexp_test(const Tuple& data, const Tuple& expression, Tuple* numMatches)
{
    if (!numMatches)
        return H_ERR_NULL_OUT;
    if (expression.Length() != 1)
        return H_ERR_WPC;
    if (expression.type(0) != TupleValue::String)
        return H_ERR_WPT;
    // \A and \Z anchor at the ends of the text; ECMAScript knows them as ^ and $.
    const std::string& src = expression[0].S();
    std::string ecma;
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '\\' && i + 1 < src.size()) {
            if (src[i + 1] == 'A')
                ecma += '^';
            else if (src[i + 1] == 'Z')
                ecma += '$';
            else {
                ecma += src[i];
                ecma += src[i + 1];
            }
            ++i;
        } else {
            ecma += src[i];
        }
    }
    long long n = 0;
    try {
        const std::regex re(ecma, std::regex::ECMAScript);
        for (std::size_t i = 0; i < data.Length(); ++i) {
            if (data.type(i) != TupleValue::String)
                return H_ERR_WPT;
            if (std::regex_search(data[i].S(), re))
                ++n;
        }
    } catch (const std::regex_error&) {
        return H_ERR_REGEXP;
    } catch (...) {
        return H_ERR_INTERNAL;
    }
    *numMatches = Tuple(n);
    return H_MSG_TRUE;
}

} // namespace mv
