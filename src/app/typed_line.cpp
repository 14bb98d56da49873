/*
 * Joins a name and text into the room's line form; no length rule applies here, since SendTyped
 * limits the text.
 */
#include "app/typed_line.h"

namespace orvel::app {

std::string TypedLine(std::string_view name, std::string_view text) {
    std::string line(name);
    line += " > ";
    line += text;
    return line;
}

}  // namespace orvel::app
