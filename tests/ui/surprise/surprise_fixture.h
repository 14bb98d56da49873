/*
 * Builds a SurpriseMode over two plain widgets that take the place of the chat and controller
 * windows. Every action the mode can ask for is a lambda that appends a string to events, so tests
 * compare event sequences. The lambdas read connected and passwordRight only when called, so a
 * test can change these after the fixture is built. Members are initialised in declaration order.
 * Placing surprise last means state, both windows and the lambdas that capture this already exist
 * when it is built.
 */
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "recording_ui.h"
#include "store/cp932.h"
#include "ui/surprise/surprise_mode.h"

namespace orvel::ui {

// Two stand-in windows and a record of everything surprise mode asks of the program.
struct SurpriseFixture {
    test::RecordingUi ui;
    // state receives ui, so ui has to be declared above it.
    OrvelState state{ui, "."};
    QWidget chat;
    QWidget controller;
    // Both widgets are children of chat, which owns and deletes them. Tests read input's palette
    // to see the conspicuous look.
    QLineEdit* input = new QLineEdit(&chat);
    QPlainTextEdit* output = new QPlainTextEdit(&chat);
    bool connected = false;
    bool passwordRight = false;
    std::vector<std::string> events;
    // Actions() runs during member initialisation. That is sound here because its lambdas only
    // capture this and are called later.
    SurpriseMode surprise{state, &chat, &controller, Actions()};

    SurpriseFixture() {
        input->setObjectName(QStringLiteral("inputLine"));
        output->setObjectName(QStringLiteral("outputArea"));
        // The chat name はな is what the expected notices in the tests contain.
        state.settings.record.Set(field::chatName, Cp932Text("はな"));
        chat.show();
        controller.show();
    }
    // Switches secrets on and picks the surprise action. The tests use 2 for tray, 3 for ending
    // the chat and 4 for conspicuous.
    void Secret(std::uint32_t action) {
        state.settings.record.Set(field::secretOn, 1);
        state.settings.record.Set(field::surpriseAction, action);
    }
    SurpriseActions Actions() {
        return {[this] { return connected; },
                [this](const std::string& notice) { events.push_back("send " + notice); },
                [this] { events.push_back("end connection"); },
                [this] { events.push_back("exit"); },
                [this] { events.push_back("messenger"); },
                [this] { events.push_back("pager"); },
                [this](const QString& program, const QStringList& args) {
                    // Arguments are joined with '|', so a test can see how the argument string was
                    // split. For example, "-n notes.txt" becomes "-n|notes.txt".
                    events.push_back("launch " + program.toStdString() + " " + args.join('|').toStdString());
                },
                [this] {
                    // The password prompt records the question and answers with passwordRight.
                    events.push_back("password asked");
                    return passwordRight;
                }};
    }
};

}  // namespace orvel::ui
