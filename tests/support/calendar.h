#pragma once

#include <ctime>

namespace orvel::test {

// A local time as people write it: At(2000, 2, 3, 9, 5, 7) is 3 February 2000, 09:05:07.
inline std::tm At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return tm;
}

}  // namespace orvel::test
