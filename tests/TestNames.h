#pragma once
// Readable, stable names for parameterised tests: without a name generator GoogleTest names a
// case by the bytes of its parameter, which change from build to build (padding, pointers) and
// make CTest's list unreadable.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testnames {

// 0.5 -> "0_5", 1 -> "1", -2.25 -> "minus2_25".
inline std::string Number(double v) {
    std::string s = ::testing::PrintToString(v);
    std::string out;
    for (char c : s) {
        if (c == '-')
            out += "minus";
        else if (c == '.')
            out += '_';
        else if (std::isalnum(static_cast<unsigned char>(c)))
            out += c;
    }
    return out;
}

// A name generator for suites whose parameter is a plain number (a time scale, a height).
struct ByNumber {
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return Number(double(info.param));
    }
};

} // namespace testnames
