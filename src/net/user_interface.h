#pragma once

#include <string_view>

namespace orvel {

enum class BoxIcon { None, Information, Exclamation, Error, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// Everything the network and the stored data need from a person. Texts are the system's own
// cp932 bytes; an implementation converts them for its screen. The Qt program, the terminal
// front end and the tests' recording fake implement it.
//
// Callers never hold the send buffer or a lock while they ask (a box may take minutes).
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Modal: returns when the person has answered.
    virtual BoxAnswer ShowMessageBox(std::string_view text, std::string_view caption, BoxIcon icon,
                                     BoxButtons buttons) = 0;
    // New lines stand in the message buffer. Must not block.
    virtual void MessagesAdded() = 0;
    // The participant list or the phrase list changed. Must not block.
    virtual void ListsChanged() = 0;
    // Bright while a message arrives, dark while waiting. Must not block.
    virtual void SetActivityLamp(bool active) = 0;
};

}  // namespace orvel
