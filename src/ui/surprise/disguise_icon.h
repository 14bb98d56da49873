#pragma once

#include <QIcon>
#include <QStringList>

namespace orvel::ui {

inline constexpr int DisguiseIconCount = 7;

// The list names in index order: "透明", "フロッピーディスク", "ＩＣＱ", "ネットワーク",
// "プリンター", "スピーカー", "ワード文書".
QStringList DisguiseIconNames();

// The tray disguise of an index, drawn at 16 and 32 pixels: 0 is fully transparent; an index
// outside 0 to 6 shows the document.
QIcon DisguiseIcon(int index);

}  // namespace orvel::ui
