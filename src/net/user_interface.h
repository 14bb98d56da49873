#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvel {

enum class BoxIcon { None, Information, Exclamation, Error, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

struct MessageBox {
    std::string text;     // cp932
    std::string caption;  // cp932
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

// The person's answer, delivered on any thread.
using AnswerHandler = std::function<void(BoxAnswer)>;
// Whether the asker still waits for the answer; read on the front end's thread.
using StillWanted = std::function<bool()>;

// Everything the network and the stored data need from a person. Texts are the system's own
// cp932 bytes; an implementation converts them for its screen. The Qt program, the terminal
// front end and the tests' recording fake implement it. No call waits for the person.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // Shows a box and returns at once. Boxes are shown one at a time, in the order asked; the
    // answer goes to `answer`, if given. A box whose asker no longer wants it by the time its
    // turn comes is dropped without being shown.
    virtual void ShowMessageBox(MessageBox box, AnswerHandler answer = {}, StillWanted wanted = {}) = 0;
    // New lines stand in the message buffer. Must not block.
    virtual void MessagesAdded() = 0;
    // The participant list or the phrase list changed. Must not block.
    virtual void ListsChanged() = 0;
    // Bright while a message arrives, dark while waiting. Must not block.
    virtual void SetActivityLamp(bool active) = 0;
};

}  // namespace orvel
