#include "app/time_announcement.h"

#include <gtest/gtest.h>

#include "calendar.h"
#include "store/cp932.h"

namespace orvel::app {
namespace {

TEST(TimeAnnouncementTest, ReadsTheTwelveHourClock) {
    struct Row {
        int hour;
        int minute;
        const char* text;
    };
    const Row rows[] = {
        {15, 5, "現在時刻は　午後 03 時 05 分　です"},   // afternoon
        {0, 0, "現在時刻は　午前 12 時 00 分　です"},    // midnight
        {0, 30, "現在時刻は　午前 12 時 30 分　です"},   // just after midnight
        {9, 7, "現在時刻は　午前 09 時 07 分　です"},    // morning
        {11, 59, "現在時刻は　午前 11 時 59 分　です"},  // last morning minute
        {12, 0, "現在時刻は　午後 12 時 00 分　です"},   // noon
        {12, 45, "現在時刻は　午後 12 時 45 分　です"},  // after noon
        {13, 0, "現在時刻は　午後 01 時 00 分　です"},   // one o'clock
        {23, 59, "現在時刻は　午後 11 時 59 分　です"},  // last minute of the day
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hour << ":" << row.minute);
        EXPECT_EQ(TimeAnnouncementText(test::At(2026, 12, 12, row.hour, row.minute)), Cp932Text(row.text));
    }
}

}  // namespace
}  // namespace orvel::app
