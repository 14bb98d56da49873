/*
 * Builds the server's time-announcement line in 12-hour form and converts the assembled text to
 * cp932.
 */
#include "app/time_announcement.h"

#include <cstdio>

#include "store/cp932.h"

namespace orvel::app {
namespace {

std::string TwoDigits(int value) {
    char digits[4];
    // The value is reduced modulo 100 so that the result always fits the 4-byte buffer with its
    // terminator.
    std::snprintf(digits, sizeof digits, "%02d", value % 100);
    return digits;
}

}  // namespace

std::string TimeAnnouncementText(const std::tm& time) {
    const int hour = time.tm_hour;
    // Hour 0 reads 午前 12, hour 12 reads 午後 12, and hour 15 reads 午後 03.
    const int clockHour = hour % 12 == 0 ? 12 : hour % 12;
    const std::string marker = hour < 12 ? "午前" : "午後";
    return Cp932Text("現在時刻は　" + marker + " " + TwoDigits(clockHour) + " 時 " + TwoDigits(time.tm_min) +
                     " 分　です");
}

}  // namespace orvel::app
