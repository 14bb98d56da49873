#pragma once

namespace orvel {

// Skipped: nothing needed writing (an empty address book, automatic log saving switched off).
enum class SaveOutcome { Saved, Skipped, Failed };

}  // namespace orvel
