/*
 * Builds the program's user-visible texts as cp932 bytes: Text converts a UTF-8 pattern and fills
 * its placeholders in order, and AdmissionFailureLine wraps an admission failure code in the
 * system line format.
 */
#include "net/texts.h"

#include <map>

#include "store/cp932.h"

namespace orvel {

std::string Text(std::string_view utf8, std::initializer_list<std::string_view> args) {
    const std::string pattern = Cp932Text(utf8);
    std::string out;
    std::size_t from = 0;
    for (std::string_view arg : args) {
        // Each argument replaces the next "%s"; surplus arguments are dropped and surplus "%s"
        // stay, so "a %s b %s" with one argument X gives "a X b %s".
        const std::size_t at = pattern.find("%s", from);
        if (at == std::string::npos) break;
        out.append(pattern, from, at - from);
        out += arg;
        from = at + 2;
    }
    out.append(pattern, from, std::string::npos);
    return out;
}

std::string AdmissionFailureLine(std::string_view code) {
    static const std::map<std::string_view, std::string_view> texts{
        {"100 - 1", "接続要求がありましたがソケットの生成が出来ませんでした"},
        {"100 - 2", "接続要求がありましたがその後のクライアントの応答がありませんでした"},
        {"100 - 3", "接続要求がありましたがその後のクライアントの応答がありませんでした"},
        {"100 - 9", "クライアントとのコネクションに異常が発生しました"},
        {"100 - 10", "クライアントとのコネクションに異常が発生しました"},
        {"100 - 12", "サーバ側のプログラム実行上のエラーのため、新たなクライアントとの通信が出来ません。状態回復のため早急にプログラムを再起動してください。"},
    };
    // This code carries a whole line of its own, with its own ending, rather than the shared
    // frame.
    if (code == "100 - 11")
        return Text("　system エラー code 100 - 11: 接続要求がありましたがその後クライアント側での処理に問題が発生したようです。接続を解除します\r\n");
    const auto found = texts.find(code);
    // An unknown code still yields a line, with a generic text; the code itself is written as
    // given.
    const std::string_view text = found != texts.end() ? found->second : "クライアントの応答がありませんでした";
    return Text("　system エラー code ") + std::string(code) + ": " + Text(text) + Text(" \r\n");
}

}  // namespace orvel
