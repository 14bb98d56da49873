/*
 * Runs the init, settings, friends and phrases commands against the stored files of a directory.
 * RunDataCommand takes the directory's writer lock unless the arguments only list, then hands off
 * to one command. That command loads its files, changes them in memory and saves once at the end.
 * Any refusal or failure is thrown as a Stop, which RunDataCommand catches, prints on `err` and
 * returns as the exit status, so nothing is saved after a refusal. UTF-8 input is converted to
 * CP932 before any length is checked or anything is stored.
 */
#include "cli/data_commands.h"

#include <charconv>
#include <optional>

#include "cli/settings_text.h"
#include "cli/writer_lock.h"
#include "store/address_book.h"
#include "store/cp932.h"
#include "store/settings_and_book.h"
#include "store/settings_file.h"
#include "store/user_dictionary.h"

namespace orvel::cli {
namespace {

// A refusal or a failure, with the one line that explains it.
struct Stop {
    ExitStatus status;
    std::string reason;
};

// Stops are thrown rather than returned, so a helper several calls deep can end the command
// without every caller checking a result.
Stop Refuse(std::string reason) { return {Refused, std::move(reason)}; }
Stop Fail(std::string reason) { return {Failure, std::move(reason)}; }

// The refusal names `what` before the converter's reason, e.g. "name: " followed by why, so the
// user knows which argument could not be converted.
std::string ToCp932OrStop(const std::string& utf8, const char* what) {
    std::string why;
    auto text = Utf8ToCp932(utf8, &why);
    if (!text) throw Refuse(std::string(what) + ": " + why);
    return *text;
}

// The length is counted in CP932 bytes after conversion, not in UTF-8 bytes or characters. A key
// that is shorter or longer than KeySize is refused rather than padded or cut.
Key KeyFrom(const std::string& utf8) {
    const std::string bytes = ToCp932OrStop(utf8, "key");
    if (bytes.size() != KeySize)
        throw Refuse(KeyLengthRule);
    Key key{};
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

// A missing settings file is a refusal that points to init, while a file that exists but does not
// load is a failure. An error while checking existence counts as missing, because exists() returns
// false then. Only LoadOutcome::Loaded counts as loaded.
StoredSettings LoadExistingSettings(const std::filesystem::path& dir) {
    std::error_code ignored;
    if (!std::filesystem::exists(dir / SettingsFileName, ignored))
        throw Refuse("no settings in " + dir.string() + "; run 'orvel-cli init' first");
    StoredSettings settings;
    std::string error;
    if (LoadSettings(dir, settings, {}, error) != LoadOutcome::Loaded) throw Fail(error);
    return settings;
}

void Save(const std::filesystem::path& dir, const StoredSettings& settings) {
    std::string error;
    if (!SaveSettings(dir, settings, error)) throw Fail(error);
}

// `i` points at the option. On success it is advanced to the value, so the caller's ++i moves past
// both. An option given last, with no value after it, is refused as "--key needs a value".
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw Refuse(args[i] + " needs a value");
    return args[++i];
}

// Options may come in either order, and a repeated option keeps its last value. An existing
// settings file is refused, so init never overwrites one. The handle's limit is checked in CP932
// bytes against field::handleName.maxBytes.
int Init(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    std::optional<std::string> handle, key;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--handle") handle = OptionValue(args, i);
        else if (args[i] == "--key") key = OptionValue(args, i);
        else throw Refuse("init takes --handle NAME --key KEY, not \"" + args[i] + "\"");
    }
    if (!handle || !key) throw Refuse("init needs --handle NAME and --key KEY");
    std::error_code ignored;
    if (std::filesystem::exists(dir / SettingsFileName, ignored))
        throw Refuse(std::string(SettingsFileName) + " already exists in " + dir.string());
    const std::string name = ToCp932OrStop(*handle, "handle name");
    if (name.size() > field::handleName.maxBytes) throw Refuse("the handle name holds at most 40 bytes");
    StoredSettings settings;
    settings.record.Set(field::handleName, name);
    settings.record.Set(field::ownKey, KeyFrom(*key));
    ApplyFirstRunDefaults(settings.record);
    Save(dir, settings);
    return Success;
}

StoredAddressBook LoadFriends(const std::filesystem::path& dir, const Key& ownKey) {
    StoredAddressBook stored;
    std::string error;
    if (!LoadAddressBook(dir, ownKey, stored, error)) throw Fail(error);
    return stored;
}

// Lists without changing anything, so it needs no lock.
bool IsListing(const std::vector<std::string>& args) {
    if (args.at(0) == "init") return false;
    return args.size() == 1 || (args[0] == "settings" && args.size() == 2 && args[1] == "--show-secrets");
}

int Settings(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out) {
    StoredSettings settings = LoadExistingSettings(dir);
    if (IsListing(args)) {
        for (const std::string& line : DescribeSettings(settings.record, args.size() == 2)) out << line << '\n';
        return Success;
    }
    // The address book can only be loaded with the key it was saved under, so the old key is kept
    // before any assignment changes it. Assignments apply in order, so a second assignment to the
    // same name wins.
    const Key oldKey = settings.record.Get(field::ownKey);
    // All or nothing: one refused assignment leaves the file as it was.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (auto why = AssignSetting(settings.record, args[i])) throw Refuse(*why);
    // With the key unchanged, only the settings file is written. Otherwise the book, loaded with
    // the old key, is saved together with the new settings.
    if (settings.record.Get(field::ownKey) == oldKey) {
        Save(dir, settings);
        return Success;
    }
    std::string error;
    if (!SaveSettingsAndAddressBook(dir, settings, LoadFriends(dir, oldKey), error)) throw Fail(error);
    return Success;
}

struct Book {
    StoredSettings settings;
    StoredAddressBook stored;
};

// The settings are loaded first because the book is loaded with their own key.
Book LoadBook(const std::filesystem::path& dir) {
    StoredSettings settings = LoadExistingSettings(dir);
    return {settings, LoadFriends(dir, settings.record.Get(field::ownKey))};
}

// Only SaveOutcome::Failed counts as an error; any other outcome returns normally.
void SaveBook(const std::filesystem::path& dir, const Book& book) {
    std::string error;
    if (SaveAddressBook(dir, book.settings.record.Get(field::ownKey), book.stored, error) == SaveOutcome::Failed)
        throw Fail(error);
}

// Added maps to an empty string. AddFriend calls this only when the result is not Added.
std::string AddRefusal(AddressBook::AddResult result) {
    switch (result) {
        case AddressBook::AddResult::Full: return "the address book holds 50 friends at most";
        case AddressBook::AddResult::BadKey: return KeyLengthRule;
        case AddressBook::AddResult::EmptyName: return "the name is empty";
        case AddressBook::AddResult::NameTooLong: return "a name holds at most 40 bytes (a full-width character takes 2)";
        case AddressBook::AddResult::Added: break;
    }
    return {};
}

// The lookup is done on the CP932 form of the name. A negative index means the name was not found
// and is refused.
int FriendIndex(const AddressBook& friends, const std::string& utf8Name) {
    const int index = friends.Find(ToCp932OrStop(utf8Name, "name"));
    if (index < 0) throw Refuse("no friend is called \"" + utf8Name + "\"");
    return index;
}

void AddFriend(AddressBook& friends, const std::string& utf8Name, const std::string& utf8Key) {
    const std::string name = ToCp932OrStop(utf8Name, "name");
    // A second entry of the same name could never be used: logins find the first.
    if (friends.Find(name) >= 0)
        throw Refuse("\"" + utf8Name + "\" is already in the address book; change the key with 'friends key NAME KEY'");
    // Checked before the editor's rules so that a longer key is refused, not cut.
    const Key key = KeyFrom(utf8Key);
    // The key goes in as a view of exactly KeySize bytes of the Key array.
    const auto result = friends.Add(name, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    if (result != AddressBook::AddResult::Added) throw Refuse(AddRefusal(result));
}

// A listing prints one line per friend: its position, a tab, and the name converted back to UTF-8.
// Each subcommand needs its exact argument count, or the usage is refused. Because every refusal
// is thrown before SaveBook, the files stay as they were.
int Friends(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out) {
    Book book = LoadBook(dir);
    AddressBook& friends = book.stored.book;
    if (IsListing(args)) {
        for (int i = 0; i < friends.Count(); ++i) out << i << '\t' << Cp932ToUtf8(friends.Entry(i).Name()) << '\n';
        return Success;
    }
    if (args[1] == "add" && args.size() == 4) {
        AddFriend(friends, args[2], args[3]);
    } else if (args[1] == "key" && args.size() == 4) {
        const int index = FriendIndex(friends, args[2]);
        friends.Entry(index).SetSecretKey(KeyFrom(args[3]));
    } else if (args[1] == "remove" && args.size() == 3) {
        friends.Remove(FriendIndex(friends, args[2]));
    } else {
        throw Refuse("usage: friends | friends add NAME KEY | friends key NAME KEY | friends remove NAME");
    }
    SaveBook(dir, book);
    return Success;
}

std::string PhraseRefusal(UserDictionary::AddResult result) {
    switch (result) {
        case UserDictionary::AddResult::Empty: return "the phrase is empty";
        case UserDictionary::AddResult::Full: return "the dictionary holds 70 phrases at most";
        case UserDictionary::AddResult::TooLong: return "a phrase holds at most 50 bytes (a full-width character takes 2)";
        case UserDictionary::AddResult::Added: break;
    }
    return {};
}

// The whole text must be decimal digits. "12" gives 12, while "", "-1", "3x" and numbers too large
// for size_t are all refused.
std::size_t IndexFrom(const std::string& text) {
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) throw Refuse("\"" + text + "\" is not an index");
    return index;
}

// The dictionary is loaded without the settings or a key, so this command does not require init.
// Indexes refer to the positions shown by the listing, and Remove reports an index that is out of
// range.
int Phrases(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out) {
    UserDictionary dictionary;
    std::string error;
    if (!LoadDictionary(dir, dictionary, error)) throw Fail(error);
    if (IsListing(args)) {
        for (std::size_t i = 0; i < dictionary.Count(); ++i) out << i << '\t' << Cp932ToUtf8(dictionary.Phrase(i)) << '\n';
        return Success;
    }
    if (args[1] == "add" && args.size() == 3) {
        const auto result = dictionary.Add(ToCp932OrStop(args[2], "phrase"));
        if (result != UserDictionary::AddResult::Added) throw Refuse(PhraseRefusal(result));
    } else if (args[1] == "remove" && args.size() == 3) {
        if (!dictionary.Remove(IndexFrom(args[2]))) throw Refuse("no phrase has index " + args[2]);
    } else {
        throw Refuse("usage: phrases | phrases add TEXT | phrases remove INDEX");
    }
    if (!SaveDictionary(dir, dictionary, error)) throw Fail(error);
    return Success;
}

}  // namespace

bool IsDataCommand(const std::string& name) {
    return name == "init" || name == "settings" || name == "friends" || name == "phrases";
}

// The lock object lives to the end of the try block, so it is held until the command returns. A
// status other than Success from TakeWriterLock is returned unchanged. Only Stop is caught; any
// other exception propagates.
int RunDataCommand(const std::filesystem::path& dir, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    try {
        DirectoryLock lock;
        // The lock is taken before any file is read, so no other writer can change the files
        // between this command's load and its save.
        if (!IsListing(args))
            if (const int status = TakeWriterLock(lock, dir, err); status != Success) return status;
        const std::string& command = args.at(0);
        if (command == "init") return Init(dir, args);
        if (command == "settings") return Settings(dir, args, out);
        if (command == "friends") return Friends(dir, args, out);
        // Any other name reaching this point is phrases, because IsDataCommand admits only four
        // names.
        return Phrases(dir, args, out);
    } catch (const Stop& stop) {
        err << "orvel-cli: " << stop.reason << '\n';
        return stop.status;
    }
}

}  // namespace orvel::cli
