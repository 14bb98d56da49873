#pragma once

#include <ctime>
#include <string>

namespace orvel::app {

// The server's time line in cp932, such as "現在時刻は　午後 03 時 05 分　です": the morning or
// afternoon word, then the hour on the 12-hour clock (noon and midnight read 12) and the
// minutes, two digits each.
std::string TimeAnnouncementText(const std::tm& time);

}  // namespace orvel::app
